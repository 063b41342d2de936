// The shared value, date and text routines.
#include "calendar/today.h"
#include "common/global.h"
#include "common/value.h"
#include "common/vbvalue.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace tovel;

namespace {

// Holds today at 17 June 2025, so that expected texts don't depend on the clock. The override
// outlives a single test, so TearDown has to clear it or later tests would run on the fixed date.
class FixedToday : public ::testing::Test {
protected:
    void SetUp() override { setTodayOverride(CivilDate{2025, 6, 17}); }
    void TearDown() override { setTodayOverride(std::nullopt); }
};

TEST(NoNull, NullBecomesEmptyAndAllElseStays) {
    // Null and Empty are two different values here; NoNull folds the first into the second.
    EXPECT_TRUE(IsEmptyValue(NoNull(NullValue())));
    EXPECT_TRUE(IsEmptyValue(NoNull(EmptyValue())));
    // Zero, false and empty strings, even a null QString, are real values and must not be mistaken
    // for Empty.
    const QVariant kept[] = {QVariant(0),     QVariant(QString()), QVariant(QStringLiteral("")),
                             QVariant(false), QVariant(2.5),       DateValue(QDate(2024, 1, 2))};
    for (const QVariant& v : kept) {
        const QVariant r = NoNull(v);
        EXPECT_FALSE(IsEmptyValue(r)) << v.typeName();
        EXPECT_EQ(r, v) << v.typeName();
        // QVariant can call values of different numeric types equal, so the type is compared
        // separately.
        EXPECT_EQ(r.typeId(), v.typeId());
    }
}

TEST(NoNull, ReadsQueryFieldsSafely) {
    {
        // The inner block makes the query and the database handle go away before removeDatabase
        // below; Qt warns of a connection still in use otherwise. The data lives in memory and
        // ends with the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "nonull_test");
        db.setDatabaseName(":memory:");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE t (a INTEGER, b TEXT)"));
        // One NULL field and one text that only begins with a number, for the two readers below.
        ASSERT_TRUE(q.exec("INSERT INTO t VALUES (NULL, '3.5kg')"));
        ASSERT_TRUE(q.exec("SELECT a, b FROM t"));
        // Before the first row: no current row.
        EXPECT_TRUE(IsEmptyValue(NoNull(q, "b")));
        ASSERT_TRUE(q.next());
        EXPECT_TRUE(IsEmptyValue(NoNull(q, "a")));
        EXPECT_EQ(NoNull(q, "b").toString(), "3.5kg");
        // A column the query doesn't have reads as Empty, just like a NULL field or a query that
        // stands on no row.
        EXPECT_TRUE(IsEmptyValue(NoNull(q, "missing")));
        EXPECT_DOUBLE_EQ(ValNoNull(q, "b"), 3.5);
        EXPECT_DOUBLE_EQ(ValNoNull(q, "a"), 0);
        EXPECT_FALSE(q.next());
        EXPECT_TRUE(IsEmptyValue(NoNull(q, "b"))); // past the last row
    }
    QSqlDatabase::removeDatabase("nonull_test");
}

// The column is TEXT, so the date goes through a string on its way. IsDate and DateOf must
// understand the form in which the driver stored it, with the time of day intact.
TEST(DateValue, ComesBackAsTheSameDateFromTheDataFile) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "datevalue_test");
        db.setDatabaseName(":memory:");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE t (d TEXT)"));
        ASSERT_TRUE(q.prepare("INSERT INTO t VALUES (?)"));
        q.addBindValue(DateValue(QDate(2024, 3, 5), QTime(14, 30)));
        ASSERT_TRUE(q.exec());
        ASSERT_TRUE(q.exec("SELECT d FROM t"));
        ASSERT_TRUE(q.next());
        QVariant v = NoNull(q, "d");
        ASSERT_TRUE(IsDate(v)) << v.toString().toStdString();
        EXPECT_EQ(DateOf(v)->date(), QDate(2024, 3, 5));
        EXPECT_EQ(DateOf(v)->time(), QTime(14, 30));
        EXPECT_EQ(FrmtDat(v), "05/03/2024");
    }
    QSqlDatabase::removeDatabase("datevalue_test");
}

