// Key allocation, the transaction guard and RunSql; two processes adding
// rows to one file at the same time.
#include "common/dbmain.h"
#include "db/dbdef.h"
#include "db/keys.h"
#include "db/transaction.h"
#include "support/dbtestutil.h"
#include "support/stations.h"
#include "support/tempfolder.h"

#include <QDialog>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tovel;
using dbtest::Conn;
using dbtest::Exec;
using dbtest::One;

namespace {

// Each test gets its own file with four small tables, open as the main connection. Functions that
// take no connection, such as NxtIdHaver and RunSql, are tested against that same file.
class KeysTest : public ::testing::Test {
protected:
    TempFolder dir;
    // The initialiser uses dir, so dir must stay declared before file.
    QString file = dir.file(QStringLiteral("t.dat"));
    void SetUp() override {
        ASSERT_TRUE(CreateDB(file));
        for (const char* t : {"TBmitpall", "TBtypealiot", "TBtmp", "TBkabalot"}) {
            ASSERT_TRUE(AddTable(file, QString::fromUtf8(t), QStringLiteral("ID"), dbLong, 0));
            // The limit of 50 is what the tests with a text of 51 characters exceed.
            ASSERT_TRUE(AddField(file, QString::fromUtf8(t), QStringLiteral("family"), dbText, 50));
        }
        // The schema calls above work on the file by its path, and the main connection is opened
        // once the tables are complete.
        ASSERT_TRUE(OpenDb(kDbMainConnection, file));
    }
    // TearDown runs before the fixture's members are destroyed, so the connection is closed before
    // dir goes.
    void TearDown() override { CloseDb(kDbMainConnection); }
    // Replaces the table's rows, inserting the keys in the order given. Duplicates and negative
    // keys are wanted in some cases, so the ID field must not be made unique here. The family
    // field stays NULL.
    void SetKeys(const QString& table, const QList<int>& keys) {
        Exec(DbMain(), QStringLiteral("DELETE FROM %1").arg(table));
        for (int k : keys)
            Exec(DbMain(), QStringLiteral("INSERT INTO %1 (ID) VALUES (?)").arg(table), {k});
    }
};

} // namespace

TEST_F(KeysTest, GapWalkGivesTheSmallestFreeKey) {
    struct Case {
        QList<int> keys;
        qint64 from1; // FreeID and NxtIdHaver
        qint64 from0; // NxtIdTbl
        qint64 last;  // LastID
    };
    // In {1, 2, 3, 5} the first gap from 1 is 4, while from 0 the key 0 itself is free, and the
    // largest key is 5. In {0, 1, 3} both walks stop at 2. An empty table gives 1, 0 and 0. The
    // key 40000 is beyond a signed 16-bit integer and must come back whole.
    const Case cases[] = {
        {{}, 1, 0, 0},
        {{1, 2, 3, 5}, 4, 0, 5},
        {{1, 2, 3}, 4, 0, 3},
        {{0, 1, 2}, 3, 3, 2},
        {{0, 1, 3}, 2, 2, 3},
        {{3, 1, 2}, 4, 0, 3},
        // Older files may break the rule that keys are unique and not below
        // the start: the key handed out is still one that no row uses.
        {{1, 1, 2}, 3, 0, 2},
        {{-4, 0, 0, 1}, 2, 2, 1},
        {{2, 2, 2}, 1, 0, 2},
        {{40000, 1}, 2, 0, 40000},
    };
    const QString t = QStringLiteral("TBtypealiot");
    for (const Case& c : cases) {
        SetKeys(t, c.keys);
        // NxtIdHaver takes no table name, so the same keys go into TBmitpall for its check.
        SetKeys(QStringLiteral("TBmitpall"), c.keys);
        QStringList keys;
        for (int k : c.keys)
            keys << QString::number(k);
        EXPECT_EQ(FreeID(t, DbMain(), -1), c.from1) << keys.join(u',').toStdString();
        EXPECT_EQ(NxtIdHaver(), c.from1);
        EXPECT_EQ(NxtIdTbl(t, DbMain()), c.from0);
        EXPECT_EQ(LastID(t, DbMain(), -1), c.last);
    }
}

