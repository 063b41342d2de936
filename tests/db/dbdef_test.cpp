// Structure routines, the text-size rule and the Hebrew collation, on real
// files in a temporary folder.
#include "db/dbdef.h"
#include "db/schema.h"
#include "support/dbtestutil.h"
#include "support/files.h"
#include "support/tempfolder.h"

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <string>

using testsupport::FileBytes;

using namespace tovel;
using dbtest::Conn;
using dbtest::Exec;
using dbtest::One;
using dbtest::Rows;

namespace {

// Each test runs on its own t.dat in its own temporary folder, so tables made in one test can't
// reach another. The structure routines take the file's path, while the checks look at the result
// through a separate connection.
class DbDefTest : public ::testing::Test {
protected:
    TempFolder dir;
    // Declared after dir because members are initialised in order of declaration and this path is
    // built from dir.
    QString file = dir.file(QStringLiteral("t.dat"));
    // A fatal failure here keeps the test body from running, so each test may take an existing,
    // newly made file for granted.
    void SetUp() override { ASSERT_TRUE(CreateDB(file)); }
};

} // namespace

TEST_F(DbDefTest, CreateDBLeavesAnExistingFileByteForByte) {
    ASSERT_TRUE(AddTable(file, QStringLiteral("TBa"), QStringLiteral("ID"), dbInteger, 0));
    {
        // The connection lives in its own block, so that it is gone before the bytes are taken and
        // CreateDB meets the file at rest.
        Conn c(file);
        Exec(c.db(), QStringLiteral("INSERT INTO TBa (ID) VALUES (7)"));
    }
    const QByteArray before = FileBytes(file);
    // Guards the comparison below: two empty reads would also be equal and would prove nothing.
    ASSERT_FALSE(before.isEmpty());
    EXPECT_FALSE(CreateDB(file));
    EXPECT_EQ(FileBytes(file), before);

    // A file that is not a database at all is not replaced either.
    const QString other = dir.file(QStringLiteral("notes.dat"));
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("plain text, not a database");
    f.close();
    EXPECT_FALSE(CreateDB(other));
    EXPECT_EQ(FileBytes(other), QByteArray("plain text, not a database"));
}

TEST_F(DbDefTest, AddTableMatchesNamesWithoutCase) {
    ASSERT_TRUE(AddTable(file, QStringLiteral("TBcontrol"), QStringLiteral("record"), dbByte, 0));
    // The table is found in spite of the different capitals, so only VER is added to it. The next
    // call finds both table and field, adds nothing and still returns true. The first spelling of
    // each name is the one that stays.
    EXPECT_TRUE(AddTable(file, QStringLiteral("TbControl"), QStringLiteral("VER"), dbLong, 0));
    EXPECT_TRUE(AddTable(file, QStringLiteral("tbcontrol"), QStringLiteral("RECORD"), dbByte, 0));
    Conn c(file);
    EXPECT_EQ(TableNames(c.db()), QStringList{QStringLiteral("TBcontrol")});
    EXPECT_EQ(FieldNames(c.db(), QStringLiteral("TBcontrol")),
              (QStringList{QStringLiteral("record"), QStringLiteral("VER")}));
}

TEST_F(DbDefTest, AddFieldNeverChangesAnExistingField) {
    ASSERT_TRUE(AddTable(file, QStringLiteral("TBx"), QStringLiteral("ID"), dbInteger, 0));
    ASSERT_TRUE(AddField(file, QStringLiteral("TBx"), QStringLiteral("name"), dbText, 50));
    // An existing field counts as success even when the type or size asked for differs. Callers
    // can repeat their definitions on an old file, but can't use AddField to widen or convert a
    // field: TEXT(50) stays, neither REAL nor TEXT(10).
    EXPECT_TRUE(AddField(file, QStringLiteral("TBx"), QStringLiteral("NAME"), dbDouble, 0));
    EXPECT_TRUE(AddField(file, QStringLiteral("TBx"), QStringLiteral("name"), dbText, 10));
    Conn c(file);
    EXPECT_EQ(FieldNames(c.db(), QStringLiteral("TBx")),
              (QStringList{QStringLiteral("ID"), QStringLiteral("name")}));
    EXPECT_EQ(FieldSqlType(c.db(), QStringLiteral("TBx"), QStringLiteral("name")),
              QStringLiteral("TEXT(50)"));
}

