// Reading rules of the dynamic value: text form, leading number, dates,
// rounding and the fixed formats.
#include "common/value.h"
#include "common/vbvalue.h"
#include "platform/regional.h"

#include <gtest/gtest.h>

using namespace tovel;

namespace {

// A text and the number Val is to read from its start; 0 stands for a text with no leading number.
struct ValCase {
    const char* text;
    double expected;
};

// Blanks, tabs and line feeds are skipped even inside a number, so "1 000" gives 1000 and "- 7"
// gives -7. Reading stops at the first character that does not fit: "1.2.3" gives 1.2 and "1,234"
// gives 1. D serves as an exponent mark like E, and an exponent without digits is dropped, so
// "1e+" gives 1. &H reads hexadecimal and &O octal: "&O17" is 8 + 7 = 15, while "&O8" has no octal
// digit and gives 0.
TEST(Val, ReadsTheLeadingNumber) {
    const ValCase cases[] = {
        {"12abc", 12},  {"abc", 0},        {"3.5kg", 3.5},   {" 12", 12},   {"1 000", 1000},
        {"\t1\n2", 12}, {"", 0},           {"-4.25", -4.25}, {"+7", 7},     {"- 7", -7},
        {"--7", 0},     {".5", 0.5},       {"1.2.3", 1.2},   {"1e3", 1000}, {"1D2x", 100},
        {"2E-1", 0.2},  {"1e", 1},         {"1e+", 1},       {"&HFF", 255}, {"&hff", 255},
        {"&H1G", 1},    {"&O17", 15},      {"&O8", 0},       {"&H", 0},     {"&", 0},
        {"1,234", 1},   {"04/09/1954", 4}, {"0x10", 0},      {"٣", 0}, // a non-Latin digit is no
                                                                       // digit
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(VbText, GivesTheTextFormOfEachKind) {
    EXPECT_EQ(VbText(EmptyValue()), "");
    EXPECT_EQ(VbText(NullValue()), "");
    EXPECT_EQ(VbText(QVariant(true)), "True");
    EXPECT_EQ(VbText(QVariant(false)), "False");
    EXPECT_EQ(VbText(QVariant(3.5)), "3.5");
    // The double sum is slightly above 0.3; the text form uses too few digits to show it.
    EXPECT_EQ(VbText(QVariant(0.1 + 0.2)), "0.3");
    EXPECT_EQ(VbText(QVariant(1e20)), "1E+20");
    EXPECT_EQ(VbText(QVariant(qlonglong(-42))), "-42");
    EXPECT_EQ(VbText(QVariant(QStringLiteral("x y"))), "x y");
    EXPECT_EQ(VbText(DateValue(QDate(2024, 3, 5))), "05/03/2024");
    // The time is written, with seconds, when it is not midnight; the date above has none and
    // shows the day alone.
    EXPECT_EQ(VbText(DateValue(QDate(2024, 3, 5), QTime(14, 30))), "05/03/2024 14:30:00");
}

TEST(VbText, DatesFollowTheRunsShortDateFormat) {
    QString saved;
    ASSERT_TRUE(GetLocale(LOCALE_SSHORTDATE, saved));
    EXPECT_EQ(saved, "dd/MM/yyyy");
    SetLocale(LOCALE_SSHORTDATE, QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(VbText(DateValue(QDate(2024, 3, 5))), "2024-03-05");
    // The format is shared by the whole run, so it is put back for other tests that expect
    // day-first dates. The checks in between are EXPECTs, which do not leave the test before this
    // line.
    SetLocale(LOCALE_SSHORTDATE, saved);
    EXPECT_EQ(VbText(DateValue(QDate(2024, 3, 5))), "05/03/2024");
}

// A text, whether it is a date, and the date and time it stands for; the last two are left empty
// where isDate is false, as they are not compared then.
struct DateCase {
    const char* text;
    bool isDate;
    QDate date;
    QTime time;
};

// Day comes first unless the text opens with a four-digit year. Both separators must be the same,
// so "05/03-2024" is refused, and an impossible hour refuses the whole text, not just its time.
// Two-digit years fall in either century: 24 is 2024 and 54 is 1954.
TEST(IsDate, ReadsTextDayFirst) {
    const DateCase cases[] = {
        {"04/09/1954", true, QDate(1954, 9, 4), QTime(0, 0)},
        {"4/9/1954", true, QDate(1954, 9, 4), QTime(0, 0)},
        {"29/02/2024", true, QDate(2024, 2, 29), QTime(0, 0)},
        {"31/02/2024", false, {}, {}},
        {"29/02/2023", false, {}, {}},
        {"13/13/2024", false, {}, {}},
        {"00/01/2024", false, {}, {}},
        {"__/__/____", false, {}, {}},
        {"", false, {}, {}},
        {"   ", false, {}, {}},
        {"היום", false, {}, {}},
        {"05-03-2024", true, QDate(2024, 3, 5), QTime(0, 0)},
        {"05.03.2024", true, QDate(2024, 3, 5), QTime(0, 0)},
        {"05/03-2024", false, {}, {}},
        {"05/03/24", true, QDate(2024, 3, 5), QTime(0, 0)},
        {"05/03/54", true, QDate(1954, 3, 5), QTime(0, 0)},
        {"05/03/2024 14:30", true, QDate(2024, 3, 5), QTime(14, 30)},
        {"05/03/2024 25:30", false, {}, {}},
        {" 05/03/2024 ", true, QDate(2024, 3, 5), QTime(0, 0)},
        {"2024-03-05", true, QDate(2024, 3, 5), QTime(0, 0)},
        {"2024-03-05 08:15:20", true, QDate(2024, 3, 5), QTime(8, 15, 20)},
        {"2024-03-05T08:15:20.000Z", true, QDate(2024, 3, 5), QTime(8, 15, 20)},
        {"2024-02-30", false, {}, {}},
        {"05/03", false, {}, {}},
        {"5 March 2024", false, {}, {}},
    };
    for (const auto& c : cases) {
        const QVariant v(QString::fromUtf8(c.text));
        EXPECT_EQ(IsDate(v), c.isDate) << c.text;
        const auto dt = DateOf(v);
        if (c.isDate && dt) {
            EXPECT_EQ(dt->date(), c.date) << c.text;
            EXPECT_EQ(dt->time(), c.time) << c.text;
        }
    }
}

// A value's kind decides before its content: a plain number or a boolean is no date, and a QDate
// must also be valid.
TEST(IsDate, OnlyDatesAndDateTextsAreDates) {
    EXPECT_TRUE(IsDate(DateValue(QDate(2024, 1, 1))));
    EXPECT_TRUE(IsDate(QVariant(QDate(2024, 1, 1))));
    EXPECT_FALSE(IsDate(QVariant(QDate())));
    EXPECT_FALSE(IsDate(EmptyValue()));
    EXPECT_FALSE(IsDate(NullValue()));
    EXPECT_FALSE(IsDate(QVariant(45000)));
    EXPECT_FALSE(IsDate(QVariant(true)));
}

// A half is judged on the decimal as written, not on its binary value: 2.675 lies just below the
// half in binary, yet goes to the even 2.68, and 1.005 goes to 1.00. FormatNumber below differs,
// taking halves away from zero: 0.125 is 0.12 here and 0.13 there.
TEST(VbRound, HalvesGoToTheEvenDigit) {
    const struct {
        double value;
        int decimals;
        double expected;
    } cases[] = {{2.5, 0, 2},   {3.5, 0, 4},      {-2.5, 0, -2},
                 {2.51, 0, 3},  {0.125, 2, 0.12}, {0.135, 2, 0.14},
                 {1.005, 2, 1}, {2.675, 2, 2.68}, {1234.5678, 2, 1234.57},
                 {0, 2, 0},     {9.995, 2, 10}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(VbRound(c.value, c.decimals), c.expected) << c.value << " " << c.decimals;
}

TEST(FormatDate, FollowsThePatternsInUse) {
    // Day, month, hour, minute and second all differ, so a mix-up shows. The letters mm mean the
    // month, but the minutes after hh: yyyymmddhhmmss gives 03 for the first pair and 08 for the
    // second.
    const QDateTime t(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC);
    EXPECT_EQ(FormatDate(t, "dd/mm/yyyy"), "05/03/2024");
    EXPECT_EQ(FormatDate(t, "dd-mm-yyyy"), "05-03-2024");
    EXPECT_EQ(FormatDate(t, "dd/mm"), "05/03");
    EXPECT_EQ(FormatDate(t, "hh:mm"), "07:08");
    EXPECT_EQ(FormatDate(t, "yyyymmddhhmmss"), "20240305070809");
    EXPECT_EQ(FormatDate(t, "dd-mm-yyyy   hh:mm"), "05-03-2024   07:08");
    EXPECT_EQ(FormatDate(t, "d/m/yy"), "5/3/24");
}

// Zeros set a least width and never cut digits: 7 under "0000" is 0007, but 1234567 stays whole.
// Semicolons part the patterns for positive, negative and zero values; the negative one supplies
// its own sign, so -5 becomes (5). A # shows nothing for a zero, so 0.4 under "#" is empty, and a
// value that rounds to zero loses its minus.
TEST(FormatNumber, FollowsThePatternsInUse) {
    const struct {
        double value;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {1234567.5, "#,##0", "1,234,568"},
        {0, "#,##0", "0"},
        {-1234, "#,##0", "-1,234"},
        {999.5, "#,##0", "1,000"},
        {7, "0000", "0007"},
        {123456, "000000", "123456"},
        {1234567, "0000", "1234567"},
        {5, "(#,##0)", "(5)"},
        {-5, "#,##0;(#,##0)", "(5)"},
        {5, "#,##0;(#,##0)", "5"},
        {1234.5, "#,##0.00", "1,234.50"},
        {0.125, "0.00", "0.13"},
        {2.675, "0.00", "2.68"},
        {-0.004, "0.00", "0.00"},
        {0, "#,##0;(#,##0);\"אפס\"", "אפס"},
        {12.5, "#,##0.00 $", "12.50 $"},
        {3.1, "0.0#", "3.1"},
        {3.14159, "0.0#", "3.14"},
        {0.5, "#", "1"},
        {0.4, "#", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value, QString::fromUtf8(c.pattern)),
                  QString::fromUtf8(c.expected))
            << c.value << " " << c.pattern;
}

TEST(VbTrim, TrimsBlanksOnly) {
    EXPECT_EQ(VbTrim("  a b  "), "a b");
    // Tabs stay, unlike in Val, which skips them.
    EXPECT_EQ(VbTrim("\ta\t"), "\ta\t");
    EXPECT_EQ(VbTrim("   "), "");
}

} // namespace
