// One money line, expense or tariff edited at two stations on one data
// folder: the other station is this test program run again, driving its own
// window. This station shows the row first; the other one changes it (or
// deletes it, or deletes it and adds a new row that takes its number) and
// ends; then this station saves what its user typed.
#include "fixture.h"

#include "common/dbmain.h"
#include "db/lookups.h"
#include "db/newdb.h"
#include "db/shownrow.h"
#include "finance/amount.h"
#include "finance/frmhothahotd.h"
#include "finance/frmpricename.h"
#include "finance/frmtrumotd.h"
#include "platform/typedstate.h"
#include "support/stations.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

using namespace financetest;
using tovel::finance::FrmHothahotD;
using tovel::finance::FrmPricename;
using tovel::finance::FrmTrumotD;

namespace {

const char* const kStationVariable = "TOVEL_EDIT_STATION";

// A window of one of the three kinds, showing row `id`, as its opener does.
struct Window {
    HubDouble hub;
    std::unique_ptr<QWidget> widget;
    QString save; // its save button

    void open(const QString& kind, long long id) {
        if (kind == u"line") {
            hub.action = id;
            auto w = std::make_unique<FrmTrumotD>(&hub);
            w->prmter = 1;
            w->Form_Load();
            widget = std::move(w);
            save = QStringLiteral("שמור_תרומת_מתפלל");
        } else if (kind == u"expense") {
            auto w = std::make_unique<FrmHothahotD>(&hub);
            w->Form_Load();
            Edit(w.get(), "IDהוצאות")->setText(QString::number(id));
            widget = std::move(w);
            save = QStringLiteral("שמור_הוצאות");
        } else {
            auto w = std::make_unique<FrmPricename>();
            w->Form_Load();
            widget = std::move(w);
            save = QStringLiteral("שמור_תעריף");
        }
        ASSERT_TRUE(Activate(widget.get()));
        if (kind == u"tariff") TypeInto(widget.get(), "ID", QString::number(id));
    }
};

// The other station: FOLDER|kind|action|id|box|text. "save" types `text`
// into `box` of row `id` and saves; "delete" deletes the row; "replace"
// deletes it and adds a new row in the window, which takes its number.
TEST(EditStation, ChangesTheRow) {
    const QString task = qEnvironmentVariable(kStationVariable);
    if (task.isEmpty()) GTEST_SKIP() << "runs as the other station only";
    const QStringList p = task.split(u'|');
    ASSERT_EQ(p.size(), 6);
    QString error;
    ASSERT_TRUE(tovel::OpenDataFiles(p[0], &error)) << error.toStdString();
    tovel::SetMoneyFrmt(&error);
    {
        Boxes boxes(vb::vbYes);
        const QString kind = p[1], action = p[2];
        const long long id = p[3].toLongLong();
        const QString table = kind == u"line"      ? QStringLiteral("TBteromot")
                              : kind == u"expense" ? QStringLiteral("TBhothahot")
                                                   : QStringLiteral("TBtarifdemihaver");
        if (action != u"save") Exec("DELETE FROM " + table + " WHERE ID = ?", {id});
        if (action != u"delete") {
            Window w;
            w.open(kind, action == u"save" ? id : 0);
            if (action == u"replace") {
                if (kind == u"expense") {
                    Press(w.widget.get(), "חדש_הוצאות");
                    Choose(w.widget.get(), "סוג_הוצאות", "הוצאה");
                    Choose(w.widget.get(), "תיאור_הוצאות", "חשמל");
                    Choose(w.widget.get(), "באמצעות_הוצאות", "שק");
                    TypeInto(w.widget.get(), "סכום_הוצאות", "250");
                } else {
                    Press(w.widget.get(), "חדש_תעריף");
                    TypeInto(w.widget.get(), "תעריף", "40");
                }
                EXPECT_EQ(Value("SELECT count(*) FROM " + table + " WHERE ID = ?", {id}).toInt(),
                          0);
            }
            TypeInto(w.widget.get(), p[4], p[5]);
            Press(w.widget.get(), w.save);
            if (action == u"replace") {
                EXPECT_EQ(Value("SELECT count(*) FROM " + table + " WHERE ID = ?", {id}).toInt(),
                          1);
            }
        }
        EXPECT_FALSE(boxes.said("לא נשמרה")) << boxes.prompts().join('|').toStdString();
    }
    tovel::CloseDataFiles();
}

// What each kind's test edits: two boxes, the fields they store, and how
// the stored fields read.
struct Kind {
    const char* kind;
    const char* table;
    long long id;
    const char* boxA; // the box this station and the other one both change
    const char* fieldA;
    const char* boxB; // the box only this station changes
    const char* fieldB;
    const char* typedB;
    const char* storedB;
    const char* question; // the name of fieldA in the question
};

const Kind kKinds[] = {
    {"line", "TBteromot", 3, "סיבה_תרומות", "סיבה", "סכום", "סכום", "500", "500",
     "הערה/סיבת תרומה"},
    {"expense", "TBhothahot", 5, "אסמכתא_הוצאות", "אסמכתא", "סכום_הוצאות", "סכום", "77", "77",
     "אסמכתא"},
    {"tariff", "TBtarifdemihaver", 5, "שם_תעריף", "שם", "תעריף", "מחיר", "65", "65", "שם תעריף"},
};

class EditStations : public FinanceFixture, public ::testing::WithParamInterface<Kind> {
protected:
    void SetUp() override {
        FinanceFixture::SetUp();
        AddMember(1, "כהן", "משה");
        AddMember(3, "מזרחי", "יוסף");
        Insert("TBteromot", {{"ID", 3},
                             {"IDחבר", 1},
                             {"סכום", 1234.5},
                             {"סיבה", "עליה,נח"},
                             {"שולם", true},
                             {"באמצעות", "שק "},
                             {"אסמכתא", "77123"},
                             {"תאריך_התחייבות", "2024-02-01"},
                             {"תאריך_תשלום", "2024-02-05"},
                             {"תאריך_פרעון", "2024-04-01"},
                             {"הופק", false},
                             {"בנק", true},
                             {"type", 3}});
        AddExpensesAndTariffs();
    }
    void TearDown() override {
        window_ = {};
        FinanceFixture::TearDown();
    }
    // The other station does `action` and ends.
    void otherStation(const QString& action, const QString& text = {}, QString box = {}) {
        const Kind& k = GetParam();
        if (box.isEmpty()) box = QString::fromUtf8(k.boxA);
        const QString folder = QFileInfo(DbMain().databaseName()).path();
        const auto station = testsupport::StartStation(
            "EditStation.ChangesTheRow", kStationVariable,
            QStringList{folder, k.kind, action, QString::number(k.id), box, text}.join(u'|'));
        ASSERT_TRUE(station->waitForStarted());
        ASSERT_TRUE(station->waitForFinished(120000));
        ASSERT_EQ(station->exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(station->exitCode(), 0);
    }
    QWidget* open() {
        window_.open(GetParam().kind, GetParam().id);
        return window_.widget.get();
    }
    QString stored(const char* field, long long id = 0) {
        const Kind& k = GetParam();
        return Value(QStringLiteral("SELECT \"%1\" FROM %2 WHERE ID = ?")
                         .arg(QString::fromUtf8(field), QString::fromUtf8(k.table)),
                     {id ? id : k.id})
            .toString();
    }
    void save() { Press(window_.widget.get(), window_.save); }
    void gone(const char* action, bool storeAsNew);
    Window window_;
};

const QString kChanged = QStringLiteral("שונתה בעמדה אחרת");

TEST_P(EditStations, ChangesToOtherFieldsAreBothKept) {
    const Kind& k = GetParam();
    testsupport::RealBoxFor boxes(kChanged, vb::vbYes);
    QWidget* w = open();
    otherStation("save", "שלהם");
    TypeInto(w, k.boxB, k.typedB);
    save();
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join('|').toStdString();
    EXPECT_EQ(stored(k.fieldA), QStringLiteral("שלהם"));
    EXPECT_EQ(stored(k.fieldB), QString::fromUtf8(k.storedB));
    EXPECT_EQ(Edit(w, k.boxA) ? Edit(w, k.boxA)->text() : Combo(w, k.boxA)->currentText(),
              QStringLiteral("שלהם"));
}

TEST_P(EditStations, TheSameFieldIsAskedAboutAndEnterKeepsTheirs) {
    const Kind& k = GetParam();
    testsupport::RealBoxFor boxes(kChanged, vb::vbYes);
    QWidget* w = open();
    otherStation("save", "שלהם");
    TypeInto(w, k.boxA, "שלי");
    TypeInto(w, k.boxB, k.typedB);
    const QString before = Dump(QString::fromUtf8(k.table));
    save();
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_TRUE(boxes.asked[0].contains(QString::fromUtf8(k.question) +
                                        QStringLiteral(": בעמדה האחרת \"שלהם\", כאן \"שלי\"")))
        << boxes.asked[0].toStdString();
    EXPECT_EQ(boxes.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
    EXPECT_EQ(Dump(QString::fromUtf8(k.table)), before);
    EXPECT_EQ(Edit(w, k.boxA) ? Edit(w, k.boxA)->text() : Combo(w, k.boxA)->currentText(),
              QStringLiteral("שלהם"));
}

TEST_P(EditStations, StoreMineStoresHisOverTheirs) {
    const Kind& k = GetParam();
    testsupport::RealBoxFor boxes(kChanged, vb::vbYes, QMessageBox::Yes);
    QWidget* w = open();
    otherStation("save", "שלהם");
    TypeInto(w, k.boxA, "שלי");
    save();
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_EQ(stored(k.fieldA), QStringLiteral("שלי"));
}

// Deleted meanwhile, or deleted and its number given to a new row there: the
// edit never writes over that row and is never told as saved; the question
// names the row that holds the number now; Enter (No) drops the edit, Yes
// stores it as a new row, and says under which number.
void EditStations::gone(const char* action, bool storeAsNew) {
    const Kind& k = GetParam();
    testsupport::RealBoxFor boxes(QStringLiteral("נמחקה בעמדה אחרת"), vb::vbYes,
                                  storeAsNew ? std::optional(QMessageBox::Yes) : std::nullopt);
    QWidget* w = open();
    otherStation(action, "החדש שלהם");
    const QString theirs = Dump(QString::fromUtf8(k.table));
    TypeInto(w, k.boxA, "שלי");
    save();
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_FALSE(boxes.said("לא נשמרה"));
    if (QByteArray(action) == "replace") {
        EXPECT_EQ(stored(k.fieldA), QStringLiteral("החדש שלהם"));
        EXPECT_TRUE(boxes.asked[0].contains(QStringLiteral("ומספרה שייך כעת לרשומה אחרת")) &&
                    boxes.asked[0].contains(QString::fromUtf8(k.question) +
                                            QStringLiteral(": בעמדה האחרת \"החדש שלהם\", כאן "
                                                           "\"שלי\"")))
            << boxes.asked[0].toStdString();
    }
    if (!storeAsNew) {
        EXPECT_EQ(boxes.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
        EXPECT_EQ(Dump(QString::fromUtf8(k.table)), theirs);
        return;
    }
    const long long id = Value(QStringLiteral("SELECT ID FROM %1 WHERE \"%2\" = 'שלי'")
                                   .arg(QString::fromUtf8(k.table), QString::fromUtf8(k.fieldA)))
                             .toLongLong();
    EXPECT_GT(id, 0);
    EXPECT_TRUE(boxes.said(QStringLiteral("הרשומה נשמרה כרשומה חדשה, מספר %1").arg(id)));
}

TEST_P(EditStations, ARowDeletedMeanwhileIsDroppedOnEnter) {
    gone("delete", false);
}
TEST_P(EditStations, ARowDeletedMeanwhileIsStoredAsNewOnYes) {
    gone("delete", true);
}
// Expense and tariff numbers freed by a delete are taken again by new rows
// (money line numbers never are).
class ReusedNumbers : public EditStations {};
TEST_P(ReusedNumbers, ARowWhoseNumberIsAnothersIsNeverWrittenOver) {
    gone("replace", false);
}
TEST_P(ReusedNumbers, ARowWhoseNumberIsAnothersIsStoredAsNewOnYes) {
    gone("replace", true);
}

// The window reads its row once: a change the other station commits while
// the window loads the row (here, right before the read the save is checked
// against) is what the window shows, and a save of another field keeps it.
using OneRead = EditStations;

TEST_P(OneRead, AChangeMadeWhileTheRowLoadsIsShownAndKept) {
    const Kind& k = GetParam();
    testsupport::RealBoxFor boxes(kChanged, vb::vbYes);
    bool changed = false;
    tovel::SetBeforeShownRowLoad([&](const QString& table, qint64 id) {
        if (changed || table != QString::fromUtf8(k.table) || id != k.id) return;
        changed = true;
        otherStation("save", "שלהם");
    });
    QWidget* w = open();
    tovel::SetBeforeShownRowLoad({});
    ASSERT_TRUE(changed);
    EXPECT_EQ(Edit(w, k.boxA) ? Edit(w, k.boxA)->text() : Combo(w, k.boxA)->currentText(),
              QStringLiteral("שלהם"));
    TypeInto(w, k.boxB, k.typedB);
    save();
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join('|').toStdString();
    EXPECT_EQ(stored(k.fieldA), QStringLiteral("שלהם"));
    EXPECT_EQ(stored(k.fieldB), QString::fromUtf8(k.storedB));
}

// Stored forms the window writes otherwise (a date with its time, beside a
// bank flag stored as -1 and no reference) are not this user's change: the
// other station's change of the date stays when this user changes the sum.
using StoredForms = EditStations;

TEST_P(StoredForms, FieldsLeftAsLoadedInAnotherFormKeepTheirs) {
    const Kind& k = GetParam();
    Exec("UPDATE TBhothahot SET תאריך_תשלום = '2024-01-05 00:00:00', בנק = -1, אסמכתא = NULL "
         "WHERE ID = ?",
         {k.id});
    testsupport::RealBoxFor boxes(kChanged, vb::vbYes);
    QWidget* w = open();
    otherStation("save", "10/03/2024", QStringLiteral("תאריך_תשלום_הוצאות"));
    ASSERT_EQ(stored("תאריך_תשלום").left(10), QStringLiteral("2024-03-10"));
    TypeInto(w, k.boxB, k.typedB);
    save();
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join('|').toStdString();
    EXPECT_EQ(stored("תאריך_תשלום").left(10), QStringLiteral("2024-03-10"));
    EXPECT_EQ(stored(k.fieldB), QString::fromUtf8(k.storedB));
}

// After a save that kept the other station's change of another field, every
// control shows the row as stored, as a window opened on it now shows it;
// a second save with nothing typed asks nothing and writes nothing, also
// when the other station changed the row once more in between.
using MergedSave = EditStations;

TEST_P(MergedSave, EveryControlShowsTheStoredRowAndASaveOfNothingWritesNothing) {
    const Kind& k = GetParam();
    const QString table = QString::fromUtf8(k.table);
    // The rows this station's connection has written so far.
    const auto writes = [] { return Value("SELECT total_changes()").toLongLong(); };
    testsupport::RealBoxFor boxes(kChanged, vb::vbYes);
    QWidget* w = open();
    otherStation("save", "שלהם");
    TypeInto(w, k.boxB, k.typedB);
    save();
    ASSERT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join('|').toStdString();
    ASSERT_EQ(stored(k.fieldA), QStringLiteral("שלהם"));
    ASSERT_EQ(stored(k.fieldB), QString::fromUtf8(k.storedB));
    {
        Window fresh;
        fresh.open(QString::fromUtf8(k.kind), k.id);
        EXPECT_EQ(tovel::TypedState(w), tovel::TypedState(fresh.widget.get()));
    }
    for (const char* theirsAgain : {"", "שלהם שוב"}) {
        SCOPED_TRACE(theirsAgain);
        if (*theirsAgain) otherStation("save", QString::fromUtf8(theirsAgain));
        ASSERT_TRUE(Activate(w));
        const QString before = Dump(table);
        const long long written = writes();
        save();
        EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join('|').toStdString();
        EXPECT_EQ(Dump(table), before);
        EXPECT_EQ(writes(), written);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, EditStations, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.kind); });
INSTANTIATE_TEST_SUITE_P(Windows, MergedSave, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.kind); });
INSTANTIATE_TEST_SUITE_P(Windows, OneRead, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.kind); });
INSTANTIATE_TEST_SUITE_P(Windows, StoredForms, ::testing::Values(kKinds[1]),
                         [](const auto& info) { return std::string(info.param.kind); });
INSTANTIATE_TEST_SUITE_P(Windows, ReusedNumbers, ::testing::ValuesIn(kKinds + 1, std::end(kKinds)),
                         [](const auto& info) { return std::string(info.param.kind); });

} // namespace
