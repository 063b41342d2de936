// The store routine for a shown row, and its delete: a window's save or
// delete against what another station stored since the window loaded the
// row (the other station is a second connection to the same file).
#include "db/dbdef.h"
#include "db/shownrow.h"
#include "db/startupfixes.h"
#include "db/stationwait.h"
#include "support/boxes.h"
#include "support/dbtestutil.h"
#include "support/tempfolder.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <optional>

using namespace tovel;
using dbtest::Exec;
using dbtest::One;
using dbtest::Rows;

namespace {

const QString kTable = QStringLiteral("TBrows");
const QStringList kColumns{QStringLiteral("name"), QStringLiteral("phone"),
                           QStringLiteral("amount")};

class ShownRowTest : public ::testing::Test {
protected:
    TempFolder dir;
    QString file = dir.file(QStringLiteral("t.dat"));
    QSqlDatabase mine, other;
    int waitBefore = 0;

    void SetUp() override {
        ASSERT_TRUE(CreateDB(file));
        ASSERT_TRUE(AddTable(file, kTable, QStringLiteral("ID"), dbLong, 0));
        ASSERT_TRUE(AddField(file, kTable, QStringLiteral("name"), dbText, 50));
        ASSERT_TRUE(AddField(file, kTable, QStringLiteral("phone"), dbText, 20));
        ASSERT_TRUE(AddField(file, kTable, QStringLiteral("amount"), dbDouble, 0));
        ASSERT_TRUE(OpenDb(QStringLiteral("mine"), file));
        ASSERT_TRUE(OpenDb(QStringLiteral("other"), file));
        mine = QSqlDatabase::database(QStringLiteral("mine"));
        other = QSqlDatabase::database(QStringLiteral("other"));
        waitBefore = StationWaitTimeout();
        setStationWaitTimeout(300);
        Exec(mine, QStringLiteral("INSERT INTO TBrows (ID, name, phone, amount) VALUES "
                                  "(1, 'Cohen', '02-1', 10), (2, 'Levi', '02-2', 20)"));
    }
    void TearDown() override {
        setStationWaitTimeout(waitBefore);
        mine = other = QSqlDatabase();
        CloseDb(QStringLiteral("mine"));
        CloseDb(QStringLiteral("other"));
    }
    ShownRow loaded(qint64 id) {
        ShownRow r = NewShownRow(kTable, NewKey::FirstFreeFrom1);
        QString error;
        EXPECT_TRUE(LoadShownRow(mine, &r, id, kColumns, &error)) << error.toStdString();
        return r;
    }
    QString row(qint64 id) {
        return One(mine, QStringLiteral("SELECT name, phone, amount FROM TBrows WHERE ID = ?"),
                   {id});
    }
};

// A question that answers as told and keeps what it was asked.
struct Asked {
    ClashAnswer answer = ClashAnswer::KeepTheirs;
    QList<StoreClash> clashes;
    std::function<void()> meanwhile; // done while the question is up
    ClashQuestion question() {
        return [this](const StoreClash& c) {
            clashes << c;
            if (meanwhile) meanwhile();
            return answer;
        };
    }
};

FieldValues Values(const QString& name, const QString& phone, double amount) {
    return {{QStringLiteral("name"), name},
            {QStringLiteral("phone"), phone},
            {QStringLiteral("amount"), amount}};
}

} // namespace

