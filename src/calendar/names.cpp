/*
 * Keeps the fixed word lists of the calendar texts and hands out single entries by number. Each
 * public function picks a list, by a flag where there are two, and passes the index to one shared
 * checked lookup. The results are references into constant arrays that last as long as the
 * program, so callers need not copy them.
 */
#include "calendar/names.h"

#include <array>
#include <stdexcept>

namespace tovel::calc {

namespace {

const std::array<std::string, 13> kHebMonthsCommon = {
    "", "תשרי", "חשון", "כסלו", "טבת", "שבט", "אדר", "ניסן", "אייר", "סיון", "תמוז", "אב", "אלול"};
// The second Adar pushes the later months up by one: ניסן is 7 in the common list but 8 here. An
// index is therefore meaningful only together with the leap flag, and 13 throws for a common year.
const std::array<std::string, 14> kHebMonthsLeap = {"",     "תשרי",  "חשון",  "כסלו", "טבת",
                                                    "שבט",  "אדר א", "אדר ב", "ניסן", "אייר",
                                                    "סיון", "תמוז",  "אב",    "אלול"};
const std::array<std::string, 13> kCivilMonthsEn = {
    "",     "January", "February",  "March",   "April",    "May",     "June",
    "July", "August",  "September", "October", "November", "December"};
const std::array<std::string, 13> kCivilMonthsHe = {
    "",     "ינואר",  "פברואר", "מרץ",     "אפריל",  "מאי",  "יוני",
    "יולי", "אוגוסט", "ספטמבר", "אוקטובר", "נובמבר", "דצמבר"};
const std::array<std::string, 8> kWeekdaysHe = {"",      "ראשון", "שני",  "שלישי",
                                                "רביעי", "חמישי", "שישי", "שבת"};
const std::array<std::string, 8> kWeekdaysEn = {"",          "Sunday",   "Monday", "Tuesday",
                                                "Wednesday", "Thursday", "Friday", "Saturday"};
// Has real text at index 0, unlike the month and weekday lists, because it is indexed by a
// remainder of 7.
const std::array<std::string, 7> kSabbatical = {
    "א' לשמיטה: מעשר שני", "ב' לשמיטה: מעשר שני", "ג' לשמיטה: מעשר עני", "ד' לשמיטה: מעשר שני",
    "ה' לשמיטה: מעשר שני", "ו' לשמיטה: מעשר עני", "שנת שמיטה:"};
const std::array<std::string, 5> kPartOfDay = {"ערב", "ליל", "בוקר", "יום", "סוף"};

template <std::size_t N> const std::string& at(const std::array<std::string, N>& list, int i) {
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (i < 0 || i >= static_cast<int>(N)) throw std::out_of_range("subscript out of range");
    return list[static_cast<std::size_t>(i)];
}

} // namespace

const std::string& hebMonthName(bool leapYear, int month) {
    return leapYear ? at(kHebMonthsLeap, month) : at(kHebMonthsCommon, month);
}
const std::string& civilMonthName(int month, bool hebrew) {
    return hebrew ? at(kCivilMonthsHe, month) : at(kCivilMonthsEn, month);
}
const std::string& weekdayName(int weekday, bool hebrew) {
    return hebrew ? at(kWeekdaysHe, weekday) : at(kWeekdaysEn, weekday);
}
const std::string& sabbaticalLine(int index) {
    return at(kSabbatical, index);
}
const std::string& moladPartOfDay(int index) {
    return at(kPartOfDay, index);
}

} // namespace tovel::calc
