#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "calendar/places.h"
#include "calendar/times.h"
#include "solar.h"

namespace tovel {
namespace {

int weekdayOf(long dayNum) {
    return static_cast<int>(dayNum % 7) + 1;
}

int minutesOf(const std::string& hhmm) {
    return std::stoi(hhmm.substr(0, 2)) * 60 + std::stoi(hhmm.substr(3, 2));
}

TimeRows compute(long dayNum, double city, long clock, double kayitz = 1, int sugHag = 0,
                 int weekDay = 0, const PlaceRows& places = builtInPlaces()) {
    TimesInput in;
    in.day_num = dayNum;
    in.week_day = weekDay ? weekDay : weekdayOf(dayNum);
    in.sug_hag = sugHag;
    in.city_num = city;
    in.clock_num = clock;
    in.kayitz_num = kayitz;
    TimeRows rows;
    מחזיר_מערך_זמנים(in, places, rows);
    return rows;
}

TEST(TimesTest, DayNumberHelperAgreesWithKnownDays) {
    EXPECT_EQ(dayNumber(2005, 3, 2), 2105435);
    EXPECT_EQ(dayNumber(1582, 10, 15), 1951164);
    EXPECT_EQ(weekdayOf(dayNumber(2024, 6, 21)), 6); // a Friday
}

TEST(TimesTest, ReferenceTablesHaveTheirLengthsAndTellingRows) {
    EXPECT_EQ(std::strlen(kSunriseTable), 5u * kSunriseEntries);
    EXPECT_EQ(std::strlen(kSunsetTable), 5u * kSunsetEntries);
    EXPECT_EQ(std::strlen(kDawnTable), 3u * kDawnEntries);
    struct Case {
        int index;
        double sunrise, sunset, dawn; // hours and minutes as h + mm.m / 100
    };
    const Case cases[] = {
        {0, 5.345, 17.549, 4.22},   {1, 5.332, 17.555, 4.21},   {2, 5.320, 17.562, 4.19},
        {74, 4.331, 18.432, 3.06},  {75, 4.330, 18.437, 3.06},  {86, 4.340, 18.473, 3.07},
        {93, 4.360, 18.482, 3.09},  {251, 6.229, 16.345, 5.06}, {287, 6.404, 16.514, 5.23},
        {288, 6.404, 16.522, 5.24}, {364, 5.363, 17.542, 4.24},
    };
    auto minutes = [](double hm) {
        const double h = std::floor(hm);
        return h * 60 + (hm - h) * 100;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const SunTimes t = sunTableTimes(c.index);
        EXPECT_NEAR(t.sunrise, minutes(c.sunrise), 1e-6);
        EXPECT_NEAR(t.sunset, minutes(c.sunset), 1e-6);
        EXPECT_NEAR(t.dawn, minutes(c.dawn), 1e-6);
    }
    EXPECT_NEAR(sunTableTimes(365).sunrise, 5 * 60 + 35.2, 1e-6);
    EXPECT_NEAR(sunTableTimes(365).dawn, 4 * 60 + 23, 1e-6);
}

TEST(TimesTest, DayIndexFollowsTheSolarYear) {
    EXPECT_EQ(sunTableIndex(dayNumber(2024, 6, 21)), 86);
    EXPECT_EQ(sunTableIndex(dayNumber(2023, 3, 27)), 365);
    EXPECT_EQ(sunTableIndex(dayNumber(2027, 3, 27)), 365);
    // Index 0 falls on 26, 27 or 28 March in 1990..2050, and every index is
    // within the tables.
    for (long y = 1990; y <= 2050; ++y) {
        SCOPED_TRACE(y);
        int zeroDay = 0;
        for (int d = 20; d <= 31; ++d)
            if (sunTableIndex(dayNumber(y, 3, d)) == 0) zeroDay = d;
        EXPECT_GE(zeroDay, 26);
        EXPECT_LE(zeroDay, 28);
    }
    for (long n = dayNumber(1900, 1, 1); n < dayNumber(2100, 1, 1); ++n) {
        const int i = sunTableIndex(n);
        ASSERT_GE(i, 0);
        ASSERT_LE(i, 365);
    }
}

TEST(TimesTest, WorkedExampleJerusalemSummerFriday) {
    const long n = dayNumber(2024, 6, 21);
    const TimeRows rows = compute(n, 0, 1, 1);
    const char* const times[12] = {"04:07", "04:33", "05:31", "09:07", "10:18", "12:40",
                                   "13:16", "16:49", "18:18", "19:52", "19:12", "20:31"};
    const char* const titles[12] = {"עלות השחר(72)", "טלית ותפילין", "הנץ הנראה",  "קריאת שמע",
                                    "תפילת שחרית",   "חצות היום",    "מנחה גדולה", "מנחה קטנה",
                                    "פלג המנחה",     "שקיעת החמה",   "הדלקת נרות", "צאת הכוכבים"};
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Times(rows, k), times[k]);
        EXPECT_EQ(TimeTitles(rows, k), titles[k]);
    }
}

