// Shabbat Mevarchim: the molad of the month whose first day of Rosh Chodesh
// falls in the seven days after the Sabbath that closes the week. The
// Sabbaths and molad times of 5784 agree with hebcal's list.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "calendar/luh.h"

using tovel::LUH;

namespace {

struct Week {
    const char* what;
    int firstDay, month, year; // the Sunday that opens the week
    std::optional<std::string> molad;
};

TEST(LuhMevarchim, EveryDayOfAWeekGivesItsSabbathsAnswer) {
    const Week weeks[] = {
        // 1 Shevat 5784 (Thursday 11 January) after a 29-day Tevet: "ראש חודש".
        {"Shevat", 31, 12, 2023, "מולד שבט בוקר ה'  שעה 8.45  ו- 4 חלקים"},
        // 30 Shevat, the first day of Rosh Chodesh Adar I, is Friday 9 February.
        {"Adar I", 28, 1, 2024, "מולד אדר א ליל ז'  שעה 9.29  ו- 5 חלקים"},
        // 30 Sivan is Saturday 6 July: the Sabbath before it blesses Tammuz.
        {"Tammuz, Rosh Chodesh on the next Sabbath", 23, 6, 2024,
         "מולד תמוז יום ז'  שעה 1.09  ו- 10 חלקים"},
        // That Sabbath itself looks at 1 Tammuz, the second day: nothing.
        {"week of the Sabbath that is Rosh Chodesh", 30, 6, 2024, std::nullopt},
        // The week after Shabbat Mevarchim of Shevat.
        {"no Rosh Chodesh in the next week", 7, 1, 2024, std::nullopt},
        // The last Sabbath of 5784 (28 September 2024): Tishrei is not blessed.
        {"last Sabbath before Rosh Hashana", 22, 9, 2024, std::nullopt},
    };
    for (const auto& w : weeks) {
        for (int i = 0; i < 7; ++i) {
            LUH l;
            l.setDATdey(w.firstDay);
            l.setDATmon(w.month);
            l.setDATyer(w.year);
            l.setDATswp(false);
            for (int k = 0; k < i; ++k)
                l.PMDey(true);
            SCOPED_TRACE(std::string(w.what) + " " + l.Dforeign());
            ASSERT_EQ(l.DayOfWeek(), i + 1);
            EXPECT_EQ(l.ShabatMevarecin(), w.molad);
            EXPECT_EQ(l.שבת_מברכים(), w.molad);
        }
    }
}

TEST(LuhMevarchim, LookAheadObjectEndsInTheNewMonth) {
    LUH l;
    l.setDATdey(29);
    l.setDATmon(6);
    l.setDATyer(2024);
    l.setDATswp(false);
    const std::string bar = l.br();
    ASSERT_TRUE(l.ShabatMevarecin().has_value());
    // 30 Sivan and two days on: 2 Tammuz, recomputed.
    EXPECT_EQ(l.luh_ezer().Dheb(), "ב - תמוז   ה'תשפד");
    EXPECT_EQ(l.luh_ezer().Dforeign(), "08/07/2024");
    // The object's own derived data stay as they were.
    EXPECT_EQ(l.br(), bar);
    EXPECT_EQ(l.Dforeign(), "29/06/2024");
}

TEST(LuhMevarchim, LastSupportedDaysEndTheWalk) {
    // 29 Elul 110999 is the last supported day: the walk towards the next
    // Sunday stops there with no answer.
    LUH l;
    l.setDATyom(23);
    l.setDAThodsh(12);
    l.setDATshna(110999);
    l.setDATswp(true);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(l.Dheb());
        EXPECT_EQ(l.ShabatMevarecin(), std::nullopt);
        l.PMyom(true);
    }
    EXPECT_EQ(l.DATyom(), 29);
}

TEST(LuhMevarchim, MonthsOfAYear) {
    // The Sabbaths of 5784 from hebcal's molad list: twelve months blessed
    // (Adar I and Adar II in this leap year, never Tishrei).
    const char* const sabbaths[] = {"14/10/2023", "11/11/2023", "09/12/2023", "06/01/2024",
                                    "03/02/2024", "09/03/2024", "06/04/2024", "04/05/2024",
                                    "01/06/2024", "29/06/2024", "03/08/2024", "31/08/2024"};
    LUH l;
    l.setDATyom(1);
    l.setDAThodsh(1);
    l.setDATshna(5784);
    l.setDATswp(true);
    while (l.DayOfWeek() != 7)
        l.PMyom(true);
    std::string found;
    while (l.DATshna() == 5784) {
        if (l.ShabatMevarecin()) found += l.Dforeign() + " ";
        for (int k = 0; k < 7; ++k)
            l.PMyom(true);
    }
    std::string expected;
    for (const char* s : sabbaths)
        expected += std::string(s) + " ";
    EXPECT_EQ(found, expected);
}

} // namespace
