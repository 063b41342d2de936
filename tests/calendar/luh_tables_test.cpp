// The constant tables: tractates and the daily-page cycle, reading names,
// festival keys and reading sequences.
#include <gtest/gtest.h>

#include <set>

#include "calendar/luh.h"
#include "calendar/tables.h"

using tovel::LUH;
namespace calc = tovel::calc;

namespace {

TEST(CalendarTables, DailyPageCycle) {
    const auto& cycle = calc::dailyPageCycle();
    ASSERT_EQ(cycle.size(), 2711u);
    const struct {
        int position;
        int entry;
    } cases[] = {{1, 1002}, {63, 1064}, {64, 2002}, {2625, 37002}, {2639, 39005}, {2711, 40073}};
    for (const auto& c : cases)
        EXPECT_EQ(cycle[c.position - 1], c.entry) << c.position;
    // Kinnim, Tamid and Middot run from page 2 to their last pages only.
    EXPECT_EQ(cycle[2627 - 1], 37004);
    EXPECT_EQ(cycle[2628 - 1], 38002);
    EXPECT_EQ(cycle[2635 - 1], 38009);
    EXPECT_EQ(cycle[2636 - 1], 39002);
    EXPECT_EQ(calc::tractates()[40].name, "נידה");
    EXPECT_EQ(calc::tractates()[21].name, "בבא קמא");
}

TEST(CalendarTables, ReadingNames) {
    LUH l;
    const auto& names = l.פרשיות();
    ASSERT_EQ(names.size(), 120u);
    EXPECT_EQ(names[0], "בראשית");
    EXPECT_EQ(names[15], "בשלח - שבת שירה");
    EXPECT_EQ(names[63], "ויקהל - פקודי:פרה");
    // 77: a colon with no blank after it, and the word abroad in one piece.
    EXPECT_EQ(names[76], "אחרי:בחו"
                         "ל יום טוב");
    EXPECT_EQ(names[82], names[84]); // 83 and 85 carry the same text
    EXPECT_EQ(names[104], "שבת ראש השנה");
    EXPECT_EQ(names[112], "ראש השנה(א)");
    EXPECT_EQ(names[119], "שבועות");
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 119u);
}

TEST(CalendarTables, FestivalKeys) {
    const auto& keys = calc::festivalKeys();
    const char* expected[] = {"",      "01/01", "02/01", "10/01", "15/01",
                              "22/01", "15/07", "21/07", "06/09"};
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(keys[k], expected[k]) << k;
}

TEST(CalendarTables, Sequences) {
    // Weeks W of each year type (the week that holds the last day of the year).
    const int kWeeks[15] = {0, 51, 55, 51, 56, 51, 56, 52, 56, 52, 56, 52, 56, 52, 56};
    const auto& seqs = calc::readingSequences();
    EXPECT_EQ(seqs[3], seqs[5]);
    EXPECT_EQ(seqs[4], seqs[6]);
    for (int t = 1; t <= 14; ++t) {
        SCOPED_TRACE(t);
        ASSERT_EQ(seqs[t].size(), 255u);
        int k = 1;
        for (; k <= kWeeks[t]; ++k) {
            const int code = calc::sequenceCode(seqs[t], k);
            EXPECT_GE(code, 1);
            EXPECT_LE(code, 112);
        }
        // Then the festival days on a weekday, in calendar order, then zeros.
        int last = 112;
        for (; k <= 64 && calc::sequenceCode(seqs[t], k) != 0; ++k) {
            EXPECT_GT(calc::sequenceCode(seqs[t], k), last);
            last = calc::sequenceCode(seqs[t], k);
        }
        for (; k <= 64; ++k)
            EXPECT_EQ(calc::sequenceCode(seqs[t], k), 0);
    }
    // 15 Nisan on a Sunday: the seventh day of Pesach is a Sabbath reading.
    for (int t : {8, 9, 11}) {
        bool has111 = false, has119 = false;
        for (int k = 1; k <= 64; ++k) {
            has111 |= calc::sequenceCode(seqs[t], k) == 111;
            has119 |= calc::sequenceCode(seqs[t], k) == 119;
        }
        EXPECT_TRUE(has111) << t;
        EXPECT_FALSE(has119) << t;
    }
    EXPECT_EQ(calc::sequenceCode(seqs[1], 0), 0);
    EXPECT_EQ(calc::sequenceCode(seqs[1], 65), 0);
}

} // namespace