// Text gives the number it begins with: blanks are passed over, so "1 000" is 1000, and reading
// stops at the first character that doesn't fit, so "12abc" is 12. Text without a leading number
// gives 0, and so does true. A date gives its day of the month: 25 March 2024 at 10:00 is 25.
TEST(ValNoNull, ReadsEveryKindOfValue) {
    const struct {
        QVariant value;
        double expected;
    } cases[] = {
        {NullValue(), 0},
        {EmptyValue(), 0},
        {QVariant(QStringLiteral("")), 0},
        {QVariant(QStringLiteral("abc")), 0},
        {QVariant(true), 0},
        {QVariant(false), 0},
        {QVariant(QStringLiteral("3.5kg")), 3.5},
        {QVariant(QStringLiteral(" 12")), 12},
        {QVariant(QStringLiteral("12abc")), 12},
        {QVariant(QStringLiteral("1 000")), 1000},
        {QVariant(7), 7},
        {QVariant(-2.25), -2.25},
        {QVariant(qlonglong(40000)), 40000},
        {DateValue(QDate(2024, 3, 5)), 5},
        {DateValue(QDate(2024, 3, 25), QTime(10, 0)), 25},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ValNoNull(c.value), c.expected) << VbText(c.value).toStdString();
}

// FrmtDat may write to its argument: what is no date is replaced by today, so the caller's
// variable holds a real date afterwards.
TEST_F(FixedToday, FrmtDatFormatsDatesAndTurnsNonDatesIntoToday) {
    QVariant d = DateValue(QDate(2024, 3, 5), QTime(14, 30));
    EXPECT_EQ(FrmtDat(d), "05/03/2024");
    // The text shows only the day, but the argument keeps its 14:30.
    EXPECT_EQ(d, DateValue(QDate(2024, 3, 5), QTime(14, 30))); // a date stays as it is

    QVariant text(QStringLiteral("04/09/1954"));
    EXPECT_EQ(FrmtDat(text), "04/09/1954");
    // A text that reads as a date is not turned into a date value, unlike in the month and year
    // functions below.
    EXPECT_EQ(text.toString(), "04/09/1954");

    // A well-formed day that doesn't exist, an unfilled mask and a plain number such as 45000 all
    // count as no date.
    const QVariant notDates[] = {QVariant(QStringLiteral("היום")),
                                 QVariant(QStringLiteral("31/02/2024")),
                                 QVariant(QStringLiteral("__/__/____")),
                                 QVariant(QStringLiteral("")),
                                 NullValue(),
                                 EmptyValue(),
                                 QVariant(45000),
                                 QVariant(true)};
    // Taken by value, since FrmtDat overwrites it.
    for (QVariant v : notDates) {
        EXPECT_EQ(FrmtDat(v), "17/06/2025");
        ASSERT_TRUE(IsDate(v));
        EXPECT_EQ(DateOf(v)->date(), QDate(2025, 6, 17));
        // The date put in is today at midnight, with no time of day.
        EXPECT_EQ(DateOf(v)->time(), QTime(0, 0));
    }
    EXPECT_EQ(FrmtDat(QVariant(QStringLiteral("היום"))), "17/06/2025");
}

using BoundFn = QVariant (*)(QVariant&);

// `result` is what the function returns; `after` is what it leaves in the variable passed to it.
struct BoundCase {
    const char* name;
    BoundFn fn;
    QDate given;
    QDate result;
    QDate after;
};

// LastDayMon leaves its argument on the first of the next month: 15 February 2024 returns the 29th
// and becomes 1 March. LastDayYear likewise leaves 1 January of the next year. FirstDayYear moves
// 31 August to 31 January while returning 1 January. A caller that still needs its date must pass
// a copy.
TEST(MonthAndYearBounds, MoveTheirArgumentAsDocumented) {
    const BoundCase cases[] = {
        {"FirstDayMon", FirstDayMon, QDate(2024, 2, 15), QDate(2024, 2, 1), QDate(2024, 2, 15)},
        {"LastDayMon", LastDayMon, QDate(2024, 1, 31), QDate(2024, 1, 31), QDate(2024, 2, 1)},
        {"LastDayMon", LastDayMon, QDate(2024, 2, 15), QDate(2024, 2, 29), QDate(2024, 3, 1)},
        {"LastDayMon", LastDayMon, QDate(2023, 2, 15), QDate(2023, 2, 28), QDate(2023, 3, 1)},
        {"LastDayMon", LastDayMon, QDate(2024, 12, 3), QDate(2024, 12, 31), QDate(2025, 1, 1)},
        {"FirstDayYear", FirstDayYear, QDate(2024, 8, 31), QDate(2024, 1, 1), QDate(2024, 1, 31)},
        {"LastDayYear", LastDayYear, QDate(2024, 2, 29), QDate(2024, 12, 31), QDate(2025, 1, 1)},
    };
    for (const auto& c : cases) {
        // An odd time of day shows that both the returned date and the changed argument keep it.
        QVariant v = DateValue(c.given, QTime(9, 45));
        const QVariant r = c.fn(v);
        ASSERT_TRUE(IsDate(r)) << c.name;
        EXPECT_EQ(DateOf(r)->date(), c.result) << c.name;
        EXPECT_EQ(DateOf(r)->time(), QTime(9, 45)) << c.name;
        EXPECT_EQ(DateOf(v)->date(), c.after) << c.name;
        EXPECT_EQ(DateOf(v)->time(), QTime(9, 45)) << c.name;
    }
}

