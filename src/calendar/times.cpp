#include "calendar/times.h"

#include <cmath>
#include <cstdint>

#include "calendar/sun.h"

namespace tovel {

const char kTimeIndexOutOfRange[] = "ערכים בין 0 - 11";

namespace {

constexpr double kSolarYear = 365.2313901;

// Sums of tenths such as 54.1 + 4.9 land a hair below the whole minute in
// binary; this keeps such a value on the minute it stands for.
constexpr double kMinuteEpsilon = 1e-7;

int digit(char c) {
    return c - '0';
}

// "Hmm.m" at p: hour digit, then minutes with tenths.
double readLong(const char* p) {
    const int tenths = digit(p[1]) * 100 + digit(p[2]) * 10 + digit(p[4]);
    return digit(p[0]) * 60 + tenths / 10.0;
}

// "Hmm" at p.
double readShort(const char* p) {
    return digit(p[0]) * 60 + digit(p[1]) * 10 + digit(p[2]);
}

const char* const kTitles[15] = {
    "עלות השחר(72)", "טלית ותפילין",    "הנץ הנראה",  "קריאת שמע",
    "תפילת שחרית",   "חצות היום",       "מנחה גדולה", "מנחה קטנה",
    "פלג המנחה",     "שקיעת החמה",      "",           "",
    "שעה זמנית",     "מוצאי שבת לר''ת", "הדלקת נרות",
};

// Modiin's shown sunset is one minute earlier than its corrections give.
const char kModiin[] = "מודיעין (22)";

} // namespace

int sunTableIndex(long day_num) {
    const auto n = static_cast<std::int32_t>(day_num + 99);
    const double x = n - std::floor(n / kSolarYear) * kSolarYear;
    int i = static_cast<int>(std::floor(x));
    // Rounding of the product can step a hair outside the year.
    if (i < 0) i = 0;
    if (i > kSunriseEntries - 1) i = kSunriseEntries - 1;
    return i;
}

SunTimes sunTableTimes(int index) {
    SunTimes t;
    t.sunrise = readLong(kSunriseTable + 5 * index);
    // Index 365 is the extra day that ends the cycle about every fourth year;
    // the sunset table stops at 364, and the day after (entry 0) is the
    // closer of the two neighbours to the true sunset on that day.
    const int setIndex = index < kSunsetEntries ? index : 0;
    t.sunset = 12 * 60 + readLong(kSunsetTable + 5 * setIndex);
    t.dawn = readShort(kDawnTable + 3 * index);
    return t;
}

std::string timeText(double minutes) {
    const long whole = static_cast<long>(std::floor(minutes + kMinuteEpsilon));
    long m = whole % (24 * 60);
    if (m < 0) m += 24 * 60;
    const long h = m / 60;
    m %= 60;
    std::string s = "00:00";
    s[0] = static_cast<char>('0' + h / 10);
    s[1] = static_cast<char>('0' + h % 10);
    s[3] = static_cast<char>('0' + m / 10);
    s[4] = static_cast<char>('0' + m % 10);
    return s;
}

SunTimes placeSunTimes(const TimesInput& in, const PlaceRows& place_rows) {
    const CityRec& ref = place_rows[0];
    const CityRec& place = place_rows[placeSlot(in.city_num)];

    const SunTimes table = sunTableTimes(sunTableIndex(in.day_num));
    const double shift = (in.kayitz_num * in.clock_num + place.Zone - ref.Zone) * 60;
    const double sr0 = table.sunrise + shift;
    const double ss0 = table.sunset + shift;
    const double dw0 = table.dawn + shift;

    // The place's sunrise and sunset differ from Jerusalem's by what the sun
    // itself gives between the two positions on that day; dawn moves with
    // sunrise, so the time from dawn to sunrise stays Jerusalem's.
    double riseShift = 0;
    double setShift = 0;
    if (place.Lat != ref.Lat || place.Lon != ref.Lon) {
        const SunDay sun = sunDayOf(in.day_num);
        const SunEvents here = sunEventsOf(sun, place.Lat, -place.Lon);
        const SunEvents there = sunEventsOf(sun, ref.Lat, -ref.Lon);
        riseShift = here.rise - there.rise;
        setShift = here.set - there.set;
    }

    const double sr = sr0 + riseShift;
    const double ss = ss0 + setShift;
    const double dw = dw0 + riseShift;
    return SunTimes{sr, ss, dw};
}

void מחזיר_מערך_זמנים(const TimesInput& in, const PlaceRows& place_rows, TimeRows& time_rows) {
    const CityRec& place = place_rows[placeSlot(in.city_num)];
    const SunTimes sun = placeSunTimes(in, place_rows);
    const double sr = sun.sunrise;
    const double ss = sun.sunset;
    const double dw = sun.dawn;
    const double hour = (ss - sr) / 12;

    double v[15];
    v[0] = dw;
    v[1] = sr - 50 * ((sr - dw) / 72);
    v[2] = sr + place.RiseFix;
    v[3] = sr + 3 * hour;
    v[4] = sr + 4 * hour;
    v[5] = sr + 6 * hour;
    v[6] = ss - 5.5 * hour;
    v[7] = ss - 2.5 * hour;
    v[8] = ss - 1.25 * hour;
    v[9] = ss + place.SetFix - (place.Name == kModiin ? 1 : 0);
    v[11] = ss + (sr - dw) / 2 + 0.5;
    v[12] = hour;
    v[13] = ss + (sr - dw);
    v[14] = ss + place.SetFix - place.Candle;

    // Time 10: the later test wins.
    int chosen = 12;
    if (in.week_day == 7 || (in.sug_hag == 2 && in.week_day != 6)) chosen = 13;
    if (in.week_day == 6 || (in.sug_hag == 1 && in.week_day != 7)) chosen = 14;
    v[10] = v[chosen];

    for (int k = 0; k < 12; ++k) {
        TimeRow& row = time_rows[k];
        if (k == 10)
            row.title = kTitles[chosen];
        else if (k == 11)
            row.title = in.week_day == 7 ? "מוצאי שבת" : "צאת הכוכבים";
        else
            row.title = kTitles[k];
        row.time = timeText(v[k]);
    }
}

std::string TimeTitles(const TimeRows& time_rows, int index) {
    if (index < 0 || index > 11) return kTimeIndexOutOfRange;
    return time_rows[index].title;
}

std::string Times(const TimeRows& time_rows, int index) {
    if (index < 0 || index > 11) return kTimeIndexOutOfRange;
    return time_rows[index].time;
}

std::string Enter(double& num) {
    std::string s;
    while (num > 0 && num < 10) {
        s += "\r\n";
        num -= 1;
    }
    return s;
}

double הפרש_הדלקת_נרות(const PlaceRows& place_rows, double num) {
    return place_rows[placeSlot(num)].Candle;
}

} // namespace tovel
