// Amounts typed with commas, points and blanks, as the money line, expense,
// fee and settings windows must read them: a comma only before a group of
// three digits, no blank inside the number, no more digits than are stored
// exactly.
#pragma once
#include "finance/amount.h"

namespace financetest {

struct CommaCase {
    const char* typed;
    tovel::finance::AmountError error; // refused with its message, nothing stored
    double value;                      // the amount stored otherwise
    const char* shown;                 // the amount in the money format (two decimals, ₪)
    bool refused() const { return error != tovel::finance::AmountError::None; }
};

using Refused = tovel::finance::AmountError;
inline constexpr CommaCase kCommaCases[] = {
    {"12,50", Refused::MisplacedComma, 0, ""},
    {"1,250", Refused::None, 1250, "1,250.00 ₪"},
    {"1,250.50", Refused::None, 1250.5, "1,250.50 ₪"},
    {"12,5", Refused::MisplacedComma, 0, ""},
    {"1,25,0", Refused::MisplacedComma, 0, ""},
    {"12.50", Refused::None, 12.5, "12.50 ₪"},
    {"1,234,567.25", Refused::None, 1234567.25, "1,234,567.25 ₪"},
    {",250", Refused::MisplacedComma, 0, ""},
    {"1,2500", Refused::MisplacedComma, 0, ""},
    {"12.5,0", Refused::MisplacedComma, 0, ""},
    // A blank is no separator: "12 50" is neither 1250 nor 12.50.
    {"12 50", Refused::BlankInside, 0, ""},
    {"1 250.50", Refused::BlankInside, 0, ""},
    {"1e400", Refused::NotANumber, 0, ""},
    {"99999999999999999", Refused::TooLarge, 0, ""},
};

// The message a refused amount gives in a Hebrew window of two decimals.
inline QString CommaMessage(const CommaCase& c) {
    return tovel::finance::AmountErrorText(c.error, 2, false);
}

} // namespace financetest
