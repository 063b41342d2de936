// Another station's start-up while this station's windows show rows that
// the start-up's own fixes touch (a new member's empty last-honour date
// becomes 1900-01-01 at every start): the rows mean what they meant, so
// the member shown here is neither taken for one changed at another
// station nor asked about by a field no window shows. The other station is
// this test program run again, starting the program on the same folder.
#include "app/frmtovel.h"
#include "app/startup.h"
#include "app/startupdata.h"
#include "common/lang.h"
#include "db/newdb.h"
#include "db/settings.h"
#include "db/startupfixes.h"
#include "honours/personalevents.h"
#include "members/frmalfon.h"
#include "members/helpers.h"
#include "members/memberwindow.h"
#include "shellfixture.h"
#include "support/boxes.h"
#include "support/dbtestutil.h"
#include "support/stations.h"
#include "support/typetext.h"

#include <QSqlRecord>
#include <memory>

using namespace tovel;
using tovel::members::MemberWindow;

namespace {

const char* const kStartingVariable = "TOVEL_STARTING_STATION";

// The other station: the program started on the folder named, with every
// fix of its rows, then closed.
class StartingStation : public RealStartupFixture {};

TEST_F(StartingStation, StartsTheProgramOnTheFolder) {
    const QString run = qEnvironmentVariable(kStartingVariable);
    if (run.isEmpty()) GTEST_SKIP() << "runs as a station of the start-up tests only";
    services().upDataEvents = defaultServices().upDataEvents;
    FrmTovel window;
    const StartupResult r = RunStartup(window, run);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
}

struct Case {
    const char* name;
    bool alfon;   // the modal member record, else the one in the main window
    bool english; // the program's language
};

const Case kCases[] = {
    {"Record", true, false},
    {"RecordInEnglish", true, true},
    {"Details", false, false},
    {"DetailsInEnglish", false, true},
};

class StartUnderWindows : public RealStartupFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        RealStartupFixture::SetUp();
        window = std::make_unique<FrmTovel>();
        const StartupResult r = RunStartup(*window, folder.path());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_TRUE(SetSetting(DbMain(), QStringLiteral("Language"), GetParam().english ? 1 : 0));
        GetLang(-1);
    }
    void TearDown() override {
        record.reset();
        window.reset();
        RealStartupFixture::TearDown();
    }
    void otherStationStarts() {
        const auto station = testsupport::StartStation(
            "StartingStation.StartsTheProgramOnTheFolder", kStartingVariable, folder.path());
        ASSERT_TRUE(station->waitForStarted());
        ASSERT_TRUE(station->waitForFinished(120000));
        ASSERT_EQ(station->exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(station->exitCode(), 0);
    }
    static QVariant stored(const char* field) {
        return scalar(QStringLiteral("SELECT \"%1\" FROM TBmitpall WHERE ID = 1")
                          .arg(QString::fromUtf8(field)));
    }
    std::unique_ptr<FrmTovel> window;
    std::unique_ptr<MemberWindow> record;
};