TEST(TimesTest, TimeTenFollowsWeekdayAndFestivalKind) {
    const long n = dayNumber(2024, 6, 21); // day index 86
    struct Case {
        int weekDay;
        int sugHag;
        const char* title;
        const char* time; // winter clock, Jerusalem
        const char* title11;
    };
    const Case cases[] = {
        {1, 0, "שעה זמנית", "01:11", "צאת הכוכבים"},
        {4, 0, "שעה זמנית", "01:11", "צאת הכוכבים"},
        {3, 1, "הדלקת נרות", "18:12", "צאת הכוכבים"},
        {5, 2, "מוצאי שבת לר''ת", "20:14", "צאת הכוכבים"},
        {6, 0, "הדלקת נרות", "18:12", "צאת הכוכבים"},
        {6, 2, "הדלקת נרות", "18:12", "צאת הכוכבים"}, // Friday festival day
        {7, 0, "מוצאי שבת לר''ת", "20:14", "מוצאי שבת"},
        {7, 1, "מוצאי שבת לר''ת", "20:14", "מוצאי שבת"}, // Saturday festival eve
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.weekDay << "/" << c.sugHag);
        const TimeRows rows = compute(n, 0, 0, 1, c.sugHag, c.weekDay);
        EXPECT_EQ(TimeTitles(rows, 10), c.title);
        EXPECT_EQ(Times(rows, 10), c.time);
        EXPECT_EQ(TimeTitles(rows, 11), c.title11);
    }
}

TEST(TimesTest, SummerClockShiftsEveryTimeButTheProportionalHour) {
    for (long n : {dayNumber(2024, 1, 10), dayNumber(2024, 6, 18), dayNumber(2025, 9, 30)}) {
        for (double city : {0.0, 10.0, 14.0, 50.0, 63.0}) {
            SCOPED_TRACE(testing::Message() << n << " " << city);
            const int weekDay = 2; // time 10 is the proportional hour
            const TimeRows winter = compute(n, city, 0, 1, 0, weekDay);
            EXPECT_EQ(TimeTitles(winter, 10), "שעה זמנית");
            for (double kayitz : {0.0, 1.0, 2.0, 3.0}) {
                const TimeRows winterOther = compute(n, city, 0, kayitz, 0, weekDay);
                const TimeRows summer = compute(n, city, 1, kayitz, 0, weekDay);
                for (int k = 0; k < 12; ++k) {
                    EXPECT_EQ(Times(winterOther, k), Times(winter, k)) << k;
                    const int shift = k == 10 ? 0 : static_cast<int>(kayitz) * 60;
                    EXPECT_EQ(minutesOf(Times(summer, k)),
                              (minutesOf(Times(winter, k)) + shift) % 1440)
                        << k << " kayitz " << kayitz;
                }
            }
        }
    }
}

TEST(TimesTest, JerusalemUsesItsOwnHorizonCorrections) {
    for (int i = 0; i <= 365; i += 13) {
        SCOPED_TRACE(i);
        // A day number whose table index is i.
        long n = dayNumber(2024, 3, 1);
        while (sunTableIndex(n) != i)
            ++n;
        const SunTimes t = sunTableTimes(i);
        const TimeRows rows = compute(n, 0, 0, 1, 1, 3);
        EXPECT_EQ(Times(rows, 2), timeText(t.sunrise - 2.1));
        EXPECT_EQ(Times(rows, 9), timeText(t.sunset + 4.9));
        EXPECT_EQ(Times(rows, 10), timeText(t.sunset + 4.9 - 40));
        EXPECT_EQ(Times(rows, 0), timeText(t.dawn));
    }
}