// What the other station did and what this window changed, against what
// is stored and whether the question came up.
TEST_F(ShownRowTest, ComparesWithTheRowAsLoaded) {
    struct Case {
        const char* what;
        const char* otherSql; // the other station's change, or nullptr
        FieldValues shown;    // this window's values
        ClashAnswer answer;
        bool asked;
        StoreResult result;
        bool merged;
        const char* stored;
    };
    const Case cases[] = {
        {"nothing changed elsewhere", nullptr, Values("Cohen", "03-9", 10), ClashAnswer::KeepTheirs,
         false, StoreResult::Saved, false, "Cohen|03-9|10"},
        {"other fields changed elsewhere", "UPDATE TBrows SET name = 'Katz' WHERE ID = 1",
         Values("Cohen", "03-9", 10), ClashAnswer::KeepTheirs, false, StoreResult::Saved, true,
         "Katz|03-9|10"},
        {"one field changed alike at both", "UPDATE TBrows SET phone = '03-9' WHERE ID = 1",
         Values("Cohen", "03-9", 15), ClashAnswer::KeepTheirs, false, StoreResult::Saved, true,
         "Cohen|03-9|15"},
        {"same field, keep theirs", "UPDATE TBrows SET phone = '04-4', name = 'Katz' WHERE ID = 1",
         Values("Cohen", "03-9", 15), ClashAnswer::KeepTheirs, true, StoreResult::Reload, false,
         "Katz|04-4|10"},
        {"same field, store mine", "UPDATE TBrows SET phone = '04-4', name = 'Katz' WHERE ID = 1",
         Values("Cohen", "03-9", 15), ClashAnswer::StoreMine, true, StoreResult::Saved, true,
         "Katz|03-9|15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(mine, QStringLiteral("UPDATE TBrows SET name = 'Cohen', phone = '02-1', amount = 10 "
                                  "WHERE ID = 1"));
        const ShownRow shown = loaded(1);
        if (c.otherSql) Exec(other, QString::fromUtf8(c.otherSql));
        Asked asked;
        asked.answer = c.answer;
        const StoredShownRow s = StoreShownRow(mine, shown, c.shown, asked.question());
        EXPECT_EQ(s.result, c.result) << s.error.toStdString();
        EXPECT_EQ(!asked.clashes.isEmpty(), c.asked);
        EXPECT_EQ(s.merged, c.merged);
        EXPECT_EQ(row(1), QString::fromUtf8(c.stored));
        EXPECT_EQ(row(2), QStringLiteral("Levi|02-2|20")); // no other row touched
        // The row handed back is the stored one, for the window to keep.
        EXPECT_EQ(s.row.value(QStringLiteral("name")).toString() + u'|' +
                      s.row.value(QStringLiteral("phone")).toString() + u'|' +
                      s.row.value(QStringLiteral("amount")).toString(),
                  QString::fromUtf8(c.stored));
        if (c.asked) {
            ASSERT_EQ(asked.clashes.size(), 1);
            const StoreClash& k = asked.clashes.first();
            EXPECT_EQ(k.kind, StoreClash::BothChanged);
            EXPECT_EQ(k.id, 1);
            // Only the phone was changed at both; the name only elsewhere.
            ASSERT_EQ(k.fields.size(), 1);
            EXPECT_EQ(k.fields[0].column, QStringLiteral("phone"));
            EXPECT_EQ(k.fields[0].theirs.toString(), QStringLiteral("04-4"));
            EXPECT_EQ(k.fields[0].mine.toString(), QStringLiteral("03-9"));
        }
    }
}

