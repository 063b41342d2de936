/*
 * Converts dates between the Hebrew and civil calendars through a common day number, in which day
 * 1 is 1 Tishrei of Hebrew year 1. A Hebrew year starts from its molad, which the postponements
 * move to an allowed weekday; its length then follows from the weekdays of two successive new
 * years, and length and leap state choose the row of the month tables. The reverse conversions
 * step from a given start year to the year that holds the day, so a near start year saves work.
 * Year starts are cached per thread, and results that do not fit 32 bits throw.
 */
#include "calendar/arithmetic.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace tovel::calc {

namespace {

// Days of the Hebrew year before month m + 1, rows S = kind + 3 * leap - 1.
constexpr int kDaysBeforeHebMonth[6][14] = {
    {0, 30, 59, 88, 117, 147, 176, 206, 235, 265, 294, 324, 353, 0},
    {0, 30, 59, 89, 118, 148, 177, 207, 236, 266, 295, 325, 354, 0},
    {0, 30, 60, 90, 119, 149, 178, 208, 237, 267, 296, 326, 355, 0},
    {0, 30, 59, 88, 117, 147, 177, 206, 236, 265, 295, 324, 354, 383},
    {0, 30, 59, 89, 118, 148, 178, 207, 237, 266, 296, 325, 355, 384},
    {0, 30, 60, 90, 119, 149, 179, 208, 238, 267, 297, 326, 356, 385},
};

// Days of Hebrew month m, same rows.
constexpr int kHebMonthDays[6][14] = {
    {0, 30, 29, 29, 29, 30, 29, 30, 29, 30, 29, 30, 29, 0},
    {0, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 0},
    {0, 30, 30, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 0},
    {0, 30, 29, 29, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29},
    {0, 30, 29, 30, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29},
    {0, 30, 30, 30, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29},
};

// Days of civil month m: common, leap, and the last supported year 107240.
constexpr int kCivilMonthDays[3][13] = {
    {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 19},
};

// Days of the civil year before month m + 1: common, leap, and 1582 without
// 5..14 October.
constexpr int kDaysBeforeCivilMonth[3][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 294, 324, 355},
};

// Index 0 is the first year of the 19-year cycle; the ones mark years 3, 6, 8, 11, 14, 17 and 19.
constexpr char kLeapPattern[] = "0010010100100100101";

// Only the array bounds are checked: month 13 of a common Hebrew year passes and reads the filler
// 0.
template <std::size_t N> int entry(const int (&row)[N], int m) {
    if (m < 0 || m >= static_cast<int>(N)) throw std::out_of_range("subscript out of range");
    return row[m];
}

std::int32_t checked32(std::int64_t v) {
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        throw std::overflow_error("overflow");
    return static_cast<std::int32_t>(v);
}

} // namespace

int hebLeap(std::int32_t y) {
    // (y + 18) mod 19 takes the sign of y + 18; the pattern is only defined
    // for years from 1 on, where the remainder is 0..18.
    int r = static_cast<int>((static_cast<std::int64_t>(y) + 18) % 19);
    if (r < 0) throw std::out_of_range("subscript out of range");
    return kLeapPattern[r] == '1' ? 1 : 0;
}

std::int32_t monthsBefore(std::int32_t y) {
    std::int64_t c = floorDiv(static_cast<std::int64_t>(y) - 1, 19);
    std::int64_t b = (static_cast<std::int64_t>(y) - 1) % 19;
    // Counts the leap years among the first b years of the cycle. The 0.04 matters at b = 8: 8 /
    // 2.7 is 2.96, which must come out as 3 for years 3, 6 and 8.
    auto leaps = static_cast<std::int64_t>(std::floor(static_cast<double>(b) / 2.7 + 0.04));
    return checked32(235 * c + 12 * b + leaps);
}

// Adds up the mean month of 29 days, 12 hours and 793 parts, 1080 parts to the hour, from the
// first molad. For year 1, m is 0, which gives weekday 2, hour 5 and 204 parts, so partsIntoDay is
// 5604.
Molad moladOfYear(std::int32_t y) {
    std::int64_t m = monthsBefore(y);
    Molad r;
    r.parts = checked32(793 * m + 204);
    r.hours = floorDiv(r.parts, 1080) + 12 * m + 5;
    r.days = floorDiv(r.hours, 24) + 29 * m;
    r.hourOfDay = static_cast<int>(r.hours % 24);
    r.partsIntoDay = (r.parts % 1080) + 1080 * r.hourOfDay;
    // 29 days are four weeks and one day, so m alone stands for 29 * m here.
    r.weekday = static_cast<int>((floorDiv(r.hours, 24) + m + 1) % 7) + 1;
    return r;
}

