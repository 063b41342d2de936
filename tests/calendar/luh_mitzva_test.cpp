// Bar and bat mitzvah dates: the anniversary 13 and 12 Hebrew years after a
// birth date, with the Adar months following the leap state of the target
// year and a 30th day shortened where the target month has 29 days. The
// civil dates of the expectations were taken from hebcal's day list.
#include <gtest/gtest.h>

#include <string>

#include "luhdates.h"

using luhtest::fromHeb;
using tovel::LUH;

namespace {

struct MitzvaCase {
    const char* what;
    int d, m, y; // birth, month counted from Tishrei
    const char* hbr;
    const char* dbr;
    const char* hbt;
    const char* dbt;
};

TEST(LuhMitzva, AnniversaryFollowsTheTargetYear) {
    const MitzvaCase cases[] = {
        {"Adar of a plain year into a leap year (bat: plain)", 10, 6, 5758, "י - אדר ב   ה'תשעא",
         "16/03/2011", "י - אדר   ה'תשע", "24/02/2010"},
        {"Adar II into a plain year", 20, 7, 5768, "כ - אדר   ה'תשפא", "04/03/2021",
         "כ - אדר   ה'תשף", "16/03/2020"},
        {"Adar I into a plain year keeps month 6", 15, 6, 5768, "טו - אדר   ה'תשפא", "27/02/2021",
         "טו - אדר   ה'תשף", "11/03/2020"},
        {"Adar I into a leap year (bat: plain)", 15, 6, 5771, "טו - אדר א   ה'תשפד", "24/02/2024",
         "טו - אדר   ה'תשפג", "08/03/2023"},
        {"30 Adar I into a 29-day Adar", 30, 6, 5768, "כט - אדר   ה'תשפא", "13/03/2021",
         "כט - אדר   ה'תשף", "25/03/2020"},
        {"30 Cheshvan into a complete and a regular year", 30, 2, 5770, "ל - חשון   ה'תשפג",
         "24/11/2022", "כט - חשון   ה'תשפב", "04/11/2021"},
        {"30 Kislev into a deficient and a complete year", 30, 3, 5764, "כט - כסלו   ה'תשעז",
         "29/12/2016", "ל - כסלו   ה'תשעו", "12/12/2015"},
        {"Nisan of a plain year into a leap year", 1, 7, 5758, "א - ניסן   ה'תשעא", "05/04/2011",
         "א - ניסן   ה'תשע", "16/03/2010"},
        {"Elul of a leap year into a leap and a plain year", 5, 13, 5771, "ה - אלול   ה'תשפד",
         "08/09/2024", "ה - אלול   ה'תשפג", "22/08/2023"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LUH l = fromHeb(c.d, c.m, c.y);
        EXPECT_EQ(l.Hbr(), c.hbr);
        EXPECT_EQ(l.Dbr(), c.dbr);
        EXPECT_EQ(l.Hbt(), c.hbt);
        EXPECT_EQ(l.Dbt(), c.dbt);
    }
}

TEST(LuhMitzva, LinesAndReadings) {
    // 30 Kislev 5764 (25 December 2003): bar mitzvah on a Thursday, bat
    // mitzvah on a Saturday, both in the week of Miketz.
    LUH l;
    l.setDATdey(25);
    l.setDATmon(12);
    l.setDATyer(2003);
    l.setDATswp(false);
    EXPECT_EQ(l.br(), " חמישי  כט - כסלו   ה'תשעז   29 דצמבר 2016");
    EXPECT_EQ(l.bt(), " שבת  ל - כסלו   ה'תשעו   12 דצמבר 2015");
    EXPECT_EQ(l.P_br(), "מקץ");
    EXPECT_EQ(l.P_bt(), "מקץ");

    // The reading is that of the whole week: 5 Elul 5784 is a Sunday, and the
    // Saturday that closes its week reads Ki Teitzei; so does the Tuesday
    // 5 Elul 5783.
    LUH e = fromHeb(5, 13, 5771);
    EXPECT_EQ(e.br(), " ראשון  ה - אלול   ה'תשפד   08 ספטמבר 2024");
    EXPECT_EQ(e.P_br(), "כי תצא");
    EXPECT_EQ(e.bt(), " שלישי  ה - אלול   ה'תשפג   22 אוגוסט 2023");
    EXPECT_EQ(e.P_bt(), "כי תצא");

    // 30 Cheshvan 5770 and its two anniversaries, both Thursdays of Toldot.
    LUH c = fromHeb(30, 2, 5770);
    EXPECT_EQ(c.P_br(), "תולדות");
    EXPECT_EQ(c.P_bt(), "תולדות");

    // The values belong to the date of the last recompute.
    c.setDATyom(25);
    c.setDAThodsh(12);
    c.setDATshna(5784);
    c.setDATswp(true); // 29 August 2024
    EXPECT_EQ(c.Dbr(), "06/08/2037");
    EXPECT_EQ(c.Dbt(), "18/08/2036");
    EXPECT_EQ(c.Hbr(), "כה - אב   ה'תשצז");
    EXPECT_EQ(c.Hbt(), "כה - אב   ה'תשצו");
}

TEST(LuhMitzva, LookAheadObjectStaysOnTheBatMitzvahDate) {
    LUH l = fromHeb(20, 7, 5768);
    LUH& ez = l.luh_ezer();
    EXPECT_EQ(ez.DATyom(), 20);
    EXPECT_EQ(ez.DAThodsh(), 6);
    EXPECT_EQ(ez.DATshna(), 5780);
    EXPECT_EQ(ez.DATdey(), 16);
    EXPECT_EQ(ez.DATmon(), 3);
    EXPECT_EQ(ez.DATyer(), 2020);
    EXPECT_EQ(ez.DayOfWeek(), 2);
    // Only converted: the look-ahead object has no derived data of its own.
    EXPECT_EQ(ez.Dheb(), "");
    EXPECT_EQ(ez.br(), "");
}

TEST(LuhMitzva, TargetBeyondTheLastYearDescribesTheBirthDate) {
    // 110999 is the last Hebrew year: 13 years on from 110990 lies beyond it,
    // 12 years on from 110987 does not.
    LUH l = fromHeb(10, 3, 110990);
    EXPECT_EQ(l.Dbr(), l.Dforeign());
    EXPECT_EQ(l.Hbr(), l.Dheb());
    EXPECT_EQ(l.Dbt(), l.Dforeign());
    LUH k = fromHeb(10, 3, 110987);
    EXPECT_NE(k.Hbt(), k.Dheb());
    EXPECT_EQ(k.luh_ezer().DATshna(), 110999);
    EXPECT_EQ(k.Dbr(), k.Dforeign());
}

} // namespace
