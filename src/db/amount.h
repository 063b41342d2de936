// Amounts of money as the entry windows read and show them.
//
// A window shows an amount through the run's money format (MoneyFrmt: digits
// grouped by ",", the decimals of the settings, then the currency text). What
// the user types is read straight into a double: a "," may stand only before
// a group of exactly three digits of the whole part ("1,250", never "12,50",
// which a decimal comma would make a hundred times larger) and is dropped,
// blanks may stand only before and after the number, the currency text of
// the format may stand before or after the number, and the rest must be one
// plain number ("12", "-7.5", ".25") with no more decimals than the format
// shows (trailing zeros do not count) and no more digits than a stored
// amount keeps exactly. Anything else ("12 50", "1e400") is refused with a
// reason, so a mistyped amount is never stored as a part of what was typed.
// An empty text reads 0.
//
// The money line, expense, fee and tariff windows and the settings' aliyah
// gift share these routines.
#pragma once
#include <QString>

namespace tovel {

// The parts of a money format that reading needs.
struct MoneyFormat {
    int decimals = 0; // zeros after the decimal point
    QString symbol;   // currency text as the format writes it ("" for none)
    QString shown;    // currency text as a formatted amount shows it
};

// The parts of a money format text such as "#,##0.00 ₪".
MoneyFormat MoneyFormatOf(const QString& format);
// The parts of the run's money format (MoneyFrmt()).
MoneyFormat CurrentMoneyFormat();

// The amount in the run's money format.
QString FormatAmount(double value);

enum class AmountError {
    None,
    NotANumber,      // letters or signs that make no number ("12א", "1.2.3")
    TooManyDecimals, // more decimals than the format shows
    MisplacedComma,  // a "," that does not stand before three digits ("12,50", "1,25,0")
    BlankInside,     // a blank inside the number ("12 50"), which makes no one amount
    TooLarge,        // more digits than a stored amount keeps exactly
};

// The most digits an amount has, its decimals included: a stored amount
// keeps fifteen exactly, so what was typed is what is stored.
inline constexpr int kAmountDigits = 15;

struct AmountRead {
    double value = 0;
    AmountError error = AmountError::None;
    bool ok() const { return error == AmountError::None; }
};

AmountRead ReadAmount(const QString& text, const MoneyFormat& format);
// Reads by the run's money format.
AmountRead ReadAmount(const QString& text);

// The message for a refused amount, in Hebrew or in English.
QString AmountErrorText(AmountError error, int decimals, bool english);

} // namespace tovel
