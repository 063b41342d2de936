// Stepping a date by days, months and years in either calendar, and the check
// of a civil date text.
#include <gtest/gtest.h>

#include "calendar/luh.h"

using tovel::LUH;

namespace {

// Steps dates in both calendars and compares the result with the expected day, month and year. A
// case writes the parts into a fresh LUH and calls a raw step, which works on the parts of its own
// calendar without needing a conversion; the PM steps also convert to the other calendar and
// recompute the texts. A raw step that would leave the supported range keeps the date as it was,
// except pm_yer, which stops at the first or last supported day.
struct Heb {
    int d, m, y;
};
struct Civil {
    int d, m, y;
};

// Writes the Hebrew parts alone. The civil parts keep what they held until a conversion runs, so
// tests using this helper without converting may compare only Hebrew parts.
void setHeb(LUH& l, Heb h) {
    l.setDATyom(h.d);
    l.setDAThodsh(h.m);
    l.setDATshna(h.y);
}
void setCivil(LUH& l, Civil c) {
    l.setDATdey(c.d);
    l.setDATmon(c.m);
    l.setDATyer(c.y);
}
::testing::AssertionResult isHeb(const LUH& l, Heb h) {
    if (l.DATyom() == h.d && l.DAThodsh() == h.m && l.DATshna() == h.y)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << l.DATyom() << "/" << l.DAThodsh() << "/" << l.DATshna();
}
::testing::AssertionResult isCivil(const LUH& l, Civil c) {
    if (l.DATdey() == c.d && l.DATmon() == c.m && l.DATyer() == c.y)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << l.DATdey() << "/" << l.DATmon() << "/" << l.DATyer();
}

// 5784 is a leap year, 5785 and 5786 common, 5787 leap.
TEST(LuhStepping, HebrewYearMovesAdarWithTheLeapState) {
    const struct {
        Heb from;
        int n;
        Heb to;
    } cases[] = {
        {{30, 6, 5784}, 1, {29, 6, 5785}},   // 30 Adar I -> 29 Adar
        {{15, 6, 5786}, 1, {15, 7, 5787}},   // Adar -> Adar II
        {{15, 7, 5784}, 1, {15, 6, 5785}},   // Adar II -> Adar
        {{10, 7, 5786}, 1, {10, 8, 5787}},   // Nisan 7 -> 8
        {{15, 6, 5784}, 1, {15, 6, 5785}},   // Adar I stays month 6
        {{10, 13, 5784}, 1, {10, 12, 5785}}, // Elul
        {{10, 5, 5786}, 1, {10, 5, 5787}},   // Shevat stays
        {{30, 2, 5785}, 13, {30, 2, 5798}},  // Cheshvan of 30 days
        {{30, 2, 5785}, 1, {29, 2, 5786}},   // Cheshvan of 29 days
        {{5, 3, 1}, -1, {5, 3, 1}},          // year 0
        {{5, 3, 110999}, 1, {5, 3, 110999}}, // year 111000
        {{5, 3, 5785}, -5784, {5, 3, 1}},
    };
    for (const auto& c : cases) {
        LUH l;
        setHeb(l, c.from);
        l.pm_shna(c.n);
        EXPECT_TRUE(isHeb(l, c.to))
            << c.from.d << "/" << c.from.m << "/" << c.from.y << " + " << c.n;
    }
    // Backs the two Cheshvan cases above: 5785 + 13 = 5798 gives that month 30 days, so day 30
    // survives, while in 5786 it has 29 and the day is cut.
    EXPECT_EQ(LUH::maxYom(5798, 2, LUH::GetSimn2(5798)), 30);
    EXPECT_EQ(LUH::maxYom(5786, 2, LUH::GetSimn2(5786)), 29);
}

TEST(LuhStepping, HebrewDaysAndMonths) {
    struct Step {
        void (LUH::*step)();
        Heb from, to;
        const char* what;
    };
    // Going back from Tishrei, the month number depends on the year being entered: 5/1/5785 goes
    // to month 13 of leap 5784, but 5/1/5786 to month 12 of common 5785. Month steps also cut the
    // day, so 30 Kislev becomes 29 Tevet.
    const Step cases[] = {
        {&LUH::P_yom, {29, 12, 5785}, {1, 1, 5786}, "P_yom from 29 Elul"},
        {&LUH::P_yom, {29, 13, 5784}, {1, 1, 5785}, "P_yom from 29 Elul of a leap year"},
        {&LUH::P_yom, {29, 12, 110999}, {29, 12, 110999}, "P_yom on the last day"},
        {&LUH::P_yom, {29, 5, 5785}, {30, 5, 5785}, "P_yom in Shevat"},
        {&LUH::P_yom, {29, 4, 5785}, {1, 5, 5785}, "P_yom from 29 Tevet"},
        {&LUH::m_yom, {1, 1, 5785}, {29, 13, 5784}, "m_yom from 1 Tishrei"},
        {&LUH::m_yom, {1, 1, 1}, {1, 1, 1}, "m_yom on the first day"},
        {&LUH::m_yom, {1, 4, 5785}, {30, 3, 5785}, "m_yom into Kislev"},
        {&LUH::p_hodsh, {30, 3, 5785}, {29, 4, 5785}, "p_hodsh from 30 Kislev"},
        {&LUH::p_hodsh, {5, 5, 5784}, {5, 6, 5784}, "p_hodsh into Adar I"},
        {&LUH::p_hodsh, {5, 13, 5784}, {5, 1, 5785}, "p_hodsh from Elul"},
        {&LUH::p_hodsh, {5, 12, 110999}, {5, 12, 110999}, "p_hodsh in the last year"},
        {&LUH::m_hodsh, {5, 1, 5785}, {5, 13, 5784}, "m_hodsh into a leap Elul"},
        {&LUH::m_hodsh, {5, 1, 5786}, {5, 12, 5785}, "m_hodsh into a common Elul"},
        {&LUH::m_hodsh, {30, 5, 5785}, {29, 4, 5785}, "m_hodsh into Tevet"},
        {&LUH::m_hodsh, {5, 1, 1}, {5, 1, 1}, "m_hodsh in Tishrei 1"},
    };
    for (const auto& c : cases) {
        LUH l;
        setHeb(l, c.from);
        (l.*c.step)();
        EXPECT_TRUE(isHeb(l, c.to)) << c.what;
    }
}

TEST(LuhStepping, CivilDaysMonthsAndYears) {
    struct Step {
        void (LUH::*step)();
        Civil from, to;
        const char* what;
    };
    // Two breaks in the civil calendar matter here: 4 October 1582 is followed by 15 October, and
    // year -1 by year 1. A month step that would land in the gap moves on in its own direction, so
    // 10 September goes forward to 15 October and 10 November goes back to 4 October. Leap years
    // are Julian before the switch, so 1500 has a 29 February and 1700 has none.
    const Step cases[] = {
        {&LUH::p_dey, {4, 10, 1582}, {15, 10, 1582}, "p_dey over the switch"},
        {&LUH::m_dey, {15, 10, 1582}, {4, 10, 1582}, "m_dey over the switch"},
        {&LUH::p_dey, {31, 12, -1}, {1, 1, 1}, "p_dey into year 1"},
        {&LUH::m_dey, {1, 1, 1}, {31, 12, -1}, "m_dey into year -1"},
        {&LUH::p_dey, {28, 2, 1500}, {29, 2, 1500}, "p_dey Julian leap day"},
        {&LUH::p_dey, {28, 2, 1700}, {1, 3, 1700}, "p_dey Gregorian common 1700"},
        {&LUH::p_dey, {19, 12, 107240}, {19, 12, 107240}, "p_dey on the last day"},
        {&LUH::m_dey, {7, 10, -3761}, {7, 10, -3761}, "m_dey on the first day"},
        {&LUH::p_mon, {31, 1, 2005}, {28, 2, 2005}, "p_mon from 31 January"},
        {&LUH::p_mon, {31, 1, 2004}, {29, 2, 2004}, "p_mon in a leap year"},
        {&LUH::p_mon, {10, 9, 1582}, {15, 10, 1582}, "p_mon into the gap"},
        {&LUH::p_mon, {25, 12, 2024}, {25, 1, 2025}, "p_mon from December"},
        {&LUH::p_mon, {25, 12, 107239}, {25, 1, 107240}, "p_mon into the last year"},
        {&LUH::p_mon, {5, 12, 107240}, {5, 12, 107240}, "p_mon in the last month"},
        {&LUH::m_mon, {31, 3, 2005}, {28, 2, 2005}, "m_mon from 31 March"},
        {&LUH::m_mon, {10, 11, 1582}, {4, 10, 1582}, "m_mon into the gap"},
        {&LUH::m_mon, {20, 1, 1}, {20, 12, -1}, "m_mon into year -1"},
        {&LUH::m_mon, {20, 10, -3761}, {20, 10, -3761}, "m_mon in the first month"},
    };
    for (const auto& c : cases) {
        LUH l;
        setCivil(l, c.from);
        if (c.from.y == -3761) {
            // DATyer does not take -3761; the day number routine reaches it.
            l.ymim_swp_laz(14);
            ASSERT_TRUE(isCivil(l, {20, 10, -3761}));
            // Day number 1 is 7 October -3761, which makes day 14 the 20 October set above (7 +
            // 13).
            if (c.from.d == 7) l.ymim_swp_laz(1);
        }
        (l.*c.step)();
        EXPECT_TRUE(isCivil(l, c.to)) << c.what;
    }
}

TEST(LuhStepping, CivilYearSteps) {
    // Year steps skip year 0 and treat the 1582 gap as month steps do: forward to the 15th, back
    // to the 4th. Going past either end stops at the limit, so 1 March -3760 minus one year gives
    // 7 October -3761, the first day, because March of that year lies before it.
    const struct {
        Civil from;
        int n;
        Civil to;
    } cases[] = {
        {{29, 2, 2008}, 1, {28, 2, 2009}},
        {{15, 3, -1}, 1, {15, 3, 1}},
        {{15, 3, 1}, -1, {15, 3, -1}},
        {{10, 10, 1581}, 1, {15, 10, 1582}},
        {{10, 10, 1583}, -1, {4, 10, 1582}},
        {{20, 12, 107239}, 1, {19, 12, 107240}},
        {{1, 3, 2000}, 200000, {19, 12, 107240}},
        {{1, 3, 2000}, -200000, {7, 10, -3761}},
        {{1, 3, -3760}, -1, {7, 10, -3761}},
    };
    for (const auto& c : cases) {
        LUH l;
        setCivil(l, c.from);
        l.pm_yer(c.n);
        EXPECT_TRUE(isCivil(l, c.to))
            << c.from.d << "/" << c.from.m << "/" << c.from.y << " + " << c.n;
    }
}

TEST(LuhStepping, WalkingEveryDayKeepsConsecutiveDayNumbers) {
    // Forward by civil days and by Hebrew days from the same start must meet
    // every day number once, across the switch of 1582 and many year ends.
    LUH civil, heb;
    setCivil(civil, {1, 1, 1580});
    // Fills the Hebrew parts from 1 January 1580, so that both walkers start on the same day.
    civil.laz_swp_heb();
    setHeb(heb, {civil.DATyom(), civil.DAThodsh(), civil.DATshna()});
    long n = civil.Days();
    for (int i = 0; i < 4000; ++i) {
        civil.p_dey();
        heb.P_yom();
        ++n;
        // Each number is counted from the walker's own calendar parts, with no conversion in
        // between, so a wrong step in either calendar shows at once. The count rises by one even
        // from 4 to 15 October 1582.
        ASSERT_EQ(civil.get_deys_years(), n) << i;
        ASSERT_EQ(heb.get_ymy_shnim(), n) << i;
    }
    // Walks the same 4000 days back, which takes m_dey and m_yom over the same month ends, year
    // ends and switch.
    for (int i = 0; i < 4000; ++i) {
        civil.m_dey();
        heb.m_yom();
        --n;
        ASSERT_EQ(civil.get_deys_years(), n) << i;
        ASSERT_EQ(heb.get_ymy_shnim(), n) << i;
    }
}

TEST(LuhStepping, PublicStepsConvertAndRecompute) {
    LUH l;
    setCivil(l, {4, 10, 1582});
    l.PMDey(true);
    EXPECT_TRUE(isCivil(l, {15, 10, 1582}));
    EXPECT_TRUE(isHeb(l, {19, 1, 5343}));
    EXPECT_EQ(l.Dforeign(), "15/10/1582");
    // The flag records which calendar drove the last step: false after the civil PMDey and PMMon,
    // true after the Hebrew PMyom.
    EXPECT_FALSE(l.DATswp());

    setHeb(l, {29, 13, 5784});
    l.PMyom(true);
    EXPECT_TRUE(isHeb(l, {1, 1, 5785}));
    EXPECT_TRUE(isCivil(l, {3, 10, 2024}));
    EXPECT_TRUE(l.DATswp());
    l.PMhodsh(false);
    EXPECT_TRUE(isHeb(l, {1, 13, 5784}));
    l.PMshna(true);
    EXPECT_TRUE(isHeb(l, {1, 12, 5785}));
    l.PMshna1(-2);
    EXPECT_TRUE(isHeb(l, {1, 12, 5783}));
    l.PMMon(true);
    EXPECT_FALSE(l.DATswp());
    l.PMYer(false);
    // 1 Elul 5783 is 18 August 2023. A month forward gives 18 September 2023 and a year back 2022,
    // which Dforeign shows from its seventh character on.
    EXPECT_EQ(l.Dforeign().substr(6), "2022");
}

TEST(LuhStepping, IsKezv) {
    // Day and month need two digits, so "3/10/2024" fails. Month lengths follow the Julian leap
    // rule for 1500 and the Gregorian one for 1700, yet 10/10/1582 passes although p_dey never
    // lands on it.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"29/02/2004", true}, {"31/04/2005", false}, {"29/02/2005", false}, {"15/13/2005", false},
        {"", false},          {"abc", false},        {"00/01/2005", false}, {"01/01/0000", false},
        {"29/02/1500", true}, {"29/02/1700", false}, {"10/10/1582", true},  {"31/12/9999", true},
        {"03/10/2024", true}, {"3/10/2024", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LUH::IsKezv(c.text), c.valid) << c.text;
}

} // namespace
