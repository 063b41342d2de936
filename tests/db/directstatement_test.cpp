// Rows written straight on the SQLite handle hold what the same values
// written through Qt Sql hold, type for type; a refused write says why; a
// reading statement gives its rows and can run again.
#include "db/dbdef.h"
#include "db/directstatement.h"
#include "support/dbtestutil.h"
#include "support/tempfolder.h"

#include <QByteArray>
#include <QDate>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace tovel;
using dbtest::Conn;
using dbtest::Exec;
using dbtest::Rows;

namespace {

// Runs prepared statements on a new data file for each test and takes QSqlQuery as the yardstick
// for values written and read, so the expected storage is mostly asked of Qt rather than spelled
// out. Failures to prepare or run are read from lastError. In each test the connection is declared
// before its statements, so C++ destroys the statements first, while the connection is still open.
class DirectStatementTest : public ::testing::Test {
protected:
    TempFolder dir;
    QString file = dir.file(QStringLiteral("t.dat"));
    void SetUp() override { ASSERT_TRUE(CreateDB(file)); }
};

} // namespace

TEST_F(DirectStatementTest, StoresWhatQtSqlStores) {
    // Includes the pairs that are easily confused: null and empty text, null and empty bytes, a
    // null and a real date. Two integers exceed a signed 32-bit int, and the text 12 looks like a
    // number.
    const QVariantList values = {
        QVariant(),
        QVariant(QString()),
        QVariant(QStringLiteral("")),
        QVariant(QStringLiteral("חיוב אב")),
        QVariant(7),
        QVariant(true),
        QVariant(false),
        QVariant(qlonglong(1) << 40),
        QVariant(2.5),
        QVariant(QByteArray("\x01\x02", 2)),
        QVariant(QByteArray()),
        QVariant(QDate(2024, 3, 1)),
        QVariant(QDate()),
        QVariant(uint(3000000000u)),
        QVariant(QStringLiteral("12")),
    };
    Conn c(file);
    // Columns of every affinity, as the data file declares them.
    for (const char* t : {"TBqt", "TBdirect"})
        Exec(c.db(), QStringLiteral("CREATE TABLE %1 (n INTEGER, t TEXT, r REAL, b BLOB, x)")
                         .arg(QLatin1String(t)));
    QSqlQuery qt(c.db());
    ASSERT_TRUE(qt.prepare(QStringLiteral("INSERT INTO TBqt VALUES (?, ?, ?, ?, ?)")));
    DirectStatement direct(c.db(), QStringLiteral("INSERT INTO TBdirect VALUES (?, ?, ?, ?, ?)"));
    ASSERT_TRUE(direct.isValid()) << direct.lastError().toStdString();
    for (const QVariant& v : values) {
        // One value goes into all five columns, so each row shows what every affinity makes of it.
        for (int i = 0; i < 5; ++i) {
            qt.bindValue(i, v);
            ASSERT_TRUE(direct.bind(i, v));
        }
        ASSERT_TRUE(qt.exec());
        ASSERT_TRUE(direct.exec()) << direct.lastError().toStdString();
    }
    // Type and literal together tell apart what a plain read may blur. The text 12 gives integer12
    // in n, text'12' in t and real12.0 in r. For a null, quote returns the word NULL, so the
    // joined text is not itself null.
    const QString each = QStringLiteral(
        "SELECT typeof(n) || quote(n), typeof(t) || quote(t), typeof(r) || quote(r), "
        "typeof(b) || quote(b), typeof(x) || quote(x) FROM %1 ORDER BY rowid");
    const QStringList viaQt = Rows(c.db(), each.arg(QStringLiteral("TBqt")));
    // Guards the comparison below, which two empty lists would also pass.
    ASSERT_EQ(viaQt.size(), values.size());
    EXPECT_EQ(Rows(c.db(), each.arg(QStringLiteral("TBdirect"))), viaQt);
}

TEST_F(DirectStatementTest, ARefusedWriteSaysWhyAndAReadRunsAgain) {
    Conn c(file);
    Exec(c.db(), QStringLiteral("CREATE TABLE TBn (n INTEGER NOT NULL)"));
    DirectStatement add(c.db(), QStringLiteral("INSERT INTO TBn VALUES (?)"));
    ASSERT_TRUE(add.bind(0, QVariant()));
    EXPECT_FALSE(add.exec());
    EXPECT_TRUE(add.lastError().contains(QStringLiteral("NOT NULL")))
        << add.lastError().toStdString();
    // The same statement is used after its refusal, so a failed exec must leave it fit to bind and
    // run. Values go in as 3, 2, 1, so reading 1, 2, 3 shows the sorting at work.
    for (int i = 3; i >= 1; --i) {
        ASSERT_TRUE(add.bind(0, i));
        ASSERT_TRUE(add.exec()) << add.lastError().toStdString();
    }
    DirectStatement bad(c.db(), QStringLiteral("SELECT n FROM TBmissing"));
    EXPECT_FALSE(bad.isValid());
    EXPECT_TRUE(bad.lastError().contains(QStringLiteral("TBmissing")));

    DirectStatement read(c.db(), QStringLiteral("SELECT n FROM TBn ORDER BY n"));
    // Nothing is reset between the rounds: once next has returned false, the following call starts
    // again at the first row.
    for (int round = 0; round < 2; ++round) {
        QList<qint64> seen;
        while (read.next())
            seen << read.int64At(0);
        EXPECT_EQ(seen, (QList<qint64>{1, 2, 3})) << round;
    }
    EXPECT_TRUE(read.lastError().isEmpty());
}

