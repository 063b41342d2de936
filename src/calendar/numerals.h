// Hebrew numerals: numbers written in letters without gershayim (5785 is
// ה'תשפה) and letters read back into numbers.
#pragma once
#include <string>
#include <string_view>

namespace tovel::calc {

// The letters of n (already a whole number); empty for n <= 0 or n >= 111000.
std::string hebNumeral(long long n);
// The number that a letter numeral stands for; the first apostrophe multiplies
// the sum so far by 1000 and every other character is skipped.
long long hebNumeralValue(std::string_view text);

} // namespace tovel::calc