TEST_P(StartUnderWindows, AMemberShownHereIsDeletedUnaskedAfterAnotherStationsStart) {
    const Case& c = GetParam();
    if (c.alfon)
        record = std::make_unique<tovel::members::FrmAlfonD>();
    else
        record = std::make_unique<tovel::members::FrmDetails>();
    record->show();
    ASSERT_TRUE(testsupport::Activate(record.get()));
    // A new member, typed and saved here as a user does.
    for (const auto& [box, text] : {std::pair{"משפחה", "כהן"}, std::pair{"פרטי", "משה"}}) {
        auto* e = membertest::Edit(record.get(), QString::fromUtf8(box));
        e->setFocus();
        testsupport::TypeText(e, QString::fromUtf8(text));
    }
    membertest::Click(record.get(), QStringLiteral("שמור"));
    ASSERT_EQ(record->loadedNumber(), 1);
    ASSERT_TRUE(stored("תאריך_עליה").isNull());

    otherStationStarts();
    // Its start gave the member the date that stands for none.
    ASSERT_EQ(stored("תאריך_עליה").toString(), kNoHonourDate);

    // The delete's confirmation is answered Yes; a question about the other
    // station is the real box, answered with Enter (which keeps the member).
    testsupport::RealBoxFor boxes(
        c.english ? QStringLiteral("other station") : QStringLiteral("בעמדה אחרת"), vb::vbYes);
    membertest::Click(record.get(), QStringLiteral("מחק"));
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join('|').toStdString();
    for (const char* field : {"תאריך_עליה", "other station", "בעמדה אחרת"})
        EXPECT_FALSE(boxes.said(QString::fromUtf8(field)))
            << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM TBmitpall WHERE ID = 1")).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, StartUnderWindows, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every value the start-up's fixes write is one the store and delete
// routines compare as one with the value it replaced: rows holding each
// value a fix replaces are fixed as a start-up fixes them, and each field
// that changed is alike before and after.
class StartupFixes : public RealStartupFixture {};

TEST_F(StartupFixes, EveryFixKeepsTheMeaningOfTheRowsItFixes) {
    QString error;
    ASSERT_TRUE(OpenDataFiles(folder.path(), &error)) << error.toStdString();
    dbtest::Exec(DbMain(),
                 QStringLiteral("INSERT INTO TBmitpall (ID, family, privt, D_leda) VALUES "
                                "(1, 'כהן', 'משה', NULL), (2, 'לוי', 'דוד', '')"));
    dbtest::Exec(DbMain(),
                 QStringLiteral("INSERT INTO TBteromot (ID, IDחבר, סכום) VALUES (1, 1, 70)"));
    dbtest::Exec(DbMain(),
                 QStringLiteral("INSERT INTO TBhothahot (ID, typ, סכום) VALUES (1, ?, 10)"),
                 {kOlderExpenseKind});
    const auto rows = [](const QString& table) {
        QList<QSqlRecord> out;
        QSqlQuery q(DbMain());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table)));
        while (q.next())
            out << q.record();
        return out;
    };
    const QStringList tables{QStringLiteral("TBmitpall"), QStringLiteral("TBteromot"),
                             QStringLiteral("TBhothahot")};
    QList<QList<QSqlRecord>> before;
    for (const QString& t : tables)
        before << rows(t);
    CloseDataFiles();
    // The fixes of a start: the data file brought up to date, the undated
    // lines, the birth dates and the expense kind.
    ASSERT_TRUE(OpenDataFiles(folder.path(), &error)) << error.toStdString();
    ASSERT_GE(FixUndatedMoneyLines(DbMain()), 0);
    ASSERT_GE(honours::RepairBirthDates(DbMain(), &error), 0) << error.toStdString();
    ASSERT_GE(FixExpenseKind(DbMain()), 0);
    int changed = 0;
    for (int t = 0; t < tables.size(); ++t) {
        const QList<QSqlRecord> after = rows(tables[t]);
        ASSERT_EQ(after.size(), before[t].size()) << tables[t].toStdString();
        for (int r = 0; r < after.size(); ++r)
            for (int f = 0; f < after[r].count(); ++f) {
                const QString column = after[r].fieldName(f);
                const QVariant was = before[t][r].value(column), now = after[r].value(f);
                if (SameStoredValue(was, now)) continue;
                ++changed;
                EXPECT_TRUE(SameOnceFixed(tables[t], column, was, now))
                    << tables[t].toStdString() << "." << column.toStdString() << ": "
                    << was.toString().toStdString() << " -> " << now.toString().toStdString();
            }
    }
    // Each fix had a row to fix: the last-honour dates, the birth dates, the
    // pledge date and the expense kind.
    EXPECT_EQ(changed, 2 + 2 + 1 + 1);
}

} // namespace