TEST(TimesTest, ModiinLosesAMinuteOnSunsetOnly) {
    const long n = dayNumber(2024, 11, 15); // a Friday
    const TimeRows modiin = compute(n, 14, 0);
    EXPECT_EQ(minutesOf(Times(modiin, 9)) - minutesOf(Times(modiin, 10)), 21);
    // The same place under another name keeps the full sunset.
    PlaceRows renamed = builtInPlaces();
    renamed[14].Name = "מודיעין";
    const TimeRows plain = compute(n, 14, 0, 1, 0, 0, renamed);
    EXPECT_EQ(minutesOf(Times(plain, 9)), minutesOf(Times(modiin, 9)) + 1);
    EXPECT_EQ(Times(plain, 10), Times(modiin, 10));
    EXPECT_EQ(Times(plain, 2), Times(modiin, 2));
}

TEST(TimesTest, ATimeOnTheWholeMinuteKeepsItsMinute) {
    // Day index 142: sunrise 5:04.4 and sunset 18:21.6 put midday at 11:43.0
    // exactly, which binary arithmetic lands a hair below.
    long n = dayNumber(2024, 8, 1);
    while (sunTableIndex(n) != 142)
        ++n;
    EXPECT_EQ(Times(compute(n, 0, 0), 5), "11:43");
    EXPECT_EQ(Times(compute(n, 0, 1), 5), "12:43");
}

TEST(TimesTest, LastDayOfTheCycleTakesTheNextSunset) {
    // 27 March 2023 has day index 365, past the end of the sunset table.
    const long n = dayNumber(2023, 3, 27);
    ASSERT_EQ(sunTableIndex(n), 365);
    EXPECT_NEAR(sunTableTimes(365).sunset, sunTableTimes(0).sunset, 1e-9);
    const TimeRows rows = compute(n, 0, 0);
    EXPECT_EQ(Times(rows, 9), "17:59"); // 17:54.9 + 4.9
    EXPECT_EQ(Times(rows, 2), "05:33"); // 5:35.2 - 2.1
}

// Minutes of the times that follow each other through a day: dawn, prayer
// shawl, sunrise, Shema, prayer, midday, the two afternoon prayers, plag,
// sunset, nightfall.
TEST(TimesTest, LocalTimesRunInDayOrderOnEveryTableDay) {
    long n = dayNumber(2023, 3, 1);
    for (int day = 0; day < 800; ++day, ++n) {
        for (int city = 0; city <= 23; ++city) {
            const TimeRows rows = compute(n, city, 1, 1, 0, 2);
            int last = -1;
            for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}) {
                const int m = minutesOf(Times(rows, k));
                ASSERT_GE(m, last) << "day " << n << " city " << city << " time " << k;
                last = m;
            }
            const int hour = minutesOf(Times(rows, 10));
            ASSERT_GE(hour, 45);
            ASSERT_LE(hour, 76);
        }
    }
}

TEST(TimesTest, FarPlaceWrapsPastMidnight) {
    const long n = dayNumber(2024, 1, 6); // a Saturday
    ASSERT_EQ(weekdayOf(n), 7);
    // Melbourne's sunset is 19:44 in standard time, 22:44 with a summer
    // offset of three hours; the end of the Sabbath by the later reckoning
    // comes Jerusalem's time from dawn to sunrise of that day (77 minutes)
    // later, past midnight.
    const TimeRows rows = compute(n, 61, 1, 3);
    EXPECT_EQ(Times(rows, 9), "22:44");
    EXPECT_EQ(TimeTitles(rows, 10), "מוצאי שבת לר''ת");
    EXPECT_EQ(Times(rows, 10), "00:02");
}

