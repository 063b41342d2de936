// Fixed name lists of the calendar texts: Hebrew and civil months, weekdays,
// the sabbatical cycle and the parts of the day of the molad. Index 0 of each
// list is an empty text; an index outside a list throws std::out_of_range.
#pragma once
#include <string>

namespace tovel::calc {

const std::string& hebMonthName(bool leapYear, int month); // 0..12 or 0..13
const std::string& civilMonthName(int month, bool hebrew); // 0..12
const std::string& weekdayName(int weekday, bool hebrew);  // 0..7
const std::string& sabbaticalLine(int index);              // 0..6, (year - 1) mod 7
const std::string& moladPartOfDay(int index);              // 0..4, Int((h + 3) / 6)

} // namespace tovel::calc
