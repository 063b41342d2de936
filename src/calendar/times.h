// The twelve titled times of the day for a date, a place and a clock.
//
// Sunrise, sunset and dawn come from three tables of Jerusalem's times in its
// standard time (UTC+2) for each day of the solar year, moved to the chosen
// place by its zone and summer clock and by the difference the sun gives
// between the place and Jerusalem on that day (dawn with sunrise); every other
// time is derived from them by proportional hours.
#pragma once
#include <array>
#include <string>

#include "calendar/places.h"

namespace tovel {

// Entry i of sunrise and sunset starts at character 5i: an hour digit, then
// minutes "mm.m" (sunset hours count from noon); dawn entry i starts at 3i:
// an hour digit and two minute digits.
extern const char kSunriseTable[]; // 366 entries
extern const char kSunsetTable[];  // 365 entries (none for index 365)
extern const char kDawnTable[];    // 366 entries
inline constexpr int kSunriseEntries = 366;
inline constexpr int kSunsetEntries = 365;
inline constexpr int kDawnEntries = 366;

// Jerusalem's reference times of one table day, minutes after midnight of its
// standard time.
struct SunTimes {
    double sunrise = 0;
    double sunset = 0;
    double dawn = 0;
};

// Day of the solar year (0..365) of a running day number.
int sunTableIndex(long day_num);
// Reference times of a table day. Index 365 has no sunset entry: it takes the
// sunset of index 0, the day that follows it in the cycle.
SunTimes sunTableTimes(int index);

// Time text "hh:mm" of minutes after midnight; seconds are dropped and
// values past midnight (or before it) wrap around the clock.
std::string timeText(double minutes);

struct TimeRow {
    std::string title;
    std::string time;
};
using TimeRows = std::array<TimeRow, 12>;

// What the times of one date depend on.
struct TimesInput {
    long day_num = 0;      // running day number (day 1 = 1 Tishrei of year 1)
    int week_day = 1;      // 1 Sunday .. 7 Saturday
    int sug_hag = 0;       // 0 ordinary, 1 eve with candle lighting, 2 festival
    double city_num = 0;   // place index, already held within 0..NCitys
    long clock_num = 0;    // 0 winter clock, 1 summer clock
    double kayitz_num = 1; // summer-clock offset in hours
};

// Sunrise, sunset and dawn of the place on the day of in, minutes after
// midnight of the place's clock, before its horizon corrections.
SunTimes placeSunTimes(const TimesInput& in, const PlaceRows& place_rows);

// Computes the twelve times into time_rows (replaced whole).
void מחזיר_מערך_זמנים(const TimesInput& in, const PlaceRows& place_rows, TimeRows& time_rows);

// Title and time text of row index 0..11; any other index gives the
// out-of-range text.
std::string TimeTitles(const TimeRows& time_rows, int index);
std::string Times(const TimeRows& time_rows, int index);
extern const char kTimeIndexOutOfRange[];

// Line breaks: while 0 < num < 10 appends "\r\n" and counts num down by 1.
std::string Enter(double& num);

// Candle-lighting minutes of a slot (0 for an empty slot); the index is taken
// to the nearest whole number and must be within 0..120 (std::out_of_range).
double הפרש_הדלקת_נרות(const PlaceRows& place_rows, double num);

} // namespace tovel