namespace {

// Weekday of 1 Tishrei from the year's molad, after the postponements.
int postponedWeekday(std::int32_t y, const Molad& ml) {
    // Weekdays run from 1 for Sunday, and hours from the evening before, so hour 18 is noon. The
    // limits are 15 hours 589 parts (16789) and 9 hours 204 parts (9924).
    int d = ml.weekday;
    if (ml.hourOfDay >= 18)
        d += 1;
    else if (hebLeap(y - 1) == 1 && d == 2 && ml.partsIntoDay >= 16789)
        d += 1;
    else if (hebLeap(y) == 0 && d == 3 && ml.partsIntoDay >= 9924)
        d += 1;
    // The wrap comes before the last rule: a molad on Saturday at hour 18 gives 8, then 1, then 2,
    // so the year starts on Monday.
    if (d == 8) d = 1;
    if (d == 1 || d == 4 || d == 6) d += 1;
    return d;
}

// The start of a Hebrew year: the weekday of 1 Tishrei and the day number of
// the day before it. Every date of a year, and the years next to it, ask for
// these again and again, so the last years asked for are kept (per thread,
// by the low bits of the year).
struct YearStart {
    std::int32_t year = 0;
    // Tells an empty slot from one that holds year 0.
    bool known = false;
    int weekday = 0;
    std::int64_t dayBefore = 0; // 1 Tishrei is dayBefore + 1
    int days = 0;               // the year's length once asked for
};

// The slot of year y, filled; years next to each other take different slots.
YearStart& yearStart(std::int32_t y) {
    thread_local YearStart cache[64];
    YearStart& e = cache[static_cast<std::uint32_t>(y) & 63u];
    if (!e.known || e.year != y) {
        const Molad ml = moladOfYear(y);
        const int d = postponedWeekday(y, ml);
        e.year = y;
        e.weekday = d;
        // Adding 7 keeps the shift positive across the week's end: from weekday 7 to 2 is 2 days.
        e.dayBefore = ml.days + ((d - ml.weekday + 7) % 7);
        e.days = 0;
        e.known = true;
    }
    return e;
}

} // namespace

int newYearWeekday(std::int32_t y) {
    return yearStart(y).weekday;
}

int yearDays(std::int32_t y) {
    YearStart& e = yearStart(y);
    // The call for y + 1 fills the neighbouring slot, so e stays valid. Year 1 starts on weekday 2
    // and year 2 on 7: (7 - 2 + 6) % 7 = 4, and 4 + 351 = 355 days.
    if (e.days == 0) e.days = ((newYearWeekday(y + 1) - e.weekday + 6) % 7) + 28 * hebLeap(y) + 351;
    return e.days;
}

// 353 or 383 days give 1, 354 or 384 give 2, 355 or 385 give 3.
int yearKind(std::int32_t y) {
    return yearDays(y) % 10 - 2;
}

// From 1 Tishrei to 15 Nisan there are 189 + kind days, and 30 more in a leap year; modulo 7 that
// leaves kind and 2.
int pesachWeekday(std::int32_t y) {
    return ((newYearWeekday(y) + yearKind(y) + 2 * hebLeap(y) - 1) % 7) + 1;
}

// Exactly one test holds for each of the 14 possible year layouts, so the sum is that test's
// number: odd for common years, even for leap years. Year 1 has r = 2, k = 3, p = 5; only p * r -
// k == 7 holds, giving 3.
int yearType(std::int32_t y) {
    const int r = newYearWeekday(y);
    const int k = yearKind(y);
    const int p = pesachWeekday(y);
    int type = 0;
    if (r + p == 5) type += 1;
    if (r + k + p == 8) type += 2;
    if (p * r - k == 7) type += 3;
    if (r + p == 9) type += 4;
    if (k + p == 7) type += 5;
    if (r + p - k == 8) type += 6;
    if (r + k == 7) type += 7;
    if (r + k == 6) type += 8;
    if (r + p - k == 3) type += 9;
    if (p * r - k == 12) type += 10;
    if (p * r - k == 6) type += 11;
    if (p * r - k == 20) type += 12;
    if (r + p + k == 13) type += 13;
    if (r + p + k == 15) type += 14;
    return type;
}

int kindRow(std::int32_t y) {
    return yearKind(y) + 3 * hebLeap(y) - 1;
}

int daysBeforeHebMonth(int row, int m) {
    if (row < 0 || row > 5) throw std::out_of_range("subscript out of range");
    return entry(kDaysBeforeHebMonth[row], m);
}

int hebMonthDays(std::int32_t y, int m, int kind) {
    int row = kind + 3 * hebLeap(y) - 1;
    if (row < 0 || row > 5) throw std::out_of_range("subscript out of range");
    return entry(kHebMonthDays[row], m);
}