TEST_F(KeysTest, TableNamesAreQuotedUnlessTheCallerBracketedThem) {
    SetKeys(QStringLiteral("TBtmp"), {1, 2});
    // Both spellings must reach the same table, whose keys 1 and 2 leave 3 as the next free one.
    EXPECT_EQ(FreeID(QStringLiteral("TBtmp"), DbMain()), 3);
    EXPECT_EQ(FreeID(QStringLiteral("[TBtmp]"), DbMain()), 3);
    EXPECT_EQ(TableRef(QStringLiteral("TBtmp")), QStringLiteral("\"TBtmp\""));
    EXPECT_EQ(TableRef(QStringLiteral("[TBtmp]")), QStringLiteral("[TBtmp]"));
    QString error;
    // A failure is reported as -1, which cannot be mistaken for a key counted from 1.
    EXPECT_EQ(FreeID(QStringLiteral("TBmissing"), DbMain(), -1, &error), -1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(LastID(QStringLiteral("TBmissing"), DbMain(), -1, &error), -1);
}

TEST_F(KeysTest, AddRowWithNewIDAllocatesAndInserts) {
    // The gap at 3 is filled by the first row added, and the second then gets 5 because 4 is
    // taken.
    SetKeys(QStringLiteral("TBmitpall"), {1, 2, 4});
    SetKeys(QStringLiteral("TBtypealiot"), {0, 1});
    // The larger key is inserted first, so a result of 8 shows that the maximum counts and not the
    // key of the last row.
    SetKeys(QStringLiteral("TBkabalot"), {7, 3});
    QString error;
    EXPECT_EQ(AddRowWithNewID(DbMain(), QStringLiteral("TBmitpall"), NewKey::FirstFreeFrom1,
                              {{QStringLiteral("family"), QStringLiteral("כהן")}}, &error),
              3)
        << error.toStdString();
    EXPECT_EQ(AddRowWithNewID(DbMain(), QStringLiteral("TBmitpall"), NewKey::FirstFreeFrom1,
                              {{QStringLiteral("family"), QStringLiteral("לוי")}}),
              5);
    EXPECT_EQ(AddRowWithNewID(DbMain(), QStringLiteral("TBtypealiot"), NewKey::FirstFreeFrom0, {}),
              2);
    EXPECT_EQ(AddRowWithNewID(DbMain(), QStringLiteral("TBkabalot"), NewKey::LargestPlusOne, {}),
              8);
    // Without the coalesce a NULL family would make the whole term NULL, and group_concat would
    // skip that row. The new row 3 is expected after 4, in the order of insertion.
    EXPECT_EQ(
        One(DbMain(), QStringLiteral("SELECT group_concat(ID || '=' || coalesce(family, ''), ' ') "
                                     "FROM TBmitpall")),
        QStringLiteral("1= 2= 4= 3=כהן 5=לוי"));

    // A refused value allocates nothing and inserts nothing.
    EXPECT_EQ(AddRowWithNewID(DbMain(), QStringLiteral("TBmitpall"), NewKey::FirstFreeFrom1,
                              {{QStringLiteral("family"), QString(51, u'x')}}, &error),
              -1);
    EXPECT_TRUE(error.contains(QStringLiteral("family")));
    // Three starting rows and two successful additions make 5, so the refused row left nothing
    // behind.
    EXPECT_EQ(One(DbMain(), QStringLiteral("SELECT count(*) FROM TBmitpall")), QStringLiteral("5"));
}

TEST_F(KeysTest, UpdateRowSetsTheKeyedRowOnlyAndRefusesOversizedText) {
    SetKeys(QStringLiteral("TBmitpall"), {1, 2});
    QString error;
    // The quotation marks inside the value must be stored as they are.
    EXPECT_TRUE(UpdateRow(DbMain(), QStringLiteral("TBmitpall"),
                          {{QStringLiteral("family"), QStringLiteral("כהן \"הגדול\"")}}, 2, &error))
        << error.toStdString();
    EXPECT_EQ(
        One(DbMain(), QStringLiteral("SELECT group_concat(ID || '=' || coalesce(family, ''), ' ') "
                                     "FROM TBmitpall")),
        QStringLiteral("1= 2=כהן \"הגדול\""));
    // A refused value writes nothing.
    EXPECT_FALSE(UpdateRow(DbMain(), QStringLiteral("TBmitpall"),
                           {{QStringLiteral("family"), QString(51, u'x')}}, 1, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("family")));
    // The '-' stands for NULL, so this tells an untouched field from one set to an empty string.
    EXPECT_EQ(
        One(DbMain(), QStringLiteral("SELECT coalesce(family, '-') FROM TBmitpall WHERE ID = 1")),
        QStringLiteral("-"));
    // A field the table does not have fails with the reason.
    error.clear();
    // The error was cleared just before, because the text left by the refused value would satisfy
    // the check below on its own.
    EXPECT_FALSE(UpdateRow(DbMain(), QStringLiteral("TBmitpall"), {{QStringLiteral("nothere"), 1}},
                           1, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(KeysTest, TransactionRollsBackUnlessCommitted) {
    {
        // This transaction is never committed, so leaving the block must undo the insert.
        Transaction t(DbMain());
        ASSERT_TRUE(t.isActive()) << t.error().toStdString();
        Exec(DbMain(), QStringLiteral("INSERT INTO TBtmp (ID) VALUES (1)"));
    }
    EXPECT_EQ(One(DbMain(), QStringLiteral("SELECT count(*) FROM TBtmp")), QStringLiteral("0"));
    {
        // Nested transactions act as steps of the outer one. Row 2 is undone with its own step,
        // row 3 is kept by the inner commit, and the outer commit makes rows 1 and 3 last.
        Transaction outer(DbMain());
        Exec(DbMain(), QStringLiteral("INSERT INTO TBtmp (ID) VALUES (1)"));
        {
            Transaction inner(DbMain());
            ASSERT_TRUE(inner.isActive());
            Exec(DbMain(), QStringLiteral("INSERT INTO TBtmp (ID) VALUES (2)"));
        } // the inner step fails: only it is undone
        {
            Transaction inner(DbMain());
            Exec(DbMain(), QStringLiteral("INSERT INTO TBtmp (ID) VALUES (3)"));
            EXPECT_TRUE(inner.commit());
        }
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(One(DbMain(), QStringLiteral("SELECT group_concat(ID) FROM TBtmp")),
              QStringLiteral("1,3"));
    // The braces matter: with parentheses this line would declare a function. A transaction on an
    // invalid connection stays inactive and its commit reports false.
    Transaction closed{QSqlDatabase()};
    EXPECT_FALSE(closed.isActive());
    EXPECT_FALSE(closed.commit());
}

TEST_F(KeysTest, RunSqlReportsFailureAndTheNextStatementRuns) {
    QString error;
    EXPECT_FALSE(RunSql(QStringLiteral("DELETE FROM TBnothere"), {}, &error));
    EXPECT_FALSE(error.isEmpty());
    // The value holds a quote and a whole statement. It is passed as a parameter, so it must end
    // up as plain text in the row, with TBtmp still there to be read below.
    EXPECT_TRUE(RunSql(QStringLiteral("INSERT INTO TBtmp (ID, family) VALUES (?, ?)"),
                       {9, QStringLiteral("a'b; DROP TABLE TBtmp")}));
    EXPECT_EQ(One(DbMain(), QStringLiteral("SELECT ID, family FROM TBtmp")),
              QStringLiteral("9|a'b; DROP TABLE TBtmp"));
}

// The child side of the two-process test: adds rows until done.
TEST(KeyWorker, AddRows) {
    // In an ordinary run the variable is not set and the test skips itself.
    // TwoStations.AddRowsAtOnce passes its name to the child processes.
    const QString spec = qEnvironmentVariable("TOVEL_KEY_WORKER");
    if (spec.isEmpty()) GTEST_SKIP() << "runs only as a child of TwoStations.AddRowsAtOnce";
    // The order is file, count, tag and go path, as the parent joins them. A path containing '|'
    // would break the count of 4.
    const QStringList parts = spec.split(u'|');
    ASSERT_EQ(parts.size(), 4);
    const QString file = parts[0], tag = parts[2], go = parts[3];
    const int count = parts[1].toInt();
    // Both children wait on the same path before opening the file, so that their additions
    // overlap.
    testsupport::WaitForGo(go);
    ASSERT_TRUE(OpenDb(QStringLiteral("worker"), file));
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("worker"));
    for (int i = 0; i < count; ++i) {
        const QString family = QStringLiteral("%1-%2").arg(tag).arg(i);
        QString error;
        // Even turns let AddRowWithNewID do the whole job and odd turns do it by hand, so the two
        // ways also compete with each other.
        if (i % 2 == 0) {
            const qint64 id =
                AddRowWithNewID(db, QStringLiteral("TBmitpall"), NewKey::FirstFreeFrom1,
                                {{QStringLiteral("family"), family}}, &error);
            ASSERT_GT(id, 0) << error.toStdString();
            continue;
        }
        // A window that takes the key, fills the row and then inserts it,
        // inside its own transaction.
        Transaction t(db);
        // The transaction must begin before the key is read. Otherwise the other process could
        // read the same gap before this row is inserted, and both would use one key.
        ASSERT_TRUE(t.isActive()) << t.error().toStdString();
        const qint64 id = FreeID(QStringLiteral("TBmitpall"), db, -1, &error);
        ASSERT_GT(id, 0) << error.toStdString();
        // The pause widens the time between taking the key and using it, which makes a clash
        // likely if the transaction did not prevent it.
        QThread::msleep(2);
        ASSERT_TRUE(InsertRow(db, QStringLiteral("TBmitpall"),
                              {{QStringLiteral("ID"), id}, {QStringLiteral("family"), family}},
                              &error))
            << error.toStdString();
        ASSERT_TRUE(t.commit(&error)) << error.toStdString();
    }
}

TEST(TwoStations, AddRowsAtOnce) {
    TempFolder dir;
    const QString file = dir.file(QStringLiteral("shared.dat"));
    ASSERT_TRUE(CreateDB(file));
    ASSERT_TRUE(AddTable(file, QStringLiteral("TBmitpall"), QStringLiteral("ID"), dbInteger, 0));
    ASSERT_TRUE(AddField(file, QStringLiteral("TBmitpall"), QStringLiteral("family"), dbText, 50));
    const QString go = dir.file(QStringLiteral("go"));
    const int count = 150;
    QStringList tasks;
    // The last arg call fills %3 and %4 together, with the tag and the go path.
    for (const char* tag : {"A", "B"})
        tasks
            << QStringLiteral("%1|%2|%3|%4").arg(file).arg(count).arg(QString::fromLatin1(tag), go);
    testsupport::ExpectStationsSucceed(testsupport::StartStationsTogether(
        QStringLiteral("KeyWorker.AddRows"), QStringLiteral("TOVEL_KEY_WORKER"), tasks, go));
    Conn c(file);
    QSqlQuery q(c.db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT ID, family FROM TBmitpall ORDER BY ID")));
    // Sets drop duplicates, so a key or a name used twice makes the size fall short of 300.
    QSet<qint64> ids;
    QSet<QString> names;
    while (q.next()) {
        ids.insert(q.value(0).toLongLong());
        names.insert(q.value(1).toString());
    }
    EXPECT_EQ(ids.size(), 2 * count);   // no key twice
    EXPECT_EQ(names.size(), 2 * count); // no row lost
    // No row is deleted and each addition takes the smallest free key, so the keys must be 1 to
    // 300 without a gap.
    for (qint64 k = 1; k <= 2 * count; ++k)
        EXPECT_TRUE(ids.contains(k)) << k;
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(names.contains(QStringLiteral("A-%1").arg(i)) &&
                    names.contains(QStringLiteral("B-%1").arg(i)));
}

TEST(ShowFrm, ModalReturnsWhenTheWindowClosesModelessAtOnce) {
    QDialog dialog;
    bool shown = false;
    // The timer must be set before ShowFrm, because the modal call returns only after the window
    // closes. It fires inside that call's event loop.
    QTimer::singleShot(0, &dialog, [&] {
        shown = dialog.isVisible();
        dialog.accept();
    });
    ShowFrm(&dialog, 1);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(dialog.isVisible());

    // A plain QWidget has no exec of its own, so ShowFrm must do the waiting here. The modality is
    // checked while the window is still open.
    QWidget window;
    QTimer::singleShot(0, &window, [&] {
        shown = window.isVisible() && window.windowModality() == Qt::ApplicationModal;
        window.close();
    });
    ShowFrm(&window, 1);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(window.isVisible());

    // With 0 the call must return at once and leave the window showing, so no timer is needed to
    // close it.
    QWidget modeless;
    ShowFrm(&modeless, 0);
    EXPECT_TRUE(modeless.isVisible());
}