TEST_F(DirectStatementTest, ReadsWhatQtSqlReadsAndCopiesValuesAsStored) {
    Conn c(file);
    Exec(c.db(), QStringLiteral("CREATE TABLE TBsrc (n INTEGER, t TEXT, r REAL, b BLOB, x)"));
    Exec(c.db(), QStringLiteral("CREATE TABLE TBcopy (k, n INTEGER, t TEXT, r REAL, b BLOB, x)"));
    // SQLite types each value, not the column: 'x' stays text in the INTEGER column, while 7
    // becomes text in t and 7.0 in r.
    Exec(c.db(), QStringLiteral("INSERT INTO TBsrc VALUES (NULL, NULL, NULL, NULL, NULL), "
                                "(1, 'חיוב אם', 2.5, x'0102', '12'), (1099511627776, '', -0.5, "
                                "x'', 3.25), ('x', 7, 7, 'ב', x'ff'), (0, '2024-03-01', 1e300, "
                                "NULL, 'אדר א')"));
    // Each column as Qt Sql gives it, value and type.
    QSqlQuery qt(c.db());
    ASSERT_TRUE(qt.exec(QStringLiteral("SELECT n, t, r, b, x FROM TBsrc ORDER BY rowid")));
    DirectStatement read(c.db(), QStringLiteral("SELECT n, t, r, b, x FROM TBsrc ORDER BY rowid"));
    int rows = 0;
    while (read.next()) {
        ASSERT_TRUE(qt.next());
        for (int i = 0; i < 5; ++i) {
            const QVariant a = qt.value(i), b = read.valueAt(i);
            // Types are compared separately because QVariant equality can hold across numeric
            // types, such as 7 and 7.0.
            EXPECT_EQ(a.typeId(), b.typeId()) << rows << " " << i;
            EXPECT_EQ(a.isNull(), b.isNull()) << rows << " " << i;
            EXPECT_EQ(a, b) << rows << " " << i;
            EXPECT_EQ(read.isNullAt(i), a.isNull()) << rows << " " << i;
        }
        ++rows;
    }
    // Without this count, a read that gave no rows would pass the loop unchecked.
    EXPECT_EQ(rows, 5);
    // A column copied from the row in hand keeps its type and bytes; values
    // kept from one run to the next stay bound while others change.
    DirectStatement copy(c.db(), QStringLiteral("INSERT INTO TBcopy VALUES (?, ?, ?, ?, ?, ?)"));
    int k = 0;
    while (read.next()) {
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(copy.bindColumn(i + 1, read, i)) << copy.lastError().toStdString();
        // The five copied columns are bound once per source row and only k changes between the two
        // runs, so the second insert shows that they stayed bound. Five rows give k from 1 to 10.
        for (int twice = 0; twice < 2; ++twice) {
            ASSERT_TRUE(copy.bind(0, ++k));
            ASSERT_TRUE(copy.execKeepingValues()) << copy.lastError().toStdString();
        }
    }
    const QString each = QStringLiteral("SELECT typeof(n) || quote(n), typeof(t) || quote(t), "
                                        "typeof(r) || quote(r), typeof(b) || quote(b), "
                                        "typeof(x) || quote(x) FROM %1");
    QStringList twice;
    for (const QString& row : Rows(c.db(), each.arg(QStringLiteral("TBsrc ORDER BY rowid"))))
        twice << row << row;
    EXPECT_EQ(Rows(c.db(), each.arg(QStringLiteral("TBcopy ORDER BY k"))), twice);
    // A UTF-8 text is stored as the same text.
    DirectStatement text(c.db(), QStringLiteral("INSERT INTO TBcopy (k, t) VALUES (99, ?)"));
    // The length passed is in bytes, not characters: four Hebrew letters of two bytes and a space
    // make 9. The array stays alive until after exec.
    const QByteArray month = QStringLiteral("אדר ב").toUtf8();
    ASSERT_TRUE(text.bindUtf8(0, month.constData(), int(month.size())));
    ASSERT_TRUE(text.exec());
    EXPECT_EQ(Rows(c.db(), QStringLiteral("SELECT t FROM TBcopy WHERE k = 99")),
              QStringList{QStringLiteral("אדר ב")});
}
