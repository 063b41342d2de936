// Reading typed amounts: straight to a double, commas and the currency text
// allowed, no more decimals than the money format shows, anything else
// refused.
#include "finance/amount.h"

#include <gtest/gtest.h>

using namespace tovel::finance;

namespace {

// One row of the table: the text as typed, in UTF-8, and what reading it must give. The value
// counts only when the error is None; the 0 in refused rows is a filler that is not compared.
struct AmountCase {
    const char* text;
    double value;
    AmountError error;
};

class ReadAmountTable : public ::testing::TestWithParam<AmountCase> {};

// The value is compared exactly, not within a tolerance: "0.10" must give the very double that the
// literal 0.1 gives, so a reader that gathers rounding errors on the way would fail here.
TEST_P(ReadAmountTable, ReadsAtTwoDecimalsWithShekelSign) {
    const MoneyFormat f = MoneyFormatOf(QStringLiteral("#,##0.00 ₪"));
    const AmountCase c = GetParam();
    const AmountRead r = ReadAmount(QString::fromUtf8(c.text), f);
    EXPECT_EQ(r.error, c.error) << c.text;
    if (c.error == AmountError::None) {
        EXPECT_EQ(r.value, c.value) << c.text;
    }
}

// Zeros at the end do not count as decimals: "12.340" passes and "12.345" does not. Where two
// rules are broken the row fixes which is reported: "1 , 250" is a blank, not a comma, and "12 א"
// is not a number, not a blank. Thirteen digits before the point are the limit, leading zeros not
// counted, so 9,999,999,999,999.99 passes and 10,000,000,000,000 is too large. The last row
// exceeds the range of a double and must still be refused as too large, not read as infinity.
INSTANTIATE_TEST_SUITE_P(
    Amounts, ReadAmountTable,
    ::testing::Values(
        AmountCase{"1,234.50", 1234.5, AmountError::None},
        AmountCase{"0.10", 0.1, AmountError::None},
        AmountCase{"99,999,999.99", 99999999.99, AmountError::None},
        AmountCase{"1,234.50 ₪", 1234.5, AmountError::None},
        AmountCase{"₪ 12", 12, AmountError::None}, AmountCase{"  7  ", 7, AmountError::None},
        AmountCase{"-50", -50, AmountError::None}, AmountCase{".25", 0.25, AmountError::None},
        AmountCase{"12.340", 12.34, AmountError::None}, AmountCase{"", 0, AmountError::None},
        AmountCase{"0.00 ₪", 0, AmountError::None}, AmountCase{"12א", 0, AmountError::NotANumber},
        AmountCase{"א12", 0, AmountError::NotANumber},
        AmountCase{"1.2.3", 0, AmountError::NotANumber},
        AmountCase{"12$", 0, AmountError::NotANumber},
        AmountCase{"1e5", 0, AmountError::NotANumber},
        AmountCase{"12.345", 0, AmountError::TooManyDecimals},
        AmountCase{"0.001", 0, AmountError::TooManyDecimals},
        AmountCase{"12,50 ₪", 0, AmountError::MisplacedComma},
        AmountCase{"₪ 1,250", 1250, AmountError::None},
        AmountCase{"-1,250.5", -1250.5, AmountError::None},
        AmountCase{"1,,250", 0, AmountError::MisplacedComma},
        AmountCase{"1,250,", 0, AmountError::MisplacedComma},
        AmountCase{"1 , 250", 0, AmountError::BlankInside},
        AmountCase{"12 50", 0, AmountError::BlankInside},
        AmountCase{"12 50 ₪", 0, AmountError::BlankInside},
        AmountCase{"- 50", 0, AmountError::BlankInside},
        AmountCase{"12\t50", 0, AmountError::BlankInside},
        AmountCase{"12 א", 0, AmountError::NotANumber},
        AmountCase{"1e400", 0, AmountError::NotANumber},
        AmountCase{"9,999,999,999,999.99", 9999999999999.99, AmountError::None},
        AmountCase{"10,000,000,000,000", 0, AmountError::TooLarge},
        AmountCase{"0000000000000000012.5", 12.5, AmountError::None},
        AmountCase{"1000000000000000000000000000000000000000000000000000000000000000000000000000"
                   "0000000000000000000000000000000000000000000000000000000000000000000000000000"
                   "0000000000000000000000000000000000000000000000000000000000000000000000000000"
                   "0000000000000000000000000000000000000000000000000000000000000000000000000000"
                   "0000000000000000000000000000000000000000000000000000000000000000000000000000"
                   "00000000000000000000",
                   0, AmountError::TooLarge}));

// The format's pattern decides how many decimals an amount may have, so the same typed text can
// pass under one format and be refused under another.
TEST(MoneyFormatOf, DecimalsAndCurrencyText) {
    const MoneyFormat two = MoneyFormatOf(QStringLiteral("#,##0.00 ₪"));
    EXPECT_EQ(two.decimals, 2);
    EXPECT_EQ(two.symbol, QStringLiteral("₪"));
    EXPECT_EQ(two.shown, QStringLiteral("₪"));
    const MoneyFormat none = MoneyFormatOf(QStringLiteral("#,##0"));
    EXPECT_EQ(none.decimals, 0);
    EXPECT_TRUE(none.symbol.isEmpty());
    EXPECT_EQ(ReadAmount(QStringLiteral("1,234"), none).value, 1234);
    EXPECT_EQ(ReadAmount(QStringLiteral("12.5"), none).error, AmountError::TooManyDecimals);
    // A fraction of zeros adds nothing to the amount, so "12.0" passes even where no decimals are
    // allowed, while "12.5" above is refused.
    EXPECT_EQ(ReadAmount(QStringLiteral("12.0"), none).value, 12);
    // Without decimals a decimal comma is refused as well, not read as 1250.
    EXPECT_EQ(ReadAmount(QStringLiteral("12,50"), none).error, AmountError::MisplacedComma);
}

// The second argument is the format's number of decimals and the third chooses English when true.
// The checks look for the telling part of each message, so the rest of the wording may change
// freely.
TEST(AmountErrorText, NamesTheLimitInBothLanguages) {
    // The rule a refused amount breaks is said, in the window's language.
    EXPECT_TRUE(AmountErrorText(AmountError::BlankInside, 2, false).contains("רווח"));
    EXPECT_TRUE(AmountErrorText(AmountError::BlankInside, 2, true).contains("no blanks"));
    // The limit named depends on the decimals: 13 digits before the point with two decimals, 15
    // with none. Both come to 15 digits in all, which is as many as a double is sure to keep.
    EXPECT_TRUE(AmountErrorText(AmountError::TooLarge, 2, false).contains("13"));
    EXPECT_TRUE(AmountErrorText(AmountError::TooLarge, 0, true).contains("at most 15 digits"));
    EXPECT_TRUE(AmountErrorText(AmountError::TooManyDecimals, 2, false).contains("2"));
    EXPECT_TRUE(AmountErrorText(AmountError::TooManyDecimals, 2, true).contains("at most 2"));
    EXPECT_FALSE(AmountErrorText(AmountError::NotANumber, 2, false).isEmpty());
    // No error gives an empty text, so emptiness can stand for an accepted amount.
    EXPECT_TRUE(AmountErrorText(AmountError::None, 2, false).isEmpty());
    // The comma message shows how to type the amount, with a point only
    // where the format has decimals.
    EXPECT_TRUE(AmountErrorText(AmountError::MisplacedComma, 2, false).contains("12.50"));
    EXPECT_TRUE(AmountErrorText(AmountError::MisplacedComma, 2, true).contains("12.50"));
    EXPECT_TRUE(AmountErrorText(AmountError::MisplacedComma, 0, true).contains("1,250"));
    // An example with a point would itself be refused as TooManyDecimals under a format without
    // decimals, so it must not be offered here.
    EXPECT_FALSE(AmountErrorText(AmountError::MisplacedComma, 0, false).contains("12.50"));
}

} // namespace