TEST(TimesTest, TimeTextTruncatesAndWraps) {
    struct Case {
        double minutes;
        const char* text;
    };
    for (const Case c : {Case{0, "00:00"}, Case{71.1, "01:11"}, Case{1447.5, "00:07"},
                         Case{54.1 + 4.9 + 17 * 60, "17:59"}, Case{1439.99, "23:59"},
                         Case{1440, "00:00"}, Case{-1, "23:59"}, Case{-61.5, "22:58"}}) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(timeText(c.minutes), c.text);
    }
}

TEST(TimesTest, IndexOutsideTheRowsGivesTheRangeText) {
    const TimeRows rows = compute(dayNumber(2024, 6, 21), 0, 0);
    for (int bad : {-1, 12, 100}) {
        EXPECT_EQ(Times(rows, bad), "ערכים בין 0 - 11");
        EXPECT_EQ(TimeTitles(rows, bad), "ערכים בין 0 - 11");
    }
    const TimeRows empty{};
    EXPECT_EQ(Times(empty, 3), "");
}

TEST(TimesTest, EnterCountsDownWithinOneToNine) {
    struct Case {
        double num;
        const char* text;
        double after;
    };
    for (const Case c :
         {Case{2, "\r\n\r\n", 0}, Case{1, "\r\n", 0}, Case{12, "", 12}, Case{10, "", 10},
          Case{0, "", 0}, Case{-3, "", -3}, Case{9, "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n", 0}}) {
        SCOPED_TRACE(c.num);
        double num = c.num;
        EXPECT_EQ(Enter(num), c.text);
        EXPECT_EQ(num, c.after);
    }
}

TEST(TimesTest, CandleMinutesBySlot) {
    const PlaceRows& p = builtInPlaces();
    EXPECT_EQ(הפרש_הדלקת_נרות(p, 0), 40);
    EXPECT_EQ(הפרש_הדלקת_נרות(p, 18), 40);
    EXPECT_EQ(הפרש_הדלקת_נרות(p, 18.5), 40); // halves to even: 18
    EXPECT_EQ(הפרש_הדלקת_נרות(p, 16.5), 22); // 16
    EXPECT_EQ(הפרש_הדלקת_נרות(p, 4), 30);
    EXPECT_EQ(הפרש_הדלקת_נרות(p, 77), 0);
    EXPECT_EQ(הפרש_הדלקת_נרות(p, 120), 0);
    EXPECT_THROW(הפרש_הדלקת_נרות(p, 121), std::out_of_range);
    EXPECT_THROW(הפרש_הדלקת_נרות(p, -1), std::out_of_range);
}

// The reference tables against an independent solar computation for
// Jerusalem (31.78 N, 35.231 E, UTC+2, sea level) over the years they are
// made for. Tolerance 2 minutes: the tables give one value per day of a
// 365.23-day cycle, so the true date drifts up to half a day against them
// over the leap-year cycle, which near the equinoxes (where each day moves
// sunrise and sunset by about 1.3 minutes) alone gives up to a minute; the
// tables hold tenths and the NOAA formulas are good to about half a minute.
// The observed worst case over 1990..2050 is 1.85 minutes.
TEST(TimesTest, JerusalemTablesAgreeWithSolarFormulas) {
    const double lat = 31.78, lon = 35.231, zone = 2, tolerance = 2.0;
    double worstRise = 0, worstSet = 0, worstDawn = 0;
    for (long rd = rataDie(1990, 1, 1); rd < rataDie(2051, 1, 1); ++rd) {
        const SunTimes t = sunTableTimes(sunTableIndex(rd + 1373428));
        const double rise = t.sunrise - noaaEvent(rd, lat, lon, zone, 90.833, true);
        const double set = t.sunset - noaaEvent(rd, lat, lon, zone, 90.833, false);
        const double dawn = t.dawn - noaaEvent(rd, lat, lon, zone, 106, true);
        worstRise = std::max(worstRise, std::abs(rise));
        worstSet = std::max(worstSet, std::abs(set));
        worstDawn = std::max(worstDawn, std::abs(dawn));
    }
    EXPECT_LT(worstRise, tolerance);
    EXPECT_LT(worstSet, tolerance);
    EXPECT_LT(worstDawn, tolerance);
}

} // namespace
} // namespace tovel
