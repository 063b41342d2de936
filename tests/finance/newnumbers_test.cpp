// Two stations entering a new money line, expense or tariff on one data file:
// both windows show the same next number; the first station saves it, the
// second saves after it. Both rows are in the file, and the second user is
// told the number his row got. The stations are this test program run twice
// more as child processes, each driving its own window.
#include "fixture.h"

#include "calendar/today.h"
#include "db/keys.h"
#include "db/lookups.h"
#include "db/newdb.h"
#include "finance/frmhothahotd.h"
#include "finance/frmpricename.h"
#include "finance/frmtrumotd.h"
#include "support/stations.h"

#include <QDir>
#include <QSqlQuery>
#include <memory>

using namespace financetest;

namespace {

const char* const kStationVariable = "TOVEL_NEW_NUMBER_STATION";

using testsupport::ReadStationFile;
using testsupport::WriteStationFile;

// The window of one kind of row, opened for a new row and filled in as a
// user does; `amount` tells the stations' rows apart.
struct NewRowWindow {
    virtual ~NewRowWindow() = default;
    virtual QWidget* open(HubDouble* hub) = 0;
    virtual void fill(QWidget* w, const QString& amount) = 0;
    virtual QString numberBox() const = 0;
    virtual QString saveButton() const = 0;
};

struct MoneyLineWindow : NewRowWindow {
    std::unique_ptr<tovel::finance::FrmTrumotD> window;
    QWidget* open(HubDouble* hub) override {
        hub->memb = 1;
        window = std::make_unique<tovel::finance::FrmTrumotD>(hub);
        window->prmter = 0;
        window->Form_Load();
        return window.get();
    }
    void fill(QWidget* w, const QString& amount) override {
        TypeInto(w, "סכום", amount);
        Choose(w, "פעולה", "חוב");
        Choose(w, "Typ", "תרומה");
    }
    QString numberBox() const override { return "ID"; }
    QString saveButton() const override { return "שמור_תרומת_מתפלל"; }
};

struct ExpenseWindow : NewRowWindow {
    std::unique_ptr<tovel::finance::FrmHothahotD> window;
    QWidget* open(HubDouble* hub) override {
        window = std::make_unique<tovel::finance::FrmHothahotD>(hub);
        window->Form_Load();
        return window.get();
    }
    void fill(QWidget* w, const QString& amount) override {
        Press(w, "חדש_הוצאות");
        Choose(w, "סוג_הוצאות", "הוצאה");
        Choose(w, "תיאור_הוצאות", "חשמל");
        TypeInto(w, "סכום_הוצאות", amount);
        Choose(w, "באמצעות_הוצאות", "שק");
    }
    QString numberBox() const override { return "IDהוצאות"; }
    QString saveButton() const override { return "שמור_הוצאות"; }
};

struct TariffWindow : NewRowWindow {
    std::unique_ptr<tovel::finance::FrmPricename> window;
    QWidget* open(HubDouble*) override {
        window = std::make_unique<tovel::finance::FrmPricename>();
        window->Form_Load();
        return window.get();
    }
    void fill(QWidget* w, const QString& amount) override {
        Press(w, "חדש_תעריף");
        TypeInto(w, "שם_תעריף", "תעריף " + amount);
        TypeInto(w, "תעריף", amount);
    }
    QString numberBox() const override { return "ID"; }
    QString saveButton() const override { return "שמור_תעריף"; }
};

std::unique_ptr<NewRowWindow> WindowOf(const QString& kind) {
    if (kind == "money") return std::make_unique<MoneyLineWindow>();
    if (kind == "tariff") return std::make_unique<TariffWindow>();
    return std::make_unique<ExpenseWindow>();
}

// The child side: "kind|folder|exchange|role|amount". Opens a new row, writes
// the number it shows into exchange/shown-role and waits for the other
// station's; the second station waits until the first has saved. Then
// presses save and writes "number stored|messages" into exchange/result-role.
TEST(NewNumberStation, SavesANewRow) {
    const QStringList parts = qEnvironmentVariable(kStationVariable).split(u'|');
    if (parts.size() != 5) GTEST_SKIP() << "runs only as a child of NewNumberStations";
    const QString kind = parts[0], exchange = parts[2], role = parts[3], amount = parts[4];
    const QString other = role == "first" ? "second" : "first";
    tovel::setTodayOverride(tovel::CivilDate{2024, 3, 10});
    QString error;
    ASSERT_TRUE(tovel::OpenDataFiles(parts[1], &error)) << error.toStdString();
    tovel::SetMoneyFrmt(&error);
    QStringList prompts;
    tovel::setMsgBoxHandler([&](const tovel::MsgBoxCall& call) {
        prompts << call.prompt;
        return vb::vbYes;
    });
    {
        HubDouble hub;
        std::unique_ptr<NewRowWindow> kindOf = WindowOf(kind);
        QWidget* w = kindOf->open(&hub);
        ASSERT_TRUE(Activate(w));
        kindOf->fill(w, amount);
        WriteStationFile(exchange + "/shown-" + role, Edit(w, kindOf->numberBox())->text());
        testsupport::WaitForGo(exchange + "/shown-" + other);
        if (role == "second") testsupport::WaitForGo(exchange + "/saved-first");
        Press(w, kindOf->saveButton());
        if (role == "first") WriteStationFile(exchange + "/saved-first", {});
        WriteStationFile(exchange + "/result-" + role,
                         Edit(w, kindOf->numberBox())->text() + "|" + prompts.join("/"));
    }
    tovel::setMsgBoxHandler({});
    tovel::CloseDataFiles();
    tovel::setTodayOverride(std::nullopt);
}

class NewNumberStations : public FinanceFixture {};

TEST_F(NewNumberStations, BothNewRowsAreStoredAndTheLaterUserIsToldHisNumber) {
    const struct {
        const char* kind;
        const char* table;
        int language; // 0 Hebrew, 1 English
    } cases[] = {{"money", "TBteromot", 0},
                 {"expense", "TBhothahot", 0},
                 {"tariff", "TBtarifdemihaver", 0},
                 {"money", "TBteromot", 1},
                 {"expense", "TBhothahot", 1}};
    AddMember(1, "כהן", "משה");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.language ? " English" : " Hebrew"));
        const QString table = c.table;
        ASSERT_TRUE(tovel::RunSql(DbMain(), "DELETE FROM " + table));
        ASSERT_TRUE(tovel::RunSql(DbMain(), "UPDATE TBcontrol SET Language = ?", {c.language}));
        // Rows 1..4 are stored: both windows show 5.
        for (int id = 1; id <= 4; ++id) {
            if (table == "TBteromot")
                Insert(table, {{"ID", id}, {"IDחבר", 1}, {"סכום", 1.0}, {"שולם", false}});
            else if (table == "TBtarifdemihaver")
                Insert(table, {{"ID", id}, {"שם", QString::number(id)}, {"מחיר", "1"}});
            else
                Insert(table, {{"ID", id}, {"typ", "הוצאה"}, {"תיאור", "מים"}, {"סכום", 1.0}});
        }
        const QString exchange =
            folder_.path() + "/exchange-" + c.kind + QString::number(c.language);
        ASSERT_TRUE(QDir().mkpath(exchange));
        const QString go = exchange + "/go";
        QStringList tasks;
        for (const char* role : {"first", "second"})
            tasks << QString("%1|%2|%3|%4|%5")
                         .arg(c.kind, folder_.path(), exchange, role,
                              QString(role) == "first" ? "11" : "22");
        tovel::CloseDataFiles();
        testsupport::ExpectStationsSucceed(testsupport::StartStationsTogether(
            QStringLiteral("NewNumberStation.SavesANewRow"), kStationVariable, tasks, go));
        QString error;
        ASSERT_TRUE(tovel::OpenDataFiles(folder_.path(), &error)) << error.toStdString();

        EXPECT_EQ(ReadStationFile(exchange + "/shown-first"), "5");
        EXPECT_EQ(ReadStationFile(exchange + "/shown-second"), "5");
        QSqlQuery q(DbMain());
        ASSERT_TRUE(q.exec("SELECT ID, " + QString(table == "TBtarifdemihaver" ? "מחיר" : "סכום") +
                           " FROM " + table + " WHERE ID > 4 ORDER BY ID"));
        QStringList rows;
        while (q.next())
            rows << QString("%1:%2").arg(q.value(0).toLongLong()).arg(q.value(1).toDouble());
        EXPECT_EQ(rows, (QStringList{"5:11", "6:22"}));
        // The first user got the number shown; the second is told his.
        EXPECT_EQ(ReadStationFile(exchange + "/result-first"), "5|");
        EXPECT_EQ(ReadStationFile(exchange + "/result-second"),
                  "6|" + tovel::TakenNumberText(5, 6, c.language == 1));
    }
}

} // namespace