// A row deleted at the other station, or deleted and its number given to a
// new row there, is never written over nor stored again without asking.
TEST_F(ShownRowTest, GoneRowIsNeverOverwritten) {
    struct Case {
        const char* what;
        bool reused; // the other station added a new row under the number
        ClashAnswer answer;
        StoreResult result;
        QStringList rows; // the table afterwards
    };
    const Case cases[] = {
        {"deleted, dropped",
         false,
         ClashAnswer::Drop,
         StoreResult::Dropped,
         {"1|Cohen|02-1", "2|Levi|02-2"}},
        {"deleted, stored as new",
         false,
         ClashAnswer::StoreAsNew,
         StoreResult::Saved,
         {"1|Cohen|02-1", "2|Levi|02-2", "3|Mizrahi|03-9"}},
        {"number reused, dropped",
         true,
         ClashAnswer::Drop,
         StoreResult::Dropped,
         {"1|Cohen|02-1", "2|Levi|02-2", "3|Peretz|05-5"}},
        {"number reused, stored as new",
         true,
         ClashAnswer::StoreAsNew,
         StoreResult::Saved,
         {"1|Cohen|02-1", "2|Levi|02-2", "3|Peretz|05-5", "4|Mizrahi|03-9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exec(mine, QStringLiteral("DELETE FROM TBrows WHERE ID > 2"));
        // Row 3, the last one added, stored through the routine as a window
        // stores a new row.
        const StoredShownRow added =
            StoreShownRow(mine, NewShownRow(kTable, NewKey::FirstFreeFrom1, 3),
                          Values("Mizrahi", "03-3", 30), {});
        ASSERT_EQ(added.result, StoreResult::Saved) << added.error.toStdString();
        ASSERT_EQ(added.id, 3);
        const ShownRow shown = loaded(3);
        Exec(other, QStringLiteral("DELETE FROM TBrows WHERE ID = 3"));
        if (c.reused) {
            const StoredShownRow theirs =
                StoreShownRow(other, NewShownRow(kTable, NewKey::FirstFreeFrom1, 3),
                              Values("Peretz", "05-5", 50), {});
            ASSERT_EQ(theirs.id, 3);
        }
        Asked asked;
        asked.answer = c.answer;
        const StoredShownRow s =
            StoreShownRow(mine, shown, Values("Mizrahi", "03-9", 30), asked.question());
        EXPECT_EQ(s.result, c.result) << s.error.toStdString();
        ASSERT_EQ(asked.clashes.size(), 1);
        EXPECT_EQ(asked.clashes[0].kind, StoreClash::Gone);
        EXPECT_EQ(asked.clashes[0].id, 3);
        // The row under the number now is named by the fields that tell it
        // from this window's values.
        EXPECT_EQ(asked.clashes[0].taken, c.reused);
        QStringList apart;
        for (const FieldClash& f : asked.clashes[0].fields)
            apart << f.column + u'=' + f.theirs.toString() + u'/' + f.mine.toString();
        const QStringList holder{"name=Peretz/Mizrahi", "phone=05-5/03-9", "amount=50/30"};
        EXPECT_EQ(apart, c.reused ? holder : QStringList());
        EXPECT_EQ(Rows(mine, QStringLiteral("SELECT ID, name, phone FROM TBrows ORDER BY ID")),
                  c.rows);
        if (c.answer == ClashAnswer::StoreAsNew) {
            EXPECT_TRUE(s.inserted && s.asNew);
            EXPECT_EQ(s.taken, c.reused); // the shown number is another row's
            EXPECT_EQ(s.row.id, s.id);
            EXPECT_FALSE(s.row.isNew());
        }
    }
}

// The question is asked with the file free, so the other station can store
// while this user thinks; what it stores meanwhile is checked again.
TEST_F(ShownRowTest, AsksWithTheFileFreeAndChecksAgain) {
    const ShownRow shown = loaded(1);
    Exec(other, QStringLiteral("UPDATE TBrows SET phone = '04-4' WHERE ID = 1"));
    Asked asked;
    asked.answer = ClashAnswer::StoreMine;
    int changes = 0;
    asked.meanwhile = [&] {
        // The first time the other station stores again: the user is asked
        // again with its newest value; the second time it leaves the row.
        if (changes++ > 0) return;
        QString error;
        EXPECT_TRUE(RunSql(other, QStringLiteral("UPDATE TBrows SET phone = '05-5' WHERE ID = 1"),
                           {}, &error))
            << error.toStdString();
    };
    const StoredShownRow s =
        StoreShownRow(mine, shown, Values("Cohen", "03-9", 10), asked.question());
    EXPECT_EQ(s.result, StoreResult::Saved) << s.error.toStdString();
    ASSERT_EQ(asked.clashes.size(), 2);
    EXPECT_EQ(asked.clashes[0].fields[0].theirs.toString(), QStringLiteral("04-4"));
    EXPECT_EQ(asked.clashes[1].fields[0].theirs.toString(), QStringLiteral("05-5"));
    EXPECT_EQ(row(1), QStringLiteral("Cohen|03-9|10"));
}

// What goes with the row is written in the same transaction: a failure
// there leaves the row as it was.
TEST_F(ShownRowTest, AlsoWriteFailingStoresNothing) {
    const ShownRow shown = loaded(1);
    for (bool isNew : {false, true}) {
        SCOPED_TRACE(isNew);
        std::optional<qint64> seen;
        const StoredShownRow s = StoreShownRow(
            mine, isNew ? NewShownRow(kTable, NewKey::FirstFreeFrom1) : shown,
            Values("Cohen", "03-9", 10), {}, [&](qint64 id, bool inserted, QString* error) {
                seen = id;
                EXPECT_EQ(inserted, isNew);
                *error = QStringLiteral("refused");
                return false;
            });
        EXPECT_EQ(s.result, StoreResult::Failed);
        EXPECT_EQ(s.error, QStringLiteral("refused"));
        EXPECT_EQ(seen, isNew ? 3 : 1);
        EXPECT_EQ(Rows(mine, QStringLiteral("SELECT ID, phone FROM TBrows ORDER BY ID")),
                  (QStringList{"1|02-1", "2|02-2"}));
    }
}

// A field the window shows in another form than stored (a NULL shown as 0)
// is no change of this user's: the other station's value of it stays.
TEST_F(ShownRowTest, TheShownFormIsNoChange) {
    Exec(mine, QStringLiteral("UPDATE TBrows SET amount = NULL WHERE ID = 1"));
    ShownRow shown = loaded(1);
    shown.shown = {{QStringLiteral("amount"), 0}};
    Exec(other, QStringLiteral("UPDATE TBrows SET amount = 40 WHERE ID = 1"));
    Asked asked;
    const StoredShownRow s =
        StoreShownRow(mine, shown, Values("Cohen", "03-9", 0), asked.question());
    EXPECT_EQ(s.result, StoreResult::Saved);
    EXPECT_TRUE(asked.clashes.isEmpty());
    EXPECT_EQ(row(1), QStringLiteral("Cohen|03-9|40"));
}

// A new row takes its number inside the write; one written only on insert
// goes with it.
TEST_F(ShownRowTest, NewRowTakesTheNumberInsideTheWrite) {
    // The window showed 3, but the other station stored 3 meanwhile.
    Exec(other, QStringLiteral("INSERT INTO TBrows (ID, name) VALUES (3, 'Peretz')"));
    const StoredShownRow s = StoreShownRow(mine, NewShownRow(kTable, NewKey::FirstFreeFrom1, 3),
                                           {{QStringLiteral("name"), QStringLiteral("Mizrahi")}},
                                           {}, {}, {{QStringLiteral("amount"), 7}});
    EXPECT_EQ(s.result, StoreResult::Saved);
    EXPECT_TRUE(s.inserted);
    EXPECT_FALSE(s.asNew);
    EXPECT_TRUE(s.taken);
    EXPECT_EQ(s.id, 4);
    EXPECT_EQ(row(4), QStringLiteral("Mizrahi|<null>|7"));
    EXPECT_EQ(row(3), QStringLiteral("Peretz|<null>|<null>"));
}

// The row handed back after a save is the row as stored, with every column
// the window loaded, also those this save did not store (the window fills
// its controls from it and saves against it next). A second save in which
// this user changed nothing writes nothing, so it cannot put the window's
// values over what another station stored since.
TEST_F(ShownRowTest, TheStoredRowIsHandedBackWholeAndASaveOfNothingWritesNothing) {
    const auto changes = [this] { return One(mine, QStringLiteral("SELECT total_changes()")); };
    const auto shownValues = [](const QString& name) {
        return FieldValues{{QStringLiteral("name"), name},
                           {QStringLiteral("phone"), QStringLiteral("03-9")}};
    };
    const ShownRow shown = loaded(1);
    Exec(other, QStringLiteral("UPDATE TBrows SET name = 'Katz' WHERE ID = 1"));
    // This window stores the name and its new phone, not the amount it
    // loaded: the name stays the other station's.
    StoredShownRow s = StoreShownRow(mine, shown, shownValues("Cohen"), {});
    ASSERT_EQ(s.result, StoreResult::Saved) << s.error.toStdString();
    EXPECT_TRUE(s.merged);
    EXPECT_EQ(s.row.value(QStringLiteral("name")).toString(), QStringLiteral("Katz"));
    EXPECT_EQ(s.row.value(QStringLiteral("phone")).toString(), QStringLiteral("03-9"));
    EXPECT_EQ(s.row.value(QStringLiteral("amount")).toDouble(), 10);
    // Saved again with the values the window now shows, nothing typed: no
    // row is written, whether or not anybody changed the row since.
    for (const char* meanwhile : {"", "UPDATE TBrows SET phone = '04-4' WHERE ID = 1"}) {
        SCOPED_TRACE(meanwhile);
        if (*meanwhile) Exec(other, QString::fromUtf8(meanwhile));
        const QString before = changes();
        const StoredShownRow again = StoreShownRow(mine, s.row, shownValues("Katz"), {});
        EXPECT_EQ(again.result, StoreResult::Saved) << again.error.toStdString();
        EXPECT_EQ(changes(), before);
        EXPECT_EQ(row(1),
                  *meanwhile ? QStringLiteral("Katz|04-4|10") : QStringLiteral("Katz|03-9|10"));
    }
    // A new row handed back holds the columns written only on its insert.
    const StoredShownRow added =
        StoreShownRow(mine, NewShownRow(kTable, NewKey::FirstFreeFrom1),
                      {{QStringLiteral("name"), QStringLiteral("Mizrahi")}}, {}, {},
                      {{QStringLiteral("phone"), QStringLiteral("05-5")}});
    ASSERT_EQ(added.result, StoreResult::Saved) << added.error.toStdString();
    EXPECT_EQ(added.row.value(QStringLiteral("phone")).toString(), QStringLiteral("05-5"));
}

TEST(SameStoredValue, AsStored) {
    struct Case {
        QVariant a, b;
        bool same;
    };
    const Case cases[] = {
        {QVariant(QMetaType(QMetaType::QString)), QString(), true}, // NULL and empty text
        {QVariant(), QStringLiteral(""), true},
        {QVariant(), QStringLiteral("x"), false},
        {5, QStringLiteral("5"), true},
        {5.0, 5LL, true},
        {true, 1, true},
        {false, 0, true},
        {false, QVariant(), false}, // 0 is a value, not a blank
        {QStringLiteral("07"), QStringLiteral("7"), false},
        {QStringLiteral("Cohen"), QStringLiteral("cohen"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SameStoredValue(c.a, c.b), c.same)
            << c.a.toString().toStdString() << " / " << c.b.toString().toStdString();
        EXPECT_EQ(SameStoredValue(c.b, c.a), c.same);
    }
}

// A value and the one the start-up's fixes put in its place are one value,
// for the fields those fixes touch only.
TEST(SameOnceFixed, AValueAndItsFixAreOne) {
    const QVariant null(QMetaType(QMetaType::QString));
    struct Case {
        const char* table;
        const char* column;
        QVariant a, b;
        bool same;
    };
    const Case cases[] = {
        {"TBmitpall", "תאריך_עליה", null, QStringLiteral("1900-01-01"), true},
        {"TBmitpall", "תאריך_עליה", QString(), QStringLiteral("1900-01-01"), true},
        {"TBmitpall", "תאריך_עליה", null, QStringLiteral("2024-03-02"), false},
        {"TBmitpall", "D_leda", QVariant(), QStringLiteral("1900-01-01"), true},
        {"TBteromot", "תאריך_התחייבות", null, QStringLiteral("1954-09-04"), true},
        {"TBteromot", "תאריך_התחייבות", QStringLiteral("2024-01-01"), QStringLiteral("1954-09-04"),
         false},
        {"TBhothahot", "typ", QStringLiteral("סוג_הוצאות"), QStringLiteral("הוצאה"), true},
        {"TBhothahot", "typ", QStringLiteral("הכנסה"), QStringLiteral("הוצאה"), false},
        // Fields no fix touches keep the plain rule.
        {"TBmitpall", "family", null, QStringLiteral("1900-01-01"), false},
        {"TBteromot", "תאריך_תשלום", null, QStringLiteral("1954-09-04"), false},
        {"TBmitpall", "family", null, QString(), true},
    };
    for (const Case& c : cases) {
        const QString table = QString::fromUtf8(c.table), column = QString::fromUtf8(c.column);
        EXPECT_EQ(SameOnceFixed(table, column, c.a, c.b), c.same)
            << c.table << "." << c.column << ": " << c.a.toString().toStdString() << " / "
            << c.b.toString().toStdString();
        EXPECT_EQ(SameOnceFixed(table, column, c.b, c.a), c.same);
    }
}

TEST(StoreClashText, NamesTheFieldsWithBothValues) {
    const StoreClash clash{
        StoreClash::BothChanged,
        7,
        {{QStringLiteral("phone"), QStringLiteral("04-4"), QStringLiteral("03-9")},
         {QStringLiteral("name"), QVariant(), QStringLiteral("Katz")}}};
    const QList<FieldCaption> captions{
        {QStringLiteral("phone"), QStringLiteral("טלפון"), QStringLiteral("Phone")}};
    const QString he = StoreClashText(clash, false, captions);
    EXPECT_TRUE(he.contains(QStringLiteral("רשומה מס' 7 שונתה בעמדה אחרת")));
    EXPECT_TRUE(he.contains(QStringLiteral("טלפון: בעמדה האחרת \"04-4\", כאן \"03-9\"")));
    const QString en = StoreClashText(clash, true, captions);
    EXPECT_TRUE(en.contains(QStringLiteral("Record 7 was changed at another station")));
    EXPECT_TRUE(en.contains(QStringLiteral("Phone: other station \"04-4\", here \"03-9\"")));
    // A field the window gives no caption is one it does not show: neither
    // its column's name nor its values appear.
    for (const QString& text : {he, en}) {
        EXPECT_FALSE(text.contains(QStringLiteral("name"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Katz"))) << text.toStdString();
    }
    EXPECT_TRUE(StoreClashText({StoreClash::Gone, 7, {}}, true, {})
                    .contains(QStringLiteral("Record 7 was deleted at another station")));
    EXPECT_TRUE(StoreClashText({StoreClash::Gone, 7, {}}, false, {})
                    .contains(QStringLiteral("רשומה מס' 7 נמחקה בעמדה אחרת")));
    // A gone row whose number another row holds now: that row is named by
    // what tells it from the one shown here.
    StoreClash taken{StoreClash::Gone,
                     7,
                     {{QStringLiteral("phone"), QStringLiteral("05-5"), QStringLiteral("03-9")}}};
    taken.taken = true;
    const QString takenHe = StoreClashText(taken, false, captions);
    EXPECT_TRUE(takenHe.contains(QStringLiteral("ומספרה שייך כעת לרשומה אחרת")))
        << takenHe.toStdString();
    EXPECT_TRUE(takenHe.contains(QStringLiteral("טלפון: בעמדה האחרת \"05-5\", כאן \"03-9\"")))
        << takenHe.toStdString();
    EXPECT_TRUE(StoreClashText(taken, true, captions)
                    .contains(QStringLiteral("Phone: other station \"05-5\", here \"03-9\"")));
}

// On the real box, Enter keeps the other station's values, and for a gone
// row drops the change: nothing stored is overwritten, and nothing the
// other station deleted is made again unasked.
TEST(AskOnBox, EnterTakesTheSafeAnswer) {
    testsupport::EnterOnBoxes enter;
    const ClashQuestion ask =
        AskOnBox(nullptr, false, {{QStringLiteral("phone"), QStringLiteral("טלפון"), QString()}});
    EXPECT_EQ(ask({StoreClash::BothChanged,
                   1,
                   {{QStringLiteral("phone"), QStringLiteral("04-4"), QStringLiteral("03-9")}}}),
              ClashAnswer::KeepTheirs);
    EXPECT_EQ(ask({StoreClash::Gone, 1, {}}), ClashAnswer::Drop);
    ASSERT_EQ(enter.asked.size(), 2);
    EXPECT_TRUE(enter.asked[0].contains(QStringLiteral("04-4")));
    EXPECT_EQ(enter.pressed,
              (QList<QMessageBox::StandardButton>{QMessageBox::No, QMessageBox::No}));
}

// ------------------------------------------------------------ deleting

namespace {

// Rows 1 and 2, and row 3 stored as a window stores a new row (the last one
// added, so that a plain insert would take its rowid again).
void FillForDelete(QSqlDatabase db) {
    Exec(db, QStringLiteral("DELETE FROM TBrows"));
    Exec(db, QStringLiteral("INSERT INTO TBrows (ID, name, amount) VALUES "
                            "(1, 'Cohen', 10), (2, 'Levi', 20)"));
    const StoredShownRow s = StoreShownRow(
        db, NewShownRow(kTable, NewKey::FirstFreeFrom1, 3),
        {{QStringLiteral("name"), QStringLiteral("Katz")}, {QStringLiteral("amount"), 30}}, {});
    ASSERT_EQ(s.id, 3) << s.error.toStdString();
}
// A row as a grid shows it: its identity, name and amount.
ShownRow ShownForDelete(QSqlDatabase db, qint64 id) {
    ShownRow r = NewShownRow(kTable, NewKey::FirstFreeFrom1);
    QString error;
    EXPECT_TRUE(
        LoadShownRow(db, &r, id, {QStringLiteral("name"), QStringLiteral("amount")}, &error))
        << error.toStdString();
    return r;
}
QStringList RowsAfterDelete(QSqlDatabase db) {
    return Rows(db, QStringLiteral("SELECT ID, name, amount FROM TBrows ORDER BY ID"));
}

struct DeleteAsked {
    bool answer = false;
    QList<DeleteClash> clashes;
    std::function<void()> meanwhile; // done while the question is up
    DeleteQuestion question() {
        return [this](const DeleteClash& c) {
            clashes << c;
            if (meanwhile) meanwhile();
            return answer;
        };
    }
};

} // namespace

TEST_F(ShownRowTest, DeleteWhatTheOtherStationDidDecides) {
    struct Case {
        const char* what;
        const char* otherSql; // the other station's statement, or nullptr
        bool reuse;           // then the other station stores a new row 3 like the old
        bool answer;
        DeleteResult result;
        std::optional<DeleteClash::Kind> asked;
        QStringList rows; // the table afterwards
    };
    const QStringList all{"1|Cohen|10", "2|Levi|20", "3|Katz|30"};
    const QStringList two{"1|Cohen|10", "2|Levi|20"};
    const Case cases[] = {
        {"left as shown", nullptr, false, false, DeleteResult::Deleted, std::nullopt, two},
        {"changed, No keeps it",
         "UPDATE TBrows SET amount = 35 WHERE ID = 3",
         false,
         false,
         DeleteResult::Kept,
         DeleteClash::Changed,
         {"1|Cohen|10", "2|Levi|20", "3|Katz|35"}},
        {"changed, Yes deletes it", "UPDATE TBrows SET amount = 35 WHERE ID = 3", false, true,
         DeleteResult::Deleted, DeleteClash::Changed, two},
        {"deleted there", "DELETE FROM TBrows WHERE ID = 3", false, true, DeleteResult::Gone,
         std::nullopt, two},
        // The new row has the old one's values: only its identity tells it.
        {"number given to a new row, No keeps it", "DELETE FROM TBrows WHERE ID = 3", true, false,
         DeleteResult::Kept, DeleteClash::NumberTaken, all},
        {"number given to a new row, Yes deletes it", "DELETE FROM TBrows WHERE ID = 3", true, true,
         DeleteResult::Deleted, DeleteClash::NumberTaken, two},
        {"another row changed",
         "UPDATE TBrows SET amount = 11 WHERE ID = 1",
         false,
         false,
         DeleteResult::Deleted,
         std::nullopt,
         {"1|Cohen|11", "2|Levi|20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FillForDelete(mine);
        const ShownRow row = ShownForDelete(mine, 3);
        if (c.otherSql) Exec(other, QString::fromUtf8(c.otherSql));
        if (c.reuse) {
            const StoredShownRow s = StoreShownRow(
                other, NewShownRow(kTable, NewKey::FirstFreeFrom1, 3),
                {{QStringLiteral("name"), QStringLiteral("Katz")}, {QStringLiteral("amount"), 30}},
                {});
            ASSERT_EQ(s.id, 3);
        }
        DeleteAsked asked;
        asked.answer = c.answer;
        const DeletedShownRow d = DeleteShownRow(mine, row, asked.question());
        EXPECT_EQ(d.result, c.result) << d.error.toStdString();
        if (c.asked) {
            ASSERT_EQ(asked.clashes.size(), 1);
            EXPECT_EQ(asked.clashes[0].kind, *c.asked);
            EXPECT_EQ(asked.clashes[0].id, 3);
        } else {
            EXPECT_TRUE(asked.clashes.isEmpty());
        }
        EXPECT_EQ(RowsAfterDelete(mine), c.rows);
    }
}

// The question names the changed field with both values; asked with the file
// free, and again when the row changed once more while it was up.
TEST_F(ShownRowTest, DeleteAsksWithTheFileFreeAndChecksAgain) {
    FillForDelete(mine);
    const ShownRow row = ShownForDelete(mine, 3);
    Exec(other, QStringLiteral("UPDATE TBrows SET amount = 35 WHERE ID = 3"));
    DeleteAsked asked;
    asked.answer = true;
    asked.meanwhile = [&] {
        if (asked.clashes.size() > 1) return;
        QString error;
        EXPECT_TRUE(RunSql(other, QStringLiteral("UPDATE TBrows SET name = 'Peretz' WHERE ID = 3"),
                           {}, &error))
            << error.toStdString();
    };
    const DeletedShownRow d = DeleteShownRow(mine, row, asked.question());
    EXPECT_EQ(d.result, DeleteResult::Deleted) << d.error.toStdString();
    ASSERT_EQ(asked.clashes.size(), 2);
    ASSERT_EQ(asked.clashes[0].fields.size(), 1);
    EXPECT_EQ(asked.clashes[0].fields[0].column, QStringLiteral("amount"));
    EXPECT_EQ(asked.clashes[0].fields[0].theirs.toDouble(), 35);
    EXPECT_EQ(asked.clashes[0].fields[0].mine.toDouble(), 30);
    ASSERT_EQ(asked.clashes[1].fields.size(), 1);
    EXPECT_EQ(asked.clashes[1].fields[0].column, QStringLiteral("name"));
    EXPECT_EQ(RowsAfterDelete(mine), (QStringList{"1|Cohen|10", "2|Levi|20"}));

    const QString text = DeleteClashText(
        asked.clashes[0], false,
        {{QStringLiteral("amount"), QStringLiteral("סכום"), QStringLiteral("Sum")}});
    EXPECT_TRUE(text.contains(QStringLiteral("סכום: בעמדה האחרת \"35\", כאן \"30\"")))
        << text.toStdString();
    EXPECT_TRUE(
        DeleteClashText(asked.clashes[0], true,
                        {{QStringLiteral("amount"), QStringLiteral("סכום"), QStringLiteral("Sum")}})
            .contains(QStringLiteral("Sum: other station \"35\", here \"30\"")));
}

// The question about a row that took the number names the fields that tell
// the two rows apart: the other station's value beside the one shown.
TEST_F(ShownRowTest, DeleteOfANumberTakenNamesWhatTellsTheRowsApart) {
    FillForDelete(mine);
    const ShownRow row = ShownForDelete(mine, 3);
    Exec(other, QStringLiteral("DELETE FROM TBrows WHERE ID = 3"));
    const StoredShownRow s = StoreShownRow(
        other, NewShownRow(kTable, NewKey::FirstFreeFrom1),
        {{QStringLiteral("name"), QStringLiteral("Peretz")}, {QStringLiteral("amount"), 30}}, {});
    ASSERT_EQ(s.id, 3);
    DeleteAsked asked;
    EXPECT_EQ(DeleteShownRow(mine, row, asked.question()).result, DeleteResult::Kept);
    ASSERT_EQ(asked.clashes.size(), 1);
    EXPECT_EQ(asked.clashes[0].kind, DeleteClash::NumberTaken);
    ASSERT_EQ(asked.clashes[0].fields.size(), 1);
    EXPECT_EQ(asked.clashes[0].fields[0].column, QStringLiteral("name"));
    EXPECT_EQ(asked.clashes[0].fields[0].theirs.toString(), QStringLiteral("Peretz"));
    EXPECT_EQ(asked.clashes[0].fields[0].mine.toString(), QStringLiteral("Katz"));
    EXPECT_EQ(RowsAfterDelete(mine), (QStringList{"1|Cohen|10", "2|Levi|20", "3|Peretz|30"}));
}

// With no question a changed row is kept; a refusal inside the transaction
// deletes nothing.
TEST_F(ShownRowTest, DeleteWithNoQuestionKeepsAndARefusalDeletesNothing) {
    FillForDelete(mine);
    ShownRow row = ShownForDelete(mine, 3);
    Exec(other, QStringLiteral("UPDATE TBrows SET amount = 35 WHERE ID = 3"));
    EXPECT_EQ(DeleteShownRow(mine, row, {}).result, DeleteResult::Kept);
    row = ShownForDelete(mine, 3);
    const DeletedShownRow d =
        DeleteShownRow(mine, row, {}, [](qint64 id, bool inserted, QString* error) {
            EXPECT_EQ(id, 3);
            EXPECT_FALSE(inserted);
            *error = QStringLiteral("refused");
            return false;
        });
    EXPECT_EQ(d.result, DeleteResult::Failed);
    EXPECT_EQ(d.error, QStringLiteral("refused"));
    EXPECT_EQ(RowsAfterDelete(mine), (QStringList{"1|Cohen|10", "2|Levi|20", "3|Katz|35"}));
}