std::int32_t hebToDays(std::int32_t y, int month, int day) {
    // The day is added without a range check, so day 0 is the last day of the month before.
    std::int64_t n = yearStart(y).dayBefore + daysBeforeHebMonth(kindRow(y), month - 1) + day;
    return checked32(n);
}

std::int32_t newYearDay(std::int32_t y) {
    return hebToDays(y, 1, 1);
}

int civilLeap(std::int32_t y) {
    // There is no year 0: year -1 comes just before year 1 and is a leap year, as (-1 + 3761) % 4
    // is 0.
    std::int64_t r4 = y >= 1 ? y % 4 : (static_cast<std::int64_t>(y) + 3761) % 4;
    if (r4 != 0) return 0;
    if (y < 1582) return 1;
    if (y > 1582 && (y % 100 != 0 || y % 400 == 0)) return 1;
    return 0;
}

int civilMonthDays(std::int32_t y, int m) {
    int row = y == kLastCivilYear ? 2 : civilLeap(y);
    return entry(kCivilMonthDays[row], m);
}

int daysBeforeCivilMonth(std::int32_t y, int m) {
    int row = y == 1582 ? 2 : civilLeap(y);
    return entry(kDaysBeforeCivilMonth[row], m);
}

// Here a numbers the years without a gap at the missing year 0. For 7 October of year -3761, a is
// 1 and the sum is 0 - 365 - 1 + 86 + 274 + 7 = 1, the same day as 1 Tishrei of year 1.
std::int32_t civilToDays(std::int32_t y, int month, int day) {
    const std::int64_t a =
        y >= 1 ? static_cast<std::int64_t>(y) + 3761 : static_cast<std::int64_t>(y) + 3762;
    std::int64_t g = 0;
    // From 15 October 1582 the ten dropped days come off, plus the century leap days omitted
    // since. November and December 1582 need no correction, because their table row is already ten
    // days shorter.
    if (y > 1582 || (y == 1582 && month == 10 && day > 14))
        g = floorDiv(static_cast<std::int64_t>(y) - 1601, 100) + 10 -
            floorDiv(static_cast<std::int64_t>(y) - 1601, 400);
    std::int64_t n = (a - 2 < 0 ? 2 - a : a - 2) / 4 + 365 * (a - 2) - (a == 1 ? 1 : 0) + 86 +
                     daysBeforeCivilMonth(y, month - 1) + day - g;
    return checked32(n);
}

HebDate daysToHeb(std::int32_t n, std::int32_t startYear) {
    HebDate h;
    h.year = startYear;
    std::int64_t d = static_cast<std::int64_t>(n) - newYearDay(h.year);
    while (d < 0) {
        --h.year;
        d = static_cast<std::int64_t>(n) - newYearDay(h.year);
    }
    while (d >= yearDays(h.year)) {
        ++h.year;
        d = static_cast<std::int64_t>(n) - newYearDay(h.year);
    }
    // Here d counts from 0 and is less than the year's length, which is the row's entry 12 or 13,
    // so the month search stops before any filler. In year 1, day 31 gives d = 30, hence month 2,
    // day 1.
    const int row = kindRow(h.year);
    h.month = 1;
    if (d > 0)
        while (d >= daysBeforeHebMonth(row, h.month))
            ++h.month;
    h.day = static_cast<int>(d) - daysBeforeHebMonth(row, h.month - 1) + 1;
    return h;
}

CivilYmd daysToCivil(std::int32_t n, std::int32_t startYear) {
    CivilYmd c;
    c.year = startYear;
    // Both steps pass over year 0, which does not exist.
    auto stepBack = [&] { c.year = c.year == 1 ? -1 : c.year - 1; };
    auto stepForward = [&] { c.year = c.year == -1 ? 1 : c.year + 1; };
    std::int64_t d = static_cast<std::int64_t>(n) - civilToDays(c.year, 1, 1);
    while (d < 0) {
        stepBack();
        d = static_cast<std::int64_t>(n) - civilToDays(c.year, 1, 1);
    }
    while (d >= daysBeforeCivilMonth(c.year, 12)) {
        stepForward();
        d = static_cast<std::int64_t>(n) - civilToDays(c.year, 1, 1);
    }
    c.month = 1;
    if (d > 0)
        while (d >= daysBeforeCivilMonth(c.year, c.month))
            ++c.month;
    c.day = static_cast<int>(d) - daysBeforeCivilMonth(c.year, c.month - 1) + 1;
    // Puts back the gap of 5 to 14 October: d = 277 gives 277 - 273 + 1 = 5, which becomes the
    // 15th.
    if (c.year == 1582 && c.month == 10 && c.day > 4) c.day += 10;
    return c;
}

} // namespace tovel::calc
