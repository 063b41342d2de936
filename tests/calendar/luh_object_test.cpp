// The calendar object: construction, its properties and their bounds, and the
// recompute protocol.
#include <gtest/gtest.h>

#include <stdexcept>

#include "calendar/luh.h"
#include "calendar/today.h"

using tovel::LUH;

namespace {

// Pins today to 3 October 2024, because a new LUH starts from today's date, and clears the
// override after each test since it outlives the objects. The tests write date parts, place and
// clock, then call setDATswp, whose argument picks the source calendar: false converts from the
// civil parts, true from the Hebrew ones. Texts, events and times follow from that call, so
// reading them after a bare setter gives the previous results.
class LuhObject : public ::testing::Test {
protected:
    void SetUp() override { tovel::setTodayOverride(tovel::CivilDate{2024, 10, 3}); }
    void TearDown() override { tovel::setTodayOverride(std::nullopt); }
};

TEST_F(LuhObject, NewObjectHoldsTodayInBothCalendarsAndNoDerivedData) {
    LUH l;
    EXPECT_EQ(l.DATdey(), 3);
    EXPECT_EQ(l.DATmon(), 10);
    EXPECT_EQ(l.DATyer(), 2024);
    EXPECT_EQ(l.DATyom(), 1);
    EXPECT_EQ(l.DAThodsh(), 1);
    EXPECT_EQ(l.DATshna(), 5785);
    EXPECT_EQ(l.DayOfWeek(), 5);
    EXPECT_EQ(l.Days(), 2105435 + 7155); // 2 March 2005 plus the days to 3 October 2024
    EXPECT_EQ(l.Pregnant(), "פשוטה");
    EXPECT_FALSE(l.DATswp());
    // The constructor converts the date but leaves the texts, event count and times blank until
    // the first recompute. GoodDay already answers with its ordinary-day value here, so it can't
    // tell whether a recompute has run.
    EXPECT_EQ(l.Dheb(), "");
    EXPECT_EQ(l.Dforeign(), "");
    EXPECT_EQ(l.Affair(), "");
    EXPECT_EQ(l.DailyPage(), "");
    EXPECT_EQ(l.Birth(), "");
    EXPECT_EQ(l.Events(1), "");
    EXPECT_EQ(l.NEvents(), 0);
    EXPECT_EQ(l.GoodDay(), "חול");
    EXPECT_EQ(l.Times(0), "");
    EXPECT_EQ(l.TimeTitles(11), "");
    EXPECT_EQ(l.get_שבוע(), 0);
    EXPECT_EQ(l.N_Dey(), 0);
    EXPECT_EQ(l.city(), 0);
    EXPECT_EQ(l.Clock(), 0);
    EXPECT_EQ(l.Nקיץ(), 1);
}

TEST_F(LuhObject, CivilDateRecompute) {
    LUH l;
    l.setDATdey(23);
    l.setDATmon(4);
    l.setDATyer(2024);
    l.setDATswp(false);
    EXPECT_FALSE(l.DATswp());
    EXPECT_EQ(l.DATyom(), 15);
    EXPECT_EQ(l.DAThodsh(), 8);
    EXPECT_EQ(l.DATshna(), 5784);
    EXPECT_EQ(l.Pregnant(), "מעוברת");
    EXPECT_EQ(l.DayOfWeek(), 3);
    EXPECT_EQ(l.Dforeign(), "23/04/2024");
    EXPECT_EQ(l.Dheb(), "טו - ניסן   ה'תשפד");
    EXPECT_EQ(l.Affair(), "שבת חול המועד פסח");
    EXPECT_EQ(l.Events(8), "פרשת השבוע:  שבת חול המועד פסח");
    EXPECT_EQ(l.N_Dey(), 30);
    EXPECT_EQ(l.N_Yom(), 30);
    // 5784 begins on a Saturday; 15 Nisan is day 15 + 206 of the year.
    EXPECT_EQ(l.get_שבוע(), (206 + 15 + 7 - 2) / 7 + 1);
    EXPECT_EQ(l.Events(10), "יום טוב ראשון של פסח");
    // The festival takes slot 10 and so raises the count to 10; the ordinary Tuesday in the next
    // test has 9.
    EXPECT_EQ(l.NEvents(), 10);
    EXPECT_EQ(l.GoodDay(), "חג");
}

TEST_F(LuhObject, RecomputeRunsEventsTimesAndTheSpecialDayFlag) {
    auto at = [](int d, int m, int y, double city = 0, int clock = 0) {
        LUH l;
        l.setDATdey(d);
        l.setDATmon(m);
        l.setDATyer(y);
        l.setcity(city);
        l.setClock(clock);
        // This call must come last: it turns the date, city and clock written above into the
        // events and times that the copies are compared on.
        l.setDATswp(false);
        return l;
    };
    // An ordinary Tuesday, a Friday and a Saturday of Cheshvan 5785.
    const LUH tuesday = at(5, 11, 2024), friday = at(8, 11, 2024), saturday = at(9, 11, 2024);
    EXPECT_EQ(tuesday.NEvents(), 9);
    EXPECT_EQ(tuesday.GoodDay(), "חול");
    EXPECT_NE(tuesday.TimeTitles(10), friday.TimeTitles(10));
    EXPECT_NE(friday.TimeTitles(10), saturday.TimeTitles(10));
    // The eve of Pesach 5784 (Monday) lights candles as on a Friday, and the
    // festival day (Tuesday) ends as a Saturday does: time 10 follows the
    // festival kind of the same date.
    const LUH eve = at(22, 4, 2024), festival = at(23, 4, 2024);
    EXPECT_EQ(eve.Events(10), "ערב חג הפסח");
    EXPECT_EQ(eve.TimeTitles(10), friday.TimeTitles(10));
    EXPECT_EQ(festival.TimeTitles(10), saturday.TimeTitles(10));
    // Twelve rows; anything else answers the range text.
    for (int i = 0; i < 12; ++i)
        EXPECT_FALSE(tuesday.Times(i).empty()) << i;
    // An index outside 0 to 11 gives this text instead of an exception, unlike Events and
    // City_Name, which both throw at -1.
    EXPECT_EQ(tuesday.TimeTitles(12), "ערכים בין 0 - 11");
    EXPECT_EQ(tuesday.Times(-1), "ערכים בין 0 - 11");
    // Place and clock take effect at the recompute.
    const LUH summer = at(5, 11, 2024, 0, 1);
    EXPECT_NE(summer.Times(9), tuesday.Times(9));
    const LUH elsewhere = at(5, 11, 2024, 30);
    EXPECT_NE(elsewhere.Times(9), tuesday.Times(9));
    // The name depends on the index passed in, not on the object's own city, so two objects set to
    // different places agree.
    EXPECT_EQ(elsewhere.City_Name(30), tuesday.City_Name(30));
}

TEST_F(LuhObject, PlacesOfTheTimes) {
    LUH l;
    EXPECT_EQ(l.NCitys(), 76);
    // Writes are held between 0 and 76, the value of NCitys, and a fraction inside that range is
    // kept, as 12.5 shows.
    const struct { double written, read; } cities[] = {{-3, 0}, {100, 76}, {12.5, 12.5}, {76, 76}};
    for (const auto& c : cities) {
        l.setcity(c.written);
        EXPECT_EQ(l.city(), c.read) << c.written;
    }
    EXPECT_FALSE(l.City_Name(0).empty());
    // Indexes above the last place but within the table, such as 77 and 120, give an empty name;
    // only from 121 on does the lookup throw.
    EXPECT_EQ(l.City_Name(77), "");
    EXPECT_EQ(l.City_Name(120), "");
    EXPECT_THROW(l.City_Name(121), std::out_of_range);
    EXPECT_THROW(l.City_Name(-1), std::out_of_range);
}

TEST_F(LuhObject, HebrewDateRecomputeKeepsWhatTheCallerWrote) {
    LUH l;
    l.setDATyom(30);
    l.setDAThodsh(5);
    l.setDATshna(5785);
    l.setDATswp(true);
    EXPECT_TRUE(l.DATswp());
    EXPECT_EQ(l.DATyom(), 30);
    EXPECT_EQ(l.DAThodsh(), 5);
    EXPECT_EQ(l.Dforeign(), "28/02/2025"); // 30 Shevat 5785
    EXPECT_EQ(l.N_Yom(), 30);
    // N_Yom and N_Dey are the lengths of the current Hebrew and civil months: Shevat has 30 days,
    // February 2025 has 28.
    EXPECT_EQ(l.N_Dey(), 28);
    // Writing a part changes only that part until the next recompute.
    l.setDATyom(1);
    EXPECT_EQ(l.Dforeign(), "28/02/2025");
    EXPECT_EQ(l.DATdey(), 28);
}

// 5785 is a common year of twelve months. The setters accept month 13 without looking at the year,
// so the error appears only when setDATswp runs.
TEST_F(LuhObject, MonthMissingFromTheYearIsASubscriptError) {
    LUH l;
    l.setDATyom(1);
    l.setDAThodsh(13);
    l.setDATshna(5785);
    EXPECT_THROW(l.setDATswp(true), std::out_of_range);
    // What the recompute had written before the error stays: the day counts
    // on into the next year (1 Tishrei 5786).
    EXPECT_EQ(l.Dforeign(), "23/09/2025");
}

TEST_F(LuhObject, FirstAndLastDayOfTheYear) {
    LUH l;
    l.setDATyom(15);
    l.setDAThodsh(8);
    l.setDATshna(5784);
    l.setDATswp(true);
    EXPECT_EQ(l.תחילת_שנה(), "16/09/2023");
    // The expected text is the last Saturday of 5784, not 29 Elul, which is 2 October 2024, the
    // day before 1 Tishrei 5785. The opening date, 16 September 2023, is a Saturday as well.
    EXPECT_EQ(l.סוף_שנה(), "28/09/2024");
    // The look-ahead object serves without moving the object's own date.
    EXPECT_EQ(l.DATyom(), 15);
    EXPECT_EQ(l.Dforeign(), "23/04/2024");
    EXPECT_EQ(l.luh_ezer().DayOfWeek(), 7);
}

TEST_F(LuhObject, WritesHoldTheirBounds) {
    LUH l;
    // Years are rounded to the nearest whole number, halves to even, and held between -3760 and
    // 107240: 2024.5 becomes 2024 and 2025.5 becomes 2026.
    const struct {
        double written;
        double read;
    } years[] = {{200000, 107240}, {-5000, -3760}, {-3761, -3760}, {2024.5, 2024}, {2025.5, 2026}};
    for (const auto& c : years) {
        l.setDATyer(c.written);
        EXPECT_EQ(l.DATyer(), c.read) << c.written;
    }
    l.setDATyer("1999");
    EXPECT_EQ(l.DATyer(), 1999);

    const struct {
        double written;
        int read;
    } clocks[] = {{5, 1}, {-2, 0}, {1, 1}, {0.4, 0}, {0.6, 1}};
    for (const auto& c : clocks) {
        l.setClock(c.written);
        EXPECT_EQ(l.Clock(), c.read) << c.written;
    }
    // A negative value goes back to 1, the value of a new object, not to the nearer bound 0.
    // Values above 3 become 3, and fractions stay.
    const struct { double written, read; } summer[] = {{-1, 1}, {4, 3}, {2.5, 2.5}, {0, 0}};
    for (const auto& c : summer) {
        l.setNקיץ(c.written);
        EXPECT_EQ(l.Nקיץ(), c.read) << c.written;
    }
}

TEST_F(LuhObject, UntypedValuesRoundAndOverflow) {
    LUH l;
    l.setDATdey(2.5);
    EXPECT_EQ(l.DATdey(), 2);
    l.setDATdey(3.5);
    EXPECT_EQ(l.DATdey(), 4);
    l.setDATdey(" 12 ");
    EXPECT_EQ(l.DATdey(), 12);
    EXPECT_THROW(l.setDATdey(40000), std::overflow_error);
    EXPECT_THROW(l.setDATdey("12abc"), std::invalid_argument);
    EXPECT_THROW(l.setDATdey(""), std::invalid_argument);
    // The three failed writes above left the day at 12, so a setter converts its argument fully
    // before storing it.
    EXPECT_EQ(l.DATdey(), 12);
    // The setter checks only that the number fits, not that the calendar supports it: 1500000000
    // is stored although the last supported Hebrew year is 110999.
    l.setDATshna(3e9 / 2);
    EXPECT_EQ(l.DATshna(), 1500000000);
    EXPECT_THROW(l.setDATshna(3e9), std::overflow_error);
}

TEST_F(LuhObject, EventSlots) {
    LUH l;
    l.setDATswp(false);
    EXPECT_EQ(l.Events(0), "");
    EXPECT_EQ(l.Events(25), "");
    EXPECT_THROW(l.Events(26), std::out_of_range);
    EXPECT_THROW(l.Events(-1), std::out_of_range);
    // A recompute rewrites the information lines for the new date.
    const std::string before = l.Events(1);
    // Day and month are still 3 October from the pinned today. In 2030 that falls after 1 Tishrei,
    // hence the Hebrew year 2030 + 3761 = 5791.
    l.setDATyer(2030);
    l.setDATswp(false);
    EXPECT_NE(l.Events(1), before);
    EXPECT_EQ(l.Events(1), "שנת...5791 לבריאת העולם");
}

TEST_F(LuhObject, ReadingNamesArePublic) {
    LUH l;
    EXPECT_EQ(l.פרשיות().size(), 120u);
    // The 120 names exist from construction, but the list for a year stays empty until פרשיות_השנה
    // is called.
    EXPECT_TRUE(l.פרשות_השנה().empty());
}

} // namespace