TEST(MonthAndYearBounds, TextDatesComeBackAsDateValues) {
    QVariant v(QStringLiteral("15/02/2024"));
    const QVariant r = LastDayMon(v);
    // The moved date is written back as a date value, so the variable changes its type from text
    // to QDateTime.
    EXPECT_EQ(v.typeId(), QMetaType::QDateTime);
    EXPECT_EQ(DateOf(v)->date(), QDate(2024, 3, 1));
    EXPECT_EQ(DateOf(r)->date(), QDate(2024, 2, 29));

    QVariant first(QStringLiteral("15/02/2024"));
    FirstDayMon(first);
    EXPECT_EQ(first.toString(), "15/02/2024"); // FirstDayMon leaves its argument alone
}

// Unlike FrmtDat, these four never fall back on today: they return Empty and leave the argument as
// it was, Null included.
TEST(MonthAndYearBounds, NonDatesGiveEmptyAndStayUntouched) {
    const BoundFn fns[] = {FirstDayMon, LastDayMon, FirstDayYear, LastDayYear};
    for (BoundFn fn : fns) {
        QVariant empty(QStringLiteral(""));
        EXPECT_TRUE(IsEmptyValue(fn(empty)));
        EXPECT_EQ(empty, QVariant(QStringLiteral("")));
        QVariant null = NullValue();
        EXPECT_TRUE(IsEmptyValue(fn(null)));
        EXPECT_TRUE(IsNullValue(null));
        QVariant bad(QStringLiteral("31/02/2024"));
        EXPECT_TRUE(IsEmptyValue(fn(bad)));
        EXPECT_EQ(bad.toString(), "31/02/2024");
    }
}

// Hours come from the first two characters and minutes from the fourth and fifth, wherever the
// colon stands. "7:5" has no fourth character, so its minutes are 00, and "9.30" has only "0"
// there, giving 09:00. Each part is then held within 0 to 23 or 0 to 59: "-3:10" becomes 00:10.
TEST(FrmtTime, ClampsAndReadsFixedPositions) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"7:5", "07:00"},   {"25:70", "23:59"},    {"-3:10", "00:10"},
                 {"08:30", "08:30"}, {"", "00:00"},         {"ab:cd", "00:00"},
                 {"9.30", "09:00"},  {"23:59:59", "23:59"}, {"12:3x", "12:03"}};
    for (const auto& c : cases)
        EXPECT_EQ(FrmtTime(QVariant(QString::fromUtf8(c.in))).toString(), c.out) << c.in;
    // Null gives the boolean false rather than a text, so callers can't count on a string.
    const QVariant null = FrmtTime(NullValue());
    EXPECT_EQ(null.typeId(), QMetaType::Bool);
    EXPECT_FALSE(null.toBool());
}

// Counts from 1 to 9 are used up, leaving the variable at 0. With 10, 0 or a negative count
// nothing is returned and the variable keeps its value.
TEST(NewLines, CountsItsArgumentDown) {
    const struct {
        int count;
        int breaks;
        int after;
    } cases[] = {{3, 3, 0}, {1, 1, 0}, {9, 9, 0}, {10, 0, 10}, {0, 0, 0}, {-2, 0, -2}};
    for (const auto& c : cases) {
        int n = c.count;
        EXPECT_EQ(NewLines(n), QString("\r\n").repeated(c.breaks)) << c.count;
        EXPECT_EQ(n, c.after) << c.count;
    }
    EXPECT_EQ(NewLines(2), "\r\n\r\n"); // a temporary is accepted
}

