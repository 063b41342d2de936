// The calendar object's texts: date texts, month and weekday names, the molad
// of the month, the year's cycles and the nine information lines; the
// numerals and the daily page.
#include <cstdint>
#include <stdexcept>

#include "calendar/arithmetic.h"
#include "calendar/luh.h"
#include "calendar/names.h"
#include "calendar/numerals.h"
#include "calendar/tables.h"

namespace tovel {

namespace {

// A number with at least `width` digits, the sign before them (-0001).
std::string padded(long long v, int width) {
    std::string digits = std::to_string(v < 0 ? -v : v);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return v < 0 ? "-" + digits : digits;
}

// Strips spaces only, not tabs or line breaks.
std::string trimBlanks(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    // An all-blank text has to leave here: substr would throw std::out_of_range on a start of
    // npos.
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

} // namespace

std::string LUH::num_heb(CalValue n) {
    const double v = n.number();
    // The negated comparison also turns NaN away, giving an empty text as for values under 0.5.
    if (!(v < 111000) || v < 0.5) return {};
    return calc::hebNumeral(CalValue(v).toInt32());
}

std::string LUH::geTrgom(CalValue n) {
    return num_heb(n);
}
long long LUH::val_heb(const std::string& text) {
    return calc::hebNumeralValue(text);
}
long long LUH::Valst(const std::string& text) {
    return val_heb(text);
}

std::string LUH::hebText(const Day& d) {
    return num_heb(d.heb_yom) + " - " + calc::hebMonthName(d.is_adr, d.heb_hodsh) + "   " +
           num_heb(d.heb_shna);
}

std::string LUH::civilText(const Day& d, bool slashes) {
    if (slashes)
        return padded(d.laz_dey, 2) + "/" + padded(d.laz_mon, 2) + "/" + padded(d.laz_yer, 4);
    return padded(d.laz_dey, 2) + " " + calc::civilMonthName(d.laz_mon, true) + " " +
           padded(d.laz_yer, 4);
}

std::string LUH::תאריך_עברי() const {
    return hebText(currentDay());
}

std::string LUH::תאריך_לועזי(bool slashes) const {
    return civilText(currentDay(), slashes);
}

std::string LUH::חודש_לועזי(std::int16_t month, bool hebrew) {
    return calc::civilMonthName(month, hebrew);
}

std::string LUH::חודש_עברי(std::int16_t leap, std::int16_t month) {
    // Any leap value but 0 or 1 gives an empty text, whereas a month outside the chosen list
    // throws from hebMonthName.
    if (leap != 0 && leap != 1) return {};
    return calc::hebMonthName(leap == 1, month);
}

std::string LUH::יום_עברי(std::int16_t weekday, bool hebrew) {
    return calc::weekdayName(weekday, hebrew);
}

std::string LUH::מולד_החודש() const {
    return moladText(currentDay());
}

// Adds up the molad from c elapsed months of 29 days, 12 hours and 793 parts, starting from 5
// hours 204 parts. With c = 0, p is 204, so minutes are 11, rest is 6, h is 5 and weekday is 2;
// the text then shows 11.11 and 6 parts.
std::string LUH::moladText(const Day& d) {
    // Months from the epoch to this month's molad.
    const std::int64_t c = calc::monthsBefore(d.heb_shna) + (d.heb_hodsh - 1);
    // Parts run 1080 to the hour and so 18 to the minute; the 64-bit type lets the product be
    // formed before the range test.
    const std::int64_t p = 793 * c + 204;
    if (p > INT32_MAX || p < INT32_MIN) throw std::overflow_error("overflow");
    const std::int64_t minutes = (p % 1080) / 18;
    const std::int64_t rest = p % 18;
    const std::int64_t hours = calc::floorDiv(p, 1080) + 12 * c + 5;
    const int h = static_cast<int>(hours % 24);
    // Whole weeks drop out, so each 29-day month moves the weekday by just one day, hence the bare
    // c.
    const int weekday = static_cast<int>((calc::floorDiv(hours, 24) + c + 1) % 7) + 1;
    // The weekday letters א..ז follow one another.
    static const char* const kLetters[] = {"", "א", "ב", "ג", "ד", "ה", "ו", "ז"};
    // Hour h counts from six in the evening, so h = 0 is shown as 6. The part of the day changes
    // at h = 3, 9, 15 and 21.
    std::string s = "מולד " + calc::hebMonthName(d.is_adr, d.heb_hodsh) + " " +
                    calc::moladPartOfDay((h + 3) / 6) + " " + kLetters[weekday] + "'  שעה " +
                    std::to_string((h + 5) % 12 + 1) + "." + padded(minutes, 2) + "  ו- " +
                    std::to_string(rest) + " חלק";
    if (rest > 1) s += "ים";
    return s;
}

// The result goes into week_day and is not returned; remainder 0 is stored as 1 and remainder 6 as
// 7.
void LUH::get_יום_בשבוע() {
    week_day = static_cast<std::int16_t>(get_ymy_shnim() % 7 + 1);
}

// Subtracting 1 first keeps year 19 in cycle 1. Year 5785 gives 5784 / 19 = 304, so cycle 305, and
// שנת_לבנה gives 8 + 1 = 9 within it.
std::int32_t LUH::מחזורי_לבנה(std::int32_t year) {
    return static_cast<std::int32_t>(calc::floorDiv(static_cast<std::int64_t>(year) - 1, 19) + 1);
}
std::int32_t LUH::שנת_לבנה(std::int32_t year) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(year) - 1) % 19 + 1);
}
std::int32_t LUH::מחזורי_חמה(std::int32_t year) {
    return static_cast<std::int32_t>(calc::floorDiv(static_cast<std::int64_t>(year) - 1, 28) + 1);
}
std::int32_t LUH::שנת_חמה(std::int32_t year) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(year) - 1) % 28 + 1);
}
// Year 7 gives index 6, the sabbatical year itself. Year 0 gives -1, which sabbaticalLine rejects
// by throwing.
std::string LUH::שמיטה(std::int32_t year) {
    return calc::sabbaticalLine(static_cast<int>((static_cast<std::int64_t>(year) - 1) % 7));
}
// Counts Saturdays by padding the year back to the Sunday before it and taking whole weeks: 354
// days starting on weekday 5 give (354 + 4) / 7 = 51.
std::int32_t LUH::שבתותיה(std::int32_t year) {
    return static_cast<std::int32_t>(
        calc::floorDiv(calc::yearDays(year) + calc::newYearWeekday(year) - 1, 7));
}