TEST_F(DbDefTest, AddFieldOnAMissingTableAddsNothing) {
    // False here, while DelFld on a missing table returns true: a field that can't be added is a
    // failure, but one that is already absent is not.
    EXPECT_FALSE(AddField(file, QStringLiteral("TBnone"), QStringLiteral("x"), dbText, 5));
    Conn c(file);
    EXPECT_TRUE(TableNames(c.db()).isEmpty());
}

TEST_F(DbDefTest, RoutinesOnAMissingFileCreateNothing) {
    const QString missing = dir.file(QStringLiteral("missing.dat"));
    EXPECT_FALSE(AddTable(missing, QStringLiteral("TBa"), QStringLiteral("ID"), dbInteger, 0));
    EXPECT_FALSE(AddField(missing, QStringLiteral("TBa"), QStringLiteral("x"), dbInteger, 0));
    EXPECT_FALSE(DelFld(missing, QStringLiteral("TBa"), QStringLiteral("x")));
    // SQLite by default creates a file when it opens a path that doesn't exist, so returning false
    // is not enough; the path must still be empty afterwards.
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(DbDefTest, FieldsTakeEmptyTextAndNullAndEachDeclaredType) {
    struct Case {
        int type;
        int size;
        const char* sqlType;
    };
    // Several types share one SQL type, and only the text type with a size carries its length into
    // the declaration; the memo type has plain TEXT and so no limit.
    const Case cases[] = {
        {dbBoolean, 0, "BOOLEAN"}, {dbByte, 0, "INTEGER"},   {dbInteger, 0, "INTEGER"},
        {dbLong, 0, "INTEGER"},    {dbSingle, 0, "REAL"},    {dbDouble, 0, "REAL"},
        {dbDate, 0, "DATETIME"},   {dbText, 20, "TEXT(20)"}, {dbLongBinary, 0, "BLOB"},
        {dbMemo, 0, "TEXT"},
    };
    ASSERT_TRUE(AddTable(file, QStringLiteral("TBt"), QStringLiteral("ID"), dbLong, 0));
    // Each field is named f plus the number of its type, which is how the SQL below comes to f3,
    // f10 and f12. The numbers must differ, since a repeated name would keep the first
    // declaration.
    for (const Case& c : cases)
        ASSERT_TRUE(AddField(file, QStringLiteral("TBt"), QStringLiteral("f%1").arg(c.type), c.type,
                             c.size));
    Conn c(file);
    for (const Case& k : cases)
        EXPECT_EQ(FieldSqlType(c.db(), QStringLiteral("TBt"), QStringLiteral("f%1").arg(k.type)),
                  QString::fromLatin1(k.sqlType));
    // quote() writes an empty text as '' and a null as NULL, which a plain SELECT read back as
    // text could not tell apart. Row 2 gives nothing but its key, so it goes in only if the other
    // fields accept null.
    Exec(c.db(), QStringLiteral("INSERT INTO TBt (ID, f10, f12) VALUES (1, '', '')"));
    Exec(c.db(), QStringLiteral("INSERT INTO TBt (ID) VALUES (2)"));
    EXPECT_EQ(One(c.db(), QStringLiteral("SELECT quote(f10), quote(f12), quote(f3) FROM TBt "
                                         "WHERE ID = 1")),
              QStringLiteral("''|''|NULL"));
    // A key far past 16 bits is stored and read back whole.
    Exec(c.db(), QStringLiteral("INSERT INTO TBt (ID, f3) VALUES (3, 5000000000)"));
    // 5000000000 is also above 4294967296, the count of values 32 bits can hold, so a cut to 32
    // bits would show here too.
    EXPECT_EQ(One(c.db(), QStringLiteral("SELECT f3 FROM TBt WHERE ID = 3")),
              QStringLiteral("5000000000"));
}

TEST_F(DbDefTest, DropTblAndDelFldAreQuietWhenNothingIsThere) {
    ASSERT_TRUE(AddTable(file, QStringLiteral("TBx"), QStringLiteral("ID"), dbInteger, 0));
    ASSERT_TRUE(AddField(file, QStringLiteral("TBx"), QStringLiteral("שם"), dbText, 50));
    EXPECT_TRUE(DelFld(file, QStringLiteral("TBx"), QStringLiteral("nothing")));
    EXPECT_TRUE(DelFld(file, QStringLiteral("TBnone"), QStringLiteral("ID")));
    EXPECT_TRUE(DelFld(file, QStringLiteral("tbx"), QStringLiteral("שם")));
    Conn c(file);
    EXPECT_EQ(FieldNames(c.db(), QStringLiteral("TBx")), QStringList{QStringLiteral("ID")});
    EXPECT_TRUE(DropTbl(QStringLiteral("TBnone"), c.db()));
    EXPECT_TRUE(DropTbl(QStringLiteral("TBx"), c.db()));
    EXPECT_TRUE(TableNames(c.db()).isEmpty());
}

TEST_F(DbDefTest, DropTblRemovesAScratchTableSoItCanBeBuiltAgain) {
    Conn c(file);
    // A temporary table is listed in the connection's temp schema and not in sqlite_master, so
    // DropTbl has to find it there as well. Had it stayed, the second CREATE would fail because
    // the name exists; the changed columns prove that the new table is read.
    Exec(c.db(), QStringLiteral("CREATE TEMP TABLE TBtmp AS SELECT 1 AS a"));
    ASSERT_TRUE(DropTbl(QStringLiteral("TBtmp"), c.db()));
    Exec(c.db(), QStringLiteral("CREATE TEMP TABLE TBtmp AS SELECT 2 AS a, 3 AS b"));
    EXPECT_EQ(One(c.db(), QStringLiteral("SELECT a, b FROM TBtmp")), QStringLiteral("2|3"));
}

TEST_F(DbDefTest, TextLongerThanItsFieldIsRefused) {
    // The program's check, by the declaration.
    struct Case {
        const char* table;
        const char* field;
        QVariant value;
        bool ok;
    };
    // Length is counted in characters, not in UTF-16 units: the 50 emoji take 100 units in a
    // QString and still fit a field of 50. Names match without case. Numbers, nulls of both kinds,
    // memo fields and undeclared tables pass without a limit.
    const Case cases[] = {
        {"TBmitpall", "family", QString(50, QChar(0x05D0)), true}, // 50 Hebrew letters
        {"TBmitpall", "family", QString(51, u'x'), false},
        {"TBmitpall", "family", QString::fromUcs4(std::u32string(50, U'\U0001F600').data(), 50),
         true},
        {"tbmitpall", "FAMILY", QString(51, u'x'), false},
        {"TBcontrol", "מסגרת_קבלה", QStringLiteral("*"), true},
        {"TBcontrol", "מסגרת_קבלה", QStringLiteral("**"), false},
        {"TBdoc", "מכתב", QString(5000, u'a'), true}, // Memo
        {"TBmitpall", "ID", 123456789, true},
        {"TBmitpall", "family", QVariant::fromValue(nullptr), true},
        {"TBmitpall", "family", QVariant(), true},
        {"TBnotdeclared", "x", QString(300, u'a'), true},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_EQ(
            CheckTextSize(QString::fromUtf8(c.table), QString::fromUtf8(c.field), c.value, &error),
            c.ok)
            << c.table << "." << c.field;
        // The message is set exactly when the check fails, so a caller may show it without looking
        // at the result again.
        EXPECT_EQ(error.isEmpty(), c.ok);
    }
    QString error;
    // One field over its size fails the whole row. privt fits, so the message has to name city,
    // with the length found, 51, and the length allowed, 50.
    EXPECT_FALSE(CheckRow(QStringLiteral("TBmitpall"),
                          {{QStringLiteral("privt"), QStringLiteral("a")},
                           {QStringLiteral("city"), QString(51, u'c')}},
                          &error));
    EXPECT_TRUE(error.contains(QStringLiteral("city")) && error.contains(QStringLiteral("51")) &&
                error.contains(QStringLiteral("50")))
        << error.toStdString();

    // The file itself refuses it too, whoever writes.
    ASSERT_TRUE(AddTable(file, QStringLiteral("TBmitpall"), QStringLiteral("family"), dbText, 50));
    // This INSERT goes straight to SQLite, past CheckTextSize and CheckRow, so the refusal must
    // come from a constraint that AddTable wrote into the table.
    Conn c(file);
    QSqlQuery q(c.db());
    q.prepare(QStringLiteral("INSERT INTO TBmitpall (family) VALUES (?)"));
    q.addBindValue(QString(51, QChar(0x05D0)));
    EXPECT_FALSE(q.exec());
    // The statement stays prepared after the failed run, and binding starts again at the first
    // placeholder.
    q.addBindValue(QString(50, QChar(0x05D0)));
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

TEST_F(DbDefTest, HebrewCollationSortsHebrewOrder) {
    ASSERT_TRUE(AddTable(file, QStringLiteral("TBn"), QStringLiteral("n"), dbText, 50));
    Conn c(file);
    // In binary order the final kaf, U+05DA, comes just before kaf, U+05DB. Under HEBREW the two
    // count as the same letter at first, so the second letter decides and alef puts כא before ךב.
    for (const char* name : {"Cohen", "כא", "ךב", "אבג", "levi"})
        Exec(c.db(), QStringLiteral("INSERT INTO TBn (n) VALUES (?)"), {QString::fromUtf8(name)});
    // Binary order puts Latin first and the final kaf before kaf; the Hebrew
    // collation sorts a final letter with its plain form and Hebrew first.
    EXPECT_EQ(Rows(c.db(), QStringLiteral("SELECT n FROM TBn ORDER BY n")).join(u' '),
              QString::fromUtf8("Cohen levi אבג ךב כא"));
    EXPECT_EQ(
        Rows(c.db(), QStringLiteral("SELECT n FROM TBn ORDER BY n COLLATE HEBREW")).join(u' '),
        QString::fromUtf8("אבג כא ךב Cohen levi"));
}

// Every pair of a mixed set of texts compares in SQL as the Hebrew collator
// compares it, each text met many times (the keys kept between comparisons
// must not change an answer), and empty texts first.
TEST_F(DbDefTest, HebrewCollationAnswersAsTheCollatorForEveryPair) {
    ASSERT_TRUE(AddTable(file, QStringLiteral("TBn"), QStringLiteral("n"), dbText, 50));
    const QStringList texts = {
        QStringLiteral(""),      QStringLiteral(" "),       QStringLiteral("כהן"),
        QStringLiteral("כהן "),  QStringLiteral("כהן משה"), QStringLiteral("כהנא"),
        QStringLiteral("ךהן"),   QStringLiteral("כֹּהֵן"),     QStringLiteral("Cohen"),
        QStringLiteral("cohen"), QStringLiteral("COHEN"),   QStringLiteral("12"),
        QStringLiteral("2"),     QStringLiteral("א-ב"),     QStringLiteral("אב"),
        QStringLiteral("א ב"),   QStringLiteral("'"),       QStringLiteral("\u05f3"),
        QStringLiteral("אברהם"), QStringLiteral("אַבְרָהָם")};
    Conn c(file);
    for (const QString& t : texts)
        Exec(c.db(), QStringLiteral("INSERT INTO TBn (n) VALUES (?)"), {t});
    // The reference keeps the default options, and the SQL collation has to agree with them: with
    // numeric mode on, for example, "2" would come before "12" instead of after it.
    const QCollator collator(QLocale(QLocale::Hebrew, QLocale::Israel));
    QSqlQuery q(c.db());
    // COLLATE binds to b.n alone, but an explicit collation on either operand governs the whole
    // comparison. The join gives each pair in both orders and each text with itself, where
    // equality must hold.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "SELECT a.n, b.n, a.n < b.n COLLATE HEBREW, a.n = b.n COLLATE HEBREW FROM TBn a, TBn b")));
    int pairs = 0;
    while (q.next()) {
        const QString a = q.value(0).toString(), b = q.value(1).toString();
        // Only the sign of the result has a meaning, so it is compared with zero and never with -1
        // or 1.
        const int want = collator.compare(a, b);
        EXPECT_EQ(q.value(2).toBool(), want < 0) << a.toStdString() << " | " << b.toStdString();
        EXPECT_EQ(q.value(3).toBool(), want == 0) << a.toStdString() << " | " << b.toStdString();
        ++pairs;
    }
    // 20 texts give 400 pairs. Without this count, a query that stopped early would pass with few
    // comparisons or none.
    EXPECT_EQ(pairs, texts.size() * texts.size());
}

// More distinct texts than the collation keeps keys for still sort in the
// collator's order.
TEST_F(DbDefTest, HebrewCollationSortsManyDistinctTexts) {
    ASSERT_TRUE(AddTable(file, QStringLiteral("TBn"), QStringLiteral("n"), dbText, 50));
    // The test reaches its case only while the number of distinct texts stays above the number of
    // keys the collation keeps, so raise this if that limit grows.
    constexpr int kTexts = 60000;
    Conn c(file);
    // One transaction for all the inserts; otherwise each row would be committed to disk by itself
    // and the test would be very slow.
    Exec(c.db(), QStringLiteral("BEGIN"));
    QSqlQuery ins(c.db());
    ASSERT_TRUE(ins.prepare(QStringLiteral("INSERT INTO TBn (n) VALUES (?)")));
    const QString letters = QStringLiteral("אבגדהוזחטיכךלמםנןסעפףצץקרשתaZ ");
    for (int i = 0; i < kTexts; ++i) {
        QString t;
        // Unsigned multiplication wraps around, which scatters the texts yet gives the same ones
        // on every run. For i = 0 all four picks are index 0; for i = 1 they are indexes 1, 17, 15
        // and 27, and the digit 1 follows.
        for (unsigned v = unsigned(i) * 2654435761u, k = 0; k < 4; ++k, v /= 29)
            t += letters[int(v % unsigned(letters.size()))];
        ins.addBindValue(t + QString::number(i % 97));
        ASSERT_TRUE(ins.exec());
    }
    Exec(c.db(), QStringLiteral("COMMIT"));
    const QStringList sorted =
        Rows(c.db(), QStringLiteral("SELECT n FROM TBn ORDER BY n COLLATE HEBREW"));
    // Fatal, because a failed or short read would leave the loop below little or nothing to check.
    ASSERT_EQ(sorted.size(), kTexts);
    const QCollator collator(QLocale(QLocale::Hebrew, QLocale::Israel));
    // Neighbours are enough, since the collator's order is transitive. Equal neighbours are
    // allowed because texts may repeat, and the first wrong pair ends the test instead of printing
    // thousands.
    for (int i = 1; i < sorted.size(); ++i)
        ASSERT_LE(collator.compare(sorted[i - 1], sorted[i]), 0)
            << i << ": " << sorted[i - 1].toStdString() << " | " << sorted[i].toStdString();
}

// A field with an index of its own is dropped together with the index.
TEST_F(DbDefTest, DelFldDropsAFieldThatHasAnIndex) {
    ASSERT_TRUE(AddTable(file, QStringLiteral("TBx"), QStringLiteral("ID"), dbInteger, 0));
    ASSERT_TRUE(AddField(file, QStringLiteral("TBx"), QStringLiteral("IDחבר"), dbInteger, 0));
    {
        Conn c(file);
        Exec(c.db(), QStringLiteral("CREATE INDEX ix_member ON TBx (IDחבר)"));
        Exec(c.db(), QStringLiteral("CREATE INDEX ix_id ON TBx (ID)"));
    }
    // SQLite refuses to drop a column that an index still uses, so DelFld has to remove ix_member
    // first. The capitals of the Latin part differ from the declaration, so the index must be
    // found by the column itself and not by the spelling given.
    EXPECT_TRUE(DelFld(file, QStringLiteral("TBx"), QStringLiteral("idחבר")));
    Conn c(file);
    EXPECT_EQ(FieldNames(c.db(), QStringLiteral("TBx")), QStringList{QStringLiteral("ID")});
    // The index on the other column must survive. group_concat puts all index names in one row, so
    // a leftover ix_member would show up beside ix_id.
    EXPECT_EQ(One(c.db(), QStringLiteral("SELECT group_concat(name) FROM sqlite_master "
                                         "WHERE type = 'index'")),
              QStringLiteral("ix_id"));
}
