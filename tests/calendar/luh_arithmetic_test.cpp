// Day numbers, conversions, year types and month lengths of the calendar object.
#include <gtest/gtest.h>

#include <stdexcept>

#include "calendar/luh.h"

using tovel::LUH;

namespace {

// Checks conversion between civil dates, Hebrew dates and a running day number, then the static
// year and month arithmetic behind them. In the conversion tests the setters fill in one date, a
// conversion routine counts the day number from it, and the other date is read back from the same
// object. Day 1 is 1 Tishrei of year 1, a Monday, and the weekday follows from the number as n % 7
// + 1, so 7 is Saturday. The later tests call static functions, except the last, which feeds
// out-of-range parts to the counting routines.
struct CivilCase {
    int d, m, y;
    long days;
    int hd, hm, hy;
    int weekday;
};

// Worked anchors: the October 1582 switch, 2000, 2005, 2024 and the last
// supported day. (The epoch, in the year -3761 that DATyer does not take, is
// reached from the Hebrew side below.)
const CivilCase kAnchors[] = {
    {4, 10, 1582, 1951163, 0, 0, 0, 5},
    {15, 10, 1582, 1951164, 0, 0, 0, 6},
    {2, 3, 2005, 2105435, 0, 0, 0, 0},
    {1, 1, 2000, 0, 23, 4, 5760, 7},
    {23, 4, 2024, 0, 15, 8, 5784, 3},
    {3, 10, 2024, 0, 1, 1, 5785, 5},
    {19, 12, 107240, 40542022, 29, 12, 110999, 0},
};

TEST(LuhConversion, AnchorsFromCivilDate) {
    for (const auto& c : kAnchors) {
        SCOPED_TRACE(std::to_string(c.d) + "/" + std::to_string(c.m) + "/" + std::to_string(c.y));
        LUH l;
        l.setDATdey(c.d);
        l.setDATmon(c.m);
        l.setDATyer(c.y);
        const long n = l.laz_swp_heb();
        // A zero in the table means the value is not asserted for that row; real weekdays run from
        // 1 to 7 and Hebrew years start at 1, so zero is free as a marker.
        if (c.days) {
            EXPECT_EQ(n, c.days);
        }
        EXPECT_EQ(l.Days(), n);
        EXPECT_EQ(l.DayOfWeek(), n % 7 + 1);
        if (c.hy != 0) {
            EXPECT_EQ(l.DATyom(), c.hd);
            EXPECT_EQ(l.DAThodsh(), c.hm);
            EXPECT_EQ(l.DATshna(), c.hy);
        }
        if (c.weekday) {
            EXPECT_EQ(l.DayOfWeek(), c.weekday);
        }
        // Back from the Hebrew date gives the same civil date.
        LUH back;
        // A fresh object holds no civil parts from the forward conversion, so a match can only
        // come from the Hebrew date.
        back.setDATyom(l.DATyom());
        back.setDAThodsh(l.DAThodsh());
        back.setDATshna(l.DATshna());
        EXPECT_EQ(back.heb_swp_laz(), n);
        EXPECT_EQ(back.DATdey(), c.d);
        EXPECT_EQ(back.DATmon(), c.m);
        EXPECT_EQ(back.DATyer(), c.y);
    }
}

TEST(LuhConversion, FirstTishreiOfYearOneAndBeyondTheLastYear) {
    LUH l;
    l.setDATyom(1);
    l.setDAThodsh(1);
    l.setDATshna(1);
    EXPECT_EQ(l.heb_swp_laz(), 1);
    EXPECT_EQ(l.DATdey(), 7);
    EXPECT_EQ(l.DATmon(), 10);
    EXPECT_EQ(l.DATyer(), -3761);
    EXPECT_EQ(l.DayOfWeek(), 2);
    // The day number routine finds the same civil date.
    LUH byNumber;
    byNumber.ymim_swp_laz(1);
    EXPECT_EQ(byNumber.DATdey(), 7);
    EXPECT_EQ(byNumber.DATmon(), 10);
    EXPECT_EQ(byNumber.DATyer(), -3761);

    // Day and month are still 1 Tishrei from above. The result is one more than the last anchor,
    // 40542022, so conversion itself does not stop at the last supported day.
    l.setDATshna(111000);
    EXPECT_EQ(l.heb_swp_laz(), 40542023);
    EXPECT_EQ(l.DATdey(), 20);
    EXPECT_EQ(l.DATmon(), 12);
    EXPECT_EQ(l.DATyer(), 107240);
}

TEST(LuhConversion, TheRemovedDaysOfOctober1582CountTenDaysLater) {
    LUH l;
    l.setDATdey(5);
    l.setDATmon(10);
    l.setDATyer(1582);
    l.laz_swp_heb();
    // 5 October shares its number with 15 October, so the way back cannot restore the 5th and
    // yields the 15th.
    EXPECT_EQ(l.Days(), 1951164);
    EXPECT_EQ(l.DATyom(), 19);
    EXPECT_EQ(l.DAThodsh(), 1);
    EXPECT_EQ(l.DATshna(), 5343);
    l.heb_swp_laz();
    EXPECT_EQ(l.DATdey(), 15);
    EXPECT_EQ(l.DATmon(), 10);

    l.setDATdey(14);
    l.setDATmon(10);
    l.setDATyer(1582);
    // The count runs on through the gap: 14 - 5 = 9 days after the 5th, the same number as 24
    // October.
    EXPECT_EQ(l.get_deys_years(), 1951164 + 9);
}

TEST(LuhConversion, YearMinusOneIsFollowedByYearOne) {
    LUH l;
    l.setDATdey(31);
    l.setDATmon(12);
    l.setDATyer(-1);
    const long last = l.get_deys_years();
    l.setDATdey(1);
    l.setDATmon(1);
    l.setDATyer(1);
    // There is no year 0, so the two day numbers must be adjacent.
    EXPECT_EQ(l.get_deys_years(), last + 1);
    l.laz_swp_heb();
    EXPECT_EQ(l.DayOfWeek(), 7);
    l.heb_swp_laz();
    EXPECT_EQ(l.DATyer(), 1);
    EXPECT_EQ(l.DATdey(), 1);
}

TEST(LuhConversion, DayNumberRoutinesMatchTheDateConversions) {
    LUH l;
    // Year -3761 ends at day 86, so 400 is already in a year whose civil parts can be set again;
    // 1951163 and 1951164 straddle the 1582 switch.
    for (long n : {400L, 1000L, 1951163L, 1951164L, 2105435L, 2460000L}) {
        SCOPED_TRACE(n);
        l.ymim_swp_laz(n);
        LUH civil;
        civil.setDATdey(l.DATdey());
        civil.setDATmon(l.DATmon());
        civil.setDATyer(l.DATyer());
        EXPECT_EQ(civil.get_deys_years(), n);
        l.ymim_swp_heb(n);
        EXPECT_EQ(l.get_ymy_shnim(), n);
        EXPECT_EQ(l.Days(), n);
    }
}

// The simn fields hold the weekday of 1 Tishrei, the kind (1 deficient, 2 regular, 3 complete) and
// the weekday of 15 Nisan. Length is 354, or 384 in a leap year, plus kind - 2: 5784 gives 384 + 1
// - 2 = 383.
struct YearCase {
    int year;
    int type;
    int days;
    int simn1, simn2, simn3;
};

TEST(LuhArithmetic, YearTypesAndLengths) {
    const YearCase cases[] = {
        {5784, 12, 383, 7, 1, 3}, {5785, 9, 355, 5, 3, 1}, {5786, 5, 354, 3, 2, 5},
        {5787, 14, 385, 7, 3, 5}, {5777, 1, 353, 2, 1, 3}, {5781, 11, 353, 7, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(LUH::GetSimn(c.year), c.type);
        EXPECT_EQ(LUH::get_ymim(c.year), c.days);
        EXPECT_EQ(LUH::GetSimn1(c.year), c.simn1);
        EXPECT_EQ(LUH::GetSimn2(c.year), c.simn2);
        EXPECT_EQ(LUH::GetSimn3(c.year), c.simn3);
    }
}

TEST(LuhArithmetic, EveryYearHasExactlyOneOfTheFourteenTypes) {
    // Each type fixes weekday of 1 Tishrei, kind, leap and 15 Nisan.
    const int kR[15] = {0, 2, 2, 2, 2, 3, 3, 5, 5, 5, 5, 7, 7, 7, 7};
    const int kK[15] = {0, 1, 1, 3, 3, 2, 2, 2, 1, 3, 3, 1, 1, 3, 3};
    const int kLeap[15] = {0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
    // Follows from the other three tables. Type 5 is regular and common: 15 Nisan comes 177 + 14 =
    // 191 days after 1 Tishrei, 191 % 7 = 2, and Tuesday 3 + 2 gives 5.
    const int kP[15] = {0, 3, 5, 5, 7, 5, 7, 7, 1, 1, 3, 1, 3, 3, 5};
    int seen[15] = {};
    for (int y = 1; y <= 20000; ++y) {
        const int t = LUH::GetSimn(y);
        // The range checks must stop the test before t is used as an index.
        ASSERT_GE(t, 1) << y;
        ASSERT_LE(t, 14) << y;
        ++seen[t];
        ASSERT_EQ(LUH::GetSimn1(y), kR[t]) << y;
        ASSERT_EQ(LUH::GetSimn2(y), kK[t]) << y;
        ASSERT_EQ(LUH::get_adr(y), kLeap[t]) << y;
        ASSERT_EQ(LUH::GetSimn3(y), kP[t]) << y;
    }
    // Without this, a type that never came up would leave its table row untested.
    for (int t = 1; t <= 14; ++t)
        EXPECT_GT(seen[t], 0) << t;
}

TEST(LuhArithmetic, LeapYears) {
    // Hebrew: years 3, 6, 8, 11, 14, 17 and 19 of the cycle.
    for (int y = 1; y <= 38; ++y) {
        // Maps years to 1..19 rather than 0..18, so year 19 stays 19 and year 20 becomes 1.
        const int c = (y - 1) % 19 + 1;
        const bool leap = c == 3 || c == 6 || c == 8 || c == 11 || c == 14 || c == 17 || c == 19;
        EXPECT_EQ(LUH::get_adr(y), leap ? 1 : 0) << y;
    }
    EXPECT_EQ(LUH::get_adr(5784), 1);
    EXPECT_EQ(LUH::get_adr(5785), 0);

    // Up to 1582 every fourth year is leap, hence 1500 but not 1700. With no year 0, -1 takes its
    // place in the cycle, so -1, -5 and -9 are leap and -4 is not.
    struct {
        int year;
        int leap;
    } civil[] = {{1700, 0}, {2000, 1}, {1500, 1}, {1582, 0}, {1584, 1}, {1900, 0},
                 {2024, 1}, {2023, 0}, {-1, 1},   {-5, 1},   {-9, 1},   {-4, 0}};
    for (const auto& c : civil)
        EXPECT_EQ(LUH::get_fbro(c.year), c.leap) << c.year;
}

TEST(LuhArithmetic, MonthLengths) {
    // The last supported day is 19 December 107240, which cuts that month short.
    EXPECT_EQ(LUH::maxDey(107240, 12), 19);
    EXPECT_EQ(LUH::maxDey(107239, 12), 31);
    EXPECT_EQ(LUH::maxDey(1582, 10), 31);
    EXPECT_EQ(LUH::maxDey(1500, 2), 29);
    EXPECT_EQ(LUH::maxDey(1700, 2), 28);
    // The ten dropped days shorten the running total, 365 - 10, while October's highest day number
    // stays 31.
    EXPECT_EQ(LUH::DeyMons(1582, 12), 355);
    EXPECT_EQ(LUH::DeyMons(1582, 9), 273);
    EXPECT_EQ(LUH::DeyMons(2024, 12), 366);
    // Cheshvan and Kislev by kind; Adar I only in a leap year.
    EXPECT_EQ(LUH::maxYom(5785, 2, 3), 30);
    // The kind comes from the argument, not the year: 5785 is complete, yet kind 1 gives a 29-day
    // Kislev.
    EXPECT_EQ(LUH::maxYom(5785, 3, 1), 29);
    EXPECT_EQ(LUH::maxYom(5784, 6, 1), 30);
    EXPECT_EQ(LUH::maxYom(5784, 7, 1), 29);
    EXPECT_EQ(LUH::maxYom(5785, 6, 3), 29);
    EXPECT_EQ(LUH::maxYom(5785, 0, 3), 0);
    EXPECT_EQ(LUH::get_yoms_hodshs(5, 13), 385);
    EXPECT_THROW(LUH::get_yoms_hodshs(6, 1), std::out_of_range);
    // The month tables sum to the year's length for every row.
    for (int y = 5700; y < 5800; ++y) {
        int sum = 0;
        const int last = LUH::get_adr(y) ? 13 : 12;
        for (int m = 1; m <= last; ++m)
            sum += LUH::maxYom(y, m, LUH::GetSimn2(y));
        EXPECT_EQ(sum, LUH::get_ymim(y)) << y;
    }
}

TEST(LuhArithmetic, MoladOfYearOne) {
    EXPECT_EQ(LUH::getMolds(1), 0);
    EXPECT_EQ(LUH::getMoldShna(1), 2);
    EXPECT_EQ(LUH::getMolds(2), 12);
    // A 19-year cycle has 12 * 12 + 7 * 13 = 235 months, all elapsed before year 20.
    EXPECT_EQ(LUH::getMolds(20), 235);
}

TEST(LuhArithmetic, PartsOutOfRangeCountOn) {
    LUH l;
    l.setDATdey(31);
    l.setDATmon(4);
    l.setDATyer(2005);
    const long n = l.get_deys_years();
    l.setDATdey(1);
    l.setDATmon(5);
    // 31 April counts as 1 May.
    EXPECT_EQ(l.get_deys_years(), n);
    // Month 14 of a common year reads the row's last entry (0); month 15 has
    // none.
    l.setDATyom(1);
    l.setDAThodsh(1);
    l.setDATshna(5785);
    const long tishrei = l.get_ymy_shnim();
    l.setDAThodsh(14);
    EXPECT_EQ(l.get_ymy_shnim(), tishrei);
    // Month 13 of a common year is the first month of the next year.
    l.setDAThodsh(13);
    EXPECT_EQ(l.get_ymy_shnim(), tishrei + LUH::get_ymim(5785));
    // The setter takes 15 without complaint; the exception comes only when the days are counted.
    l.setDAThodsh(15);
    EXPECT_THROW(l.get_ymy_shnim(), std::out_of_range);
}

} // namespace
