// The weekly readings: the reading of a week, the readings of a year and the
// date of a reading.
#include <gtest/gtest.h>

#include <optional>

#include "calendar/luh.h"
#include "calendar/tables.h"

using tovel::LUH;
namespace calc = tovel::calc;

namespace {

void setHeb(LUH& l, int d, int m, int y) {
    l.setDATyom(d);
    l.setDAThodsh(m);
    l.setDATshna(y);
    l.heb_swp_laz();
}

// The reading of week w of year y, from its Saturday (or any day of the week).
std::string readingOfWeek(int y, int w, int weekday) {
    LUH l;
    setHeb(l, 1, 1, y);
    // Day of the year of that weekday in week w.
    const int first = 1 - (LUH::GetSimn1(y) - 1); // Sunday of week 1, day of year
    LUH day;
    const int target = first + 7 * (w - 1) + (weekday - 1);
    day.ymim_swp_heb(l.Days() + target - 1);
    return day.get_פרשה();
}

TEST(LuhPortions, WeeksOfAYearOfTypeOne) {
    ASSERT_EQ(LUH::GetSimn(5777), 1);
    EXPECT_EQ(readingOfWeek(5777, 1, 7), "וילך - שבת שובה");
    EXPECT_EQ(readingOfWeek(5777, 2, 7), "האזינו");
    EXPECT_EQ(readingOfWeek(5777, 3, 7), "שבת חול המועד סוכות");
    EXPECT_EQ(readingOfWeek(5777, 4, 7), "בראשית");
    EXPECT_EQ(readingOfWeek(5777, 51, 7), "האזינו - שבת שובה");
    // Every day of a week gives the week's reading, also the days of the last
    // week before the next year's Saturday.
    for (int wd = 1; wd <= 7; ++wd)
        EXPECT_EQ(readingOfWeek(5777, 4, wd), "בראשית") << wd;
    for (int wd = 1; wd <= 6; ++wd)
        EXPECT_EQ(readingOfWeek(5777, 51, wd), "האזינו - שבת שובה");
}

TEST(LuhPortions, ReadingsOfAYear) {
    LUH l;
    l.פרשיות_השנה(5777);
    const auto& y5777 = l.פרשות_השנה();
    ASSERT_EQ(y5777.size(), 59u);
    const char* tail[] = {"ראש השנה(א)", "ראש השנה(ב)", "כפור",         "סוכות",
                          "שמחת תורה",   "פסח(א)",      "שביעי של פסח", "שבועות"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(y5777[51 + i], tail[i]);

    l.פרשיות_השנה("5781");
    const auto& y5781 = l.פרשות_השנה();
    ASSERT_EQ(LUH::GetSimn(5781), 11);
    ASSERT_EQ(y5781.size(), 56u);
    EXPECT_EQ(y5781[52], "ראש השנה(ב)");
    EXPECT_EQ(y5781[53], "כפור");
    EXPECT_EQ(y5781[54], "פסח(א)");
    EXPECT_EQ(y5781[55], "שבועות");
}

TEST(LuhPortions, WholeYearsOfEveryType) {
    // For one year of each type: the year's list opens with the readings of its
    // weeks, which are the readings of its Saturdays in order, and the rest are
    // the festival days that fall on a weekday, on their own dates.
    const int kWeeks[15] = {0, 51, 55, 51, 56, 51, 56, 52, 56, 52, 56, 52, 56, 52, 56};
    int found = 0;
    for (int y = 5700; y < 5900 && found < 14; ++y) {
        static bool seen[15] = {};
        const int type = LUH::GetSimn(y);
        if (seen[type]) continue;
        seen[type] = true;
        ++found;
        SCOPED_TRACE("year " + std::to_string(y) + " type " + std::to_string(type));
        LUH l;
        l.פרשיות_השנה(y);
        const auto list = l.פרשות_השנה();
        ASSERT_GT(list.size(), static_cast<std::size_t>(kWeeks[type]));
        // Walk the year: every Saturday reads the entry of its week.
        LUH walk;
        setHeb(walk, 1, 1, y);
        int week = 1;
        while (walk.DATshna() == y) {
            EXPECT_EQ(walk.get_פרשה(), list[static_cast<std::size_t>(week - 1)]);
            if (walk.DayOfWeek() == 7) ++week;
            walk.P_yom();
            walk.heb_swp_laz();
        }
        EXPECT_EQ(week - (walk.DayOfWeek() == 1 ? 1 : 0), kWeeks[type]);
        // The festival days listed after the weeks fall on weekdays.
        for (std::size_t i = static_cast<std::size_t>(kWeeks[type]); i < list.size(); ++i) {
            const auto date = l.תאריך_הפרשה(list[i], y);
            ASSERT_TRUE(date.has_value()) << list[i];
            EXPECT_NE(l.luh_ezer().DayOfWeek(), 7) << list[i];
        }
    }
    EXPECT_EQ(found, 14);
}

std::optional<std::string> civilText(int d, int m, int y) {
    LUH l;
    setHeb(l, d, m, y);
    return l.תאריך_לועזי(true);
}

TEST(LuhPortions, DateOfAReading) {
    LUH l;
    const auto sunday = l.תאריך_הפרשה("בראשית", 5785);
    ASSERT_TRUE(sunday);
    EXPECT_EQ(*sunday, "20/10/2024");
    EXPECT_EQ(l.luh_ezer().DayOfWeek(), 1);
    const auto saturday = l.Date_prsha_fix("בראשית", 5785);
    ASSERT_TRUE(saturday);
    EXPECT_EQ(*saturday, "26/10/2024");
    EXPECT_EQ(l.luh_ezer().DayOfWeek(), 7);
    EXPECT_EQ(l.Date_prsha("בראשית", "5785"), sunday);

    // Festival readings give the festival day; above Adar a leap year moves
    // the month up by one.
    EXPECT_EQ(l.תאריך_הפרשה("כפור", 5785), civilText(10, 1, 5785));
    EXPECT_EQ(l.תאריך_הפרשה("שבועות", 5784), civilText(6, 10, 5784));
    EXPECT_EQ(l.תאריך_הפרשה("שבועות", 5785), civilText(6, 9, 5785));
    EXPECT_EQ(l.תאריך_הפרשה_מדוייק("שביעי של פסח", 5785), civilText(21, 7, 5785));

    // A reading the year does not hold, or no reading at all.
    EXPECT_EQ(l.תאריך_הפרשה("תזריע - מצורע", 5784), std::nullopt);
    EXPECT_EQ(l.תאריך_הפרשה("no reading", 5784), std::nullopt);
    EXPECT_EQ(l.Date_prsha_fix("no reading", 5784), std::nullopt);
    // The search stops at the first day of the next year.
    EXPECT_EQ(l.luh_ezer().DATshna(), 5785);
    EXPECT_EQ(l.luh_ezer().DATyom(), 1);

    // The week-1 reading opens on the Sunday before 1 Tishrei.
    ASSERT_EQ(LUH::GetSimn(5785), 9);
    EXPECT_EQ(l.תאריך_הפרשה("האזינו - שבת שובה", 5785), "29/09/2024");
    EXPECT_EQ(l.luh_ezer().DATshna(), 5784);
    EXPECT_EQ(l.תאריך_הפרשה_מדוייק("האזינו - שבת שובה", 5785), "05/10/2024");

    // A reading in the first and the last week: the first is found.
    int checked = 0;
    for (int y = 5700; y < 5800; ++y) {
        const int t = LUH::GetSimn(y);
        if (t != 4 && t != 6) continue;
        ++checked;
        const auto first = l.תאריך_הפרשה_מדוייק("וילך - שבת שובה", y);
        ASSERT_TRUE(first) << y;
        EXPECT_EQ(l.luh_ezer().DATshna(), y);
        EXPECT_EQ(l.luh_ezer().DAThodsh(), 1) << y;
    }
    EXPECT_GT(checked, 5);
}

TEST(LuhPortions, SearchesStopAtTheEndsOfTheRange) {
    // Year 1 opens on a Monday, the first supported day: its first week has
    // no Sunday to go back to.
    LUH first;
    first.setDATyom(1);
    first.setDAThodsh(1);
    first.setDATshna(1);
    first.heb_swp_laz();
    EXPECT_EQ(first.תאריך_הפרשה(first.get_פרשה(), 1), "07/10/-3761");
    // In the last year a search for a reading the year lacks ends at the last
    // supported day, which has no next day.
    LUH last;
    EXPECT_EQ(last.תאריך_הפרשה("no reading", 110999), std::nullopt);
    EXPECT_EQ(last.luh_ezer().Days(), 40542022);
}

TEST(LuhPortions, WeekOfADateText) {
    EXPECT_EQ(LUH::GetWek("31/04/2005"), 0);
    EXPECT_EQ(LUH::GetWek("not a date"), 0);
    EXPECT_EQ(LUH::GetWek("03/10/2024"), 2); // 1 Tishrei 5785
    EXPECT_EQ(LUH::GetWek("05/10/2024"), 2);
    EXPECT_EQ(LUH::GetWek("06/10/2024"), 3);
}

} // namespace
