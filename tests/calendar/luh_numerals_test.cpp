// Hebrew numerals: writing numbers in letters and reading them back.
#include <gtest/gtest.h>

#include <stdexcept>

#include "calendar/luh.h"

using tovel::LUH;

namespace {

// Checks geTrgom, which writes a number in Hebrew letters, and Valst, which sums such letters
// back, first against fixed tables and then against each other. Numbers outside 1 to 110999 are
// written as an empty text. The last test takes that whole range through both, so a change to one
// must suit the other.
TEST(LuhNumerals, WritesLettersWithoutGershayim) {
    const struct {
        long n;
        const char* text;
    } cases[] = {
        {1, "א"},      {15, "טו"},       {16, "טז"},           {115, "קטו"},  {5015, "ה'טו"},
        {20, "כ"},     {30, "ל"},        {25, "כה"},           {120, "קך"},   {780, "תשף"},
        {790, "תשץ"},  {720, "תשך"},     {5020, "ה'ך"},        {400, "ת"},    {500, "תק"},
        {900, "תתק"},  {999, "תתקצט"},   {1000, "א'"},         {5000, "ה'"},  {5768, "ה'תשסח"},
        {768, "תשסח"}, {5785, "ה'תשפה"}, {110999, "קי'תתקצט"}, {111000, ""},  {500000, ""},
        {0, ""},       {-5, ""},         {1020, "א'ך"},        {20000, "כ'"}, {120000, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LUH::geTrgom(c.n), c.text) << c.n;
}

TEST(LuhNumerals, RoundsTheArgumentAndReadsNumericTexts) {
    EXPECT_EQ(LUH::geTrgom(14.6), "טו");
    EXPECT_EQ(LUH::geTrgom(2.5), "ב"); // halves to even
    EXPECT_EQ(LUH::geTrgom(3.5), "ד");
    EXPECT_EQ(LUH::geTrgom("5785"), "ה'תשפה");
    EXPECT_THROW(LUH::geTrgom("abc"), std::invalid_argument);
}

// The part before the first apostrophe counts as thousands: 110 * 1000 + 999 = 110999, and a
// second apostrophe changes nothing. Final letters count as their plain forms: 20 + 40 + 50 + 80 +
// 90 = 280.
TEST(LuhNumerals, ReadsLettersSkippingEverythingElse) {
    const struct {
        const char* text;
        long long value;
    } cases[] = {
        {"ה'תשסח", 5768}, {"תשסח", 768}, {"תשס\"ח", 768}, {"תש\"ח", 708}, {"ה' תשסח", 5768},
        {"א'ב'", 1002},   {"", 0},       {"abc 12", 0},   {"ךםןףץ", 280}, {"קי'תתקצט", 110999},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LUH::Valst(c.text), c.value) << c.text;
}

TEST(LuhNumerals, EveryNumberRoundTrips) {
    for (long n = 1; n <= 110999; ++n)
        ASSERT_EQ(LUH::Valst(LUH::geTrgom(n)), n) << n;
}

} // namespace
