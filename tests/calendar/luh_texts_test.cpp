// Date texts, names, the molad, the year's cycles, the information lines and
// the daily page.
#include <gtest/gtest.h>

#include <stdexcept>

#include "luhdates.h"

using luhtest::fromCivil;
using luhtest::fromHeb;
using tovel::LUH;

namespace {

// The first argument of חודש_עברי picks the month list: 1 has thirteen months with two Adars at 6
// and 7, 0 has twelve. List 2 or month 0 gives an empty text, but month 13 of the twelve throws.
TEST(LuhTexts, Names) {
    EXPECT_EQ(LUH::חודש_עברי(1, 6), "אדר א");
    EXPECT_EQ(LUH::חודש_עברי(0, 6), "אדר");
    EXPECT_EQ(LUH::חודש_עברי(1, 7), "אדר ב");
    EXPECT_EQ(LUH::חודש_עברי(2, 6), "");
    EXPECT_EQ(LUH::חודש_עברי(0, 0), "");
    EXPECT_THROW(LUH::חודש_עברי(0, 13), std::out_of_range);
    EXPECT_EQ(LUH::חודש_עברי(1, 13), "אלול");
    EXPECT_EQ(LUH::יום_עברי(7, true), "שבת");
    EXPECT_EQ(LUH::יום_עברי(7, false), "Saturday");
    EXPECT_EQ(LUH::יום_עברי(1, true), "ראשון");
    EXPECT_THROW(LUH::יום_עברי(8, true), std::out_of_range);
    EXPECT_EQ(LUH::חודש_לועזי(3, true), "מרץ");
    EXPECT_EQ(LUH::חודש_לועזי(3, false), "March");
    EXPECT_THROW(LUH::חודש_לועזי(13, false), std::out_of_range);
    LUH l = fromHeb(1, 1, 5784);
    // The member form takes no list number and goes by the object's year: 5784 leaves 8 when
    // divided by 19, a leap year.
    EXPECT_EQ(l.StHodsh(6), "אדר א");
    EXPECT_EQ(l.Stmon(12, true), "דצמבר");
    EXPECT_EQ(l.StYom(2, false), "Monday");
}

TEST(LuhTexts, DateTexts) {
    LUH l = fromCivil(3, 10, 2024);
    EXPECT_EQ(l.תאריך_לועזי(true), "03/10/2024");
    EXPECT_EQ(l.תאריך_לועזי(false), "03 אוקטובר 2024");
    EXPECT_EQ(l.Dforeign(), "03/10/2024");
    EXPECT_EQ(l.Dheb(), "א - תשרי   ה'תשפה");
    EXPECT_EQ(fromCivil(23, 4, 2024).Dheb(), "טו - ניסן   ה'תשפד");
    EXPECT_EQ(fromHeb(15, 7, 5784).Dheb(), "טו - אדר ב   ה'תשפד");
    // The minus sign does not count towards the four digits a year is padded to.
    EXPECT_EQ(fromCivil(5, 6, -1).Dforeign(), "05/06/-0001");
    EXPECT_EQ(fromCivil(19, 12, 107240).Dforeign(), "19/12/107240");
    EXPECT_EQ(fromCivil(1, 1, 5).Dforeign(), "01/01/0005");
}

TEST(LuhTexts, YearFigures) {
    EXPECT_EQ(LUH::שמיטה(5782), "שנת שמיטה:");
    EXPECT_EQ(LUH::שמיטה(5783), "א' לשמיטה: מעשר שני");
    EXPECT_EQ(LUH::שמיטה(5785), "ג' לשמיטה: מעשר עני");
    // 5785 opens on a Thursday and has 355 days, 50 weeks and 5 days; the days left over, Thursday
    // to Monday, hold one more Sabbath.
    EXPECT_EQ(LUH::שבתותיה(5785), 51);
    EXPECT_EQ(LUH::שבתותיה(5784), 55);
    // 5785 is 304 x 19 + 9, so year 9 of lunar cycle 305, and 206 x 28 + 17, so year 17 of solar
    // cycle 207.
    EXPECT_EQ(LUH::מחזורי_לבנה(5785), 305);
    EXPECT_EQ(LUH::שנת_לבנה(5785), 9);
    EXPECT_EQ(LUH::מחזורי_חמה(5785), 207);
    EXPECT_EQ(LUH::שנת_חמה(5785), 17);
    // A year that divides evenly closes its cycle as year 19, not 0; year 20 then opens cycle 2.
    EXPECT_EQ(LUH::שנת_לבנה(19), 19);
    EXPECT_EQ(LUH::מחזורי_לבנה(20), 2);
}

TEST(LuhTexts, Molad) {
    EXPECT_EQ(fromHeb(1, 1, 5784).Birth(), "מולד תשרי בוקר ו'  שעה 5.49  ו- 0 חלק");
    // Thirteen months after the molad above, whole weeks dropped, add 5 days 21 hours 589 parts.
    // At 18 parts a minute, 589 is 32 minutes and 13 parts, which leads from Friday 5:49 to
    // Thursday 3:21 and 13 parts.
    EXPECT_EQ(fromHeb(1, 1, 5785).Birth(), "מולד תשרי בוקר ה'  שעה 3.21  ו- 13 חלקים");
    EXPECT_EQ(fromHeb(1, 1, 1).Birth(), "מולד תשרי ליל ב'  שעה 11.11  ו- 6 חלקים");
    // Up to one part the text says "חלק"; two and more take the plural.
    int singular = 0, plural = 0;
    for (int m = 1; m <= 12; ++m)
        for (int y = 5700; y < 5760; ++y) {
            LUH l;
            l.setDATyom(1);
            l.setDAThodsh(m);
            l.setDATshna(y);
            l.heb_swp_laz();
            const std::string t = l.מולד_החודש();
            if (t.ends_with("  ו- 1 חלק") || t.ends_with("  ו- 0 חלק")) ++singular;
            if (t.find(" חלקים") != std::string::npos) ++plural;
            ASSERT_EQ(t.rfind("מולד " + l.StHodsh(m) + " ", 0), 0u) << t;
        }
    // Without these two checks the loop would pass even if one of the endings never came up.
    EXPECT_GT(singular, 0);
    EXPECT_GT(plural, 0);
    // A month later (29 days 12 hours 793 parts): Friday 16:05 and 14 parts,
    // hour 22 of the day that began at 18:00, the day's end.
    EXPECT_EQ(fromHeb(1, 2, 5785).Birth(), "מולד חשון סוף ו'  שעה 4.05  ו- 14 חלקים");
}

TEST(LuhTexts, InformationLinesOfRoshHashana5785) {
    LUH l = fromHeb(1, 1, 5785);
    EXPECT_EQ(l.Events(0), "");
    EXPECT_EQ(l.Events(1), "שנת...5785 לבריאת העולם");
    // The sign joins the weekday of the New Year (Thursday), the year's length (ש for the full 355
    // days) and the weekday on which Passover begins (Sunday).
    EXPECT_EQ(l.Events(2), "שנה פשוטה  וסימנה:  ה.ש.א");
    EXPECT_EQ(l.Events(3), "בשנה זו 355 ימים  ו-  51 שבתות");
    EXPECT_EQ(l.Events(4), "ג' לשמיטה: מעשר עני");
    EXPECT_EQ(l.Events(5), "שנה...9  במחזור לבנה...305");
    EXPECT_EQ(l.Events(6), "שנה...17  במחזור חמה...207");
    EXPECT_EQ(l.Events(7), "מולד תשרי בוקר ה'  שעה 3.21  ו- 13 חלקים");
    EXPECT_EQ(l.Events(8), "פרשת השבוע:  האזינו - שבת שובה");
    EXPECT_EQ(l.Events(9), "הדף היומי:  " + l.DailyPage());
    // The day's own events follow from slot 10.
    EXPECT_EQ(l.Events(10), "א' דראש השנה");
    // Slot 0 stays empty, so 10 is both the count of lines and the last slot in use.
    EXPECT_EQ(l.NEvents(), 10);
    LUH leap = fromHeb(1, 1, 5784);
    EXPECT_EQ(leap.Events(2), "שנה מעוברת  וסימנה:  ז.ח.ג");
    EXPECT_EQ(leap.Events(3), "בשנה זו 383 ימים  ו-  55 שבתות");
}

TEST(LuhTexts, DailyPage) {
    const struct {
        int d, m, y;
        const char* page;
    } cases[] = {
        {2, 3, 2005, "מסכת ברכות דף ב"},  {3, 3, 2005, "מסכת ברכות דף ג"},
        {4, 1, 2020, "מסכת נידה דף עג"},  {5, 1, 2020, "מסכת ברכות דף ב"},
        {3, 5, 2005, "מסכת ברכות דף סד"}, {4, 5, 2005, "מסכת שבת דף ב"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fromCivil(c.d, c.m, c.y).DailyPage(), c.page) << c.d;
    // Kinnim's last page is followed by Tamid's first.
    LUH l = fromCivil(2, 3, 2005);
    // The loop makes 2626 steps from the cycle's first day; one more step must change the tractate
    // and start again at page 2.
    for (int i = 1; i < 2625 + 2; ++i)
        l.PMDey(true);
    EXPECT_EQ(l.DailyPage(), "מסכת קינים דף ד");
    l.PMDey(true);
    EXPECT_EQ(l.DailyPage(), "מסכת תמיד דף ב");
}

} // namespace
