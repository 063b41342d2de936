// Calendar arithmetic: the molad and the new year with its postponements,
// year and month lengths in both calendars, the Julian to Gregorian switch of
// October 1582 and the running day number (day 1 = 1 Tishrei of year 1 =
// 7 October -3761). Plain functions of their arguments; the calendar object
// uses them for its conversions.
#pragma once
#include <cstdint>

namespace tovel::calc {

// Hebrew year bounds of the object and its civil counterpart.
inline constexpr std::int32_t kLastHebYear = 110999;
inline constexpr std::int32_t kLastCivilYear = 107240;
inline constexpr std::int32_t kFirstCivilYear = -3761;

// Int(a / b): the largest whole number not above the quotient.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// 1 when Hebrew year y is a leap year (years 3, 6, 8, 11, 14, 17, 19 of the cycle).
int hebLeap(std::int32_t y);
// Months from the epoch to the molad of Tishrei of year y.
std::int32_t monthsBefore(std::int32_t y);

struct Molad {
    std::int64_t parts = 0;        // P = 793 M + 204
    std::int64_t hours = 0;        // H
    std::int64_t days = 0;         // F, days from the epoch to the molad's day
    int hourOfDay = 0;             // h, 0..23 from 18:00 of the evening before
    std::int64_t partsIntoDay = 0; // Q
    int weekday = 0;               // 1 Sunday .. 7 Saturday
};
// The molad of Tishrei of year y.
Molad moladOfYear(std::int32_t y);

int newYearWeekday(std::int32_t y); // weekday 1..7 of 1 Tishrei (after postponements)
int yearDays(std::int32_t y);       // 353..355 or 383..385
int yearKind(std::int32_t y);       // 1 deficient, 2 regular, 3 complete
int pesachWeekday(std::int32_t y);  // weekday of 15 Nisan
int yearType(std::int32_t y);       // 1..14
int kindRow(std::int32_t y);        // S = kind + 3 * leap - 1, 0..5

// Days of the year before month m + 1 for row S (m = 0..13).
int daysBeforeHebMonth(int row, int m);
// Days of Hebrew month m (0..13) of year y of kind k.
int hebMonthDays(std::int32_t y, int m, int kind);
// Running day number of a Hebrew date; parts out of range count on.
std::int32_t hebToDays(std::int32_t y, int month, int day);
// Day number of 1 Tishrei of year y.
std::int32_t newYearDay(std::int32_t y);

int civilLeap(std::int32_t y);                   // 1 for a civil leap year (1582 is common)
int civilMonthDays(std::int32_t y, int m);       // m = 0..12
int daysBeforeCivilMonth(std::int32_t y, int m); // days of the year before month m + 1
// Running day number of a civil date; a date inside 5..14 October 1582 counts
// as the date ten days later.
std::int32_t civilToDays(std::int32_t y, int month, int day);

struct HebDate {
    std::int32_t year = 1;
    int month = 1;
    int day = 1;
};
struct CivilYmd {
    std::int32_t year = 1;
    int month = 1;
    int day = 1;
};

// The conversions search year by year from the start year given.
HebDate daysToHeb(std::int32_t n, std::int32_t startYear);
CivilYmd daysToCivil(std::int32_t n, std::int32_t startYear);

} // namespace tovel::calc
