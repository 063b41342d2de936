// Amounts typed with commas and points, as the money line, expense and fee
// windows must read them: a comma only before a group of three digits.
#pragma once
#include "finance/amount.h"

namespace financetest {

struct CommaCase {
    const char* typed;
    bool refused;      // refused with the comma message, nothing stored
    double value;      // the amount stored otherwise
    const char* shown; // the amount in the money format (two decimals, ₪)
};

inline constexpr CommaCase kCommaCases[] = {
    {"12,50", true, 0, ""},
    {"1,250", false, 1250, "1,250.00 ₪"},
    {"1,250.50", false, 1250.5, "1,250.50 ₪"},
    {"12,5", true, 0, ""},
    {"1,25,0", true, 0, ""},
    {"12.50", false, 12.5, "12.50 ₪"},
    {"1,234,567.25", false, 1234567.25, "1,234,567.25 ₪"},
    {",250", true, 0, ""},
    {"1,2500", true, 0, ""},
    {"12.5,0", true, 0, ""},
};

// The message a refused comma gives in a Hebrew window of two decimals.
inline QString CommaMessage() {
    return tovel::finance::AmountErrorText(tovel::finance::AmountError::MisplacedComma, 2, false);
}

} // namespace financetest