void LUH::writeInformationLines() const {
    const std::int32_t y = shown_.heb_shna;
    const int r = calc::newYearWeekday(y);
    const int k = calc::yearKind(y);
    const int p = calc::pesachWeekday(y);
    static const char* const kKindLetters[] = {"", "ח", "כ", "ש"};
    event_lines[1] = "שנת..." + std::to_string(y) + " לבריאת העולם";
    // The year's sign joins the weekday of its new year, the letter of its kind and the weekday of
    // Pesach.
    event_lines[2] = std::string("שנה ") + (calc::hebLeap(y) ? "מעוברת" : "פשוטה") +
                     "  וסימנה:  " + num_heb(r) + "." + kKindLetters[k] + "." + num_heb(p);
    event_lines[3] = "בשנה זו " + std::to_string(calc::yearDays(y)) + " ימים  ו-  " +
                     std::to_string(שבתותיה(y)) + " שבתות";
    event_lines[4] = שמיטה(y);
    event_lines[5] = "שנה..." + std::to_string(שנת_לבנה(y)) + "  במחזור לבנה..." +
                     std::to_string(מחזורי_לבנה(y));
    event_lines[6] =
        "שנה..." + std::to_string(שנת_חמה(y)) + "  במחזור חמה..." + std::to_string(מחזורי_חמה(y));
    event_lines[7] = txt_mold;
    // Trimming removes the label's trailing spaces when there is no reading to show.
    event_lines[8] = trimBlanks("פרשת השבוע:  " + txt_prsha);
    event_lines[9] = "הדף היומי:  " + txt_daf;
}

std::string LUH::דף_יומי() const {
    return pageOf(currentDay());
}

std::string LUH::pageOf(const Day& d) {
    const auto& cycle = calc::dailyPageCycle();
    // Positions run 1 to 2711 and then start over: day 1698 gives 2711 and day 1699 gives 1. A
    // negative sum can leave a remainder below zero, which the next test catches.
    const std::int64_t pos = (static_cast<std::int64_t>(d.day_num) + 1012) % 2711 + 1;
    if (pos < 1) throw std::out_of_range("subscript out of range");
    const std::int32_t e = cycle[static_cast<std::size_t>(pos - 1)];
    // An entry packs tractate and page together: 2064 splits into tractate 2 and page 64.
    const std::int32_t t = e / 1000;
    return "מסכת " + calc::tractates()[static_cast<std::size_t>(t)].name + " דף " +
           calc::hebNumeral(e - 1000 * t);
}

} // namespace tovel