// Items are numbered from 1 and blank ones take no number: "a**b* *c" holds a, b and c. An index
// of 0 or -1 asks for the count instead, and one past the last item gives Empty.
TEST(SplitItem, SkipsBlankItems) {
    const QString t = QStringLiteral("a**b* *c");
    EXPECT_EQ(SplitItem(t, 0, "*"), QVariant(3));
    EXPECT_EQ(SplitItem(t, -1, "*"), QVariant(3));
    EXPECT_EQ(SplitItem(t, 1, "*").toString(), "a");
    EXPECT_EQ(SplitItem(t, 2, "*").toString(), "b");
    EXPECT_EQ(SplitItem(t, 3, "*").toString(), "c");
    EXPECT_TRUE(IsEmptyValue(SplitItem(t, 4, "*")));
    EXPECT_EQ(SplitItem(" x *y", 1, "*").toString(), " x "); // untrimmed
    EXPECT_EQ(SplitItem("a~b~", 0, "~"), QVariant(2));
    EXPECT_EQ(SplitItem("one two  three", 3, " ").toString(), "three");
    EXPECT_EQ(SplitItem("AxBxC", 0, "X"), QVariant(1));      // exact, case-sensitive
    EXPECT_EQ(SplitItem("a*\tb", 2, "*").toString(), "\tb"); // a tab is not a blank
    EXPECT_EQ(SplitItem("*", 0, "*"), QVariant(0));
}

// Empty text differs at a negative index: -1 gives Empty, where other text gives its count. Index
// 0 still gives 0.
TEST(SplitItem, EmptyText) {
    EXPECT_EQ(SplitItem("", 0, "*"), QVariant(0));
    EXPECT_TRUE(IsEmptyValue(SplitItem("", 1, "*")));
    EXPECT_TRUE(IsEmptyValue(SplitItem("", -1, "*")));
}

// The shortened text is both returned and left in the variable passed in.
TEST(KillChr, RemovesEveryOccurrenceAndWritesBack) {
    QString word = QStringLiteral("צ'יפס");
    EXPECT_EQ(KillChr(word, "'"), "ציפס");
    EXPECT_EQ(word, "ציפס");
    QString amount = QStringLiteral("1,234,567");
    EXPECT_EQ(KillChr(amount, ","), "1234567");
    EXPECT_EQ(amount, "1234567");
    QString none = QStringLiteral("abc");
    EXPECT_EQ(KillChr(none, "'"), "abc");
    QString keep = QStringLiteral("abc");
    EXPECT_EQ(KillChr(keep, ""), "abc"); // an empty character removes nothing
    EXPECT_EQ(keep, "abc");
    EXPECT_EQ(KillChr(QStringLiteral("''''"), "'"), "");
}

TEST(LeftOf, CutsBeforeTheFirstMatchIgnoringCase) {
    EXPECT_EQ(LeftOf(QStringLiteral("Cohen David"), "DAVID").toString(), "Cohen ");
    EXPECT_EQ(LeftOf(QStringLiteral("Cohen David"), "Levi").toString(), "Cohen David");
    EXPECT_EQ(LeftOf(QStringLiteral("כהן*דוד"), "*").toString(), "כהן");
    // An empty search text counts as found at the very start, so nothing stands left of it; a text
    // that isn't found leaves the whole.
    EXPECT_EQ(LeftOf(QStringLiteral("abc"), "").toString(), "");
    EXPECT_EQ(LeftOf(QStringLiteral("abab"), "b").toString(), "a");
    EXPECT_TRUE(IsNullValue(LeftOf(NullValue(), "x")));
    EXPECT_EQ(LeftOf(EmptyValue(), "x").toString(), "");
}

// The order shows in "a ' b": blanks are collapsed while the apostrophe still parts them, and its
// removal then leaves two in a row. Double quotes stay.
TEST(CleanTxt, TrimsCollapsesThenRemovesApostrophes) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"  a   b  ", "a b"}, {"a ' b", "a  b"},
                 {"'a'", "a"},         {"", ""},
                 {"     ", ""},        {"דף  יומי: ב\"ק  ד'", "דף יומי: ב\"ק ד"}};
    for (const auto& c : cases) {
        QString t = QString::fromUtf8(c.in);
        EXPECT_EQ(CleanTxt(t), QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(t, QString::fromUtf8(c.out)) << c.in;
    }
}

// The name depends on the machine, so only its form can be checked: not empty, and no zero
// character carried along at its end.
TEST(CompName, GivesANameWithoutTerminator) {
    const QString name = CompName();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_FALSE(name.contains(QChar(0)));
}

} // namespace
