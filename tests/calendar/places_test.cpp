/*
 * Checks the built-in table of places against values written out here, so that a changed row, a
 * shifted index or a lost correction shows up. The fixture builds its own table before each test,
 * and most tests read it by slot number, directly or through City_Name. Further tests cover the
 * empty slots behind the places, rebuilding over used rows, and the table that builtInPlaces
 * shares. The last one fixes how a fractional place number becomes a slot. Slot numbers are part
 * of the contract, so inserting a place in the middle breaks the expectations for the rows after
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

#include "calendar/places.h"

namespace tovel {
namespace {

// Code points of a UTF-8 text.
int codePoints(const std::string& s) {
    int n = 0;
    // Bytes of the form 10xxxxxx continue a character and are skipped. A Hebrew letter takes two
    // bytes, so "ירושלים (40)" has 19 bytes but counts as 12.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// GoogleTest makes a new fixture object for each test, so a test may overwrite rows without
// disturbing the others.
class PlacesTest : public ::testing::Test {
protected:
    void SetUp() override { אתחל_מקומות(rows); }
    PlaceRows rows;
};

// The candle minutes stand twice in a row, as text inside the name and as a number in Candle; both
// are listed so that neither can change alone.
struct NameCase {
    int index;
    const char* displayName;
    double candle;
};

TEST_F(PlacesTest, EveryPlaceHasItsDisplayNameAndCandleMinutes) {
    const NameCase cases[] = {
        {0, "ירושלים (40)", 40},        {1, "אילת (22)", 22},       {2, "אשדוד (22)", 22},
        {3, "אשקלון (22)", 22},         {4, "באר שבע (30)", 30},    {5, "ביתר (22)", 22},
        {6, "בני ברק (22)", 22},        {7, "גבעת יערים (22)", 22}, {8, "גני תקוה (22)", 22},
        {9, "חברון (22)", 22},          {10, "חיפה (30)", 30},      {11, "חיפה הכרמל (22)", 22},
        {12, "טבריה (30)", 30},         {13, "יריחו (22)", 22},     {14, "מודיעין (22)", 22},
        {15, "מירון (22)", 22},         {16, "עפולה (22)", 22},     {17, "פתח תקוה (22)", 22},
        {18, "פתח תקוה (40)", 40},      {19, "קדומים (22)", 22},    {20, "ראש העין (22)", 22},
        {21, "רחובות (22)", 22},        {22, "רעננה (22)", 22},     {23, "תל אביב (22)", 22},
        {24, "אודסה (22)", 22},         {25, "אטלנטה (22)", 22},    {26, "איסטנבול (22)", 22},
        {27, "אמסטרדם (22)", 22},       {28, "אתונה (22)", 22},     {29, "בגדד (22)", 22},
        {30, "בואינוס איירס (22)", 22}, {31, "בודפשט (22)", 22},    {32, "בולטימור (22)", 22},
        {33, "בוסטון (22)", 22},        {34, "בוקרשט (22)", 22},    {35, "בנקוק (22)", 22},
        {36, "ברלין (22)", 22},         {37, "דאבלין (22)", 22},    {38, "דאלאס (22)", 22},
        {39, "דנוור (22)", 22},         {40, "הוליווד (22)", 22},   {41, "הלסינקי (22)", 22},
        {42, "וארשה (22)", 22},         {43, "וינה (22)", 22},      {44, "טאביליסי (22)", 22},
        {45, "טאשקאנט (22)", 22},       {46, "טהרן (22)", 22},      {47, "טוקיו (22)", 22},
        {48, "טורונטו (22)", 22},       {49, "יוהנסבורג (22)", 22}, {50, "לונדון (22)", 22},
        {51, "לוס אנגלס (22)", 22},     {52, "ליסבון (22)", 22},    {53, "מדריד (22)", 22},
        {54, "מונטוידאו (22)", 22},     {55, "מונטריאול (22)", 22}, {56, "מוסקווה (22)", 22},
        {57, "מיאמי (22)", 22},         {58, "מיאמי ביץ (22)", 22}, {59, "מיניאפוליס (22)", 22},
        {60, "מינסק (22)", 22},         {61, "מלבורן (22)", 22},    {62, "ניו אורליאנס (22)", 22},
        {63, "ניו יורק (22)", 22},      {64, "נירובי (22)", 22},    {65, "סאן פאולו (22)", 22},
        {66, "סופיה (22)", 22},         {67, "סידני (22)", 22},     {68, "קנזס  סיטי (22)", 22},
        {69, "פריס (22)", 22},          {70, "קאפטאון (22)", 22},   {71, "קהיר (22)", 22},
        {72, "קופנהאגן (22)", 22},      {73, "קייב (22)", 22},      {74, "קראקוב (22)", 22},
        {75, "רוסטוב (22)", 22},        {76, "שיקאגו (22)", 22},
    };
    // Stops the test when a place was added or removed without updating this list, which must
    // cover slots 0 to 76 without a gap.
    ASSERT_EQ(std::size(cases), std::size_t(kBuiltInPlaces));
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(City_Name(rows, c.index), c.displayName);
        EXPECT_EQ(rows[c.index].Candle, c.candle);
    }
}

TEST_F(PlacesTest, CandleMinutesAreFortyThirtyOrTwentyTwo) {
    const std::set<int> forty = {0, 18};
    const std::set<int> thirty = {4, 10, 12};
    for (int i = 0; i < kBuiltInPlaces; ++i) {
        SCOPED_TRACE(i);
        // Slots in neither set fall through to 22: slot 18 gives 40, slot 10 gives 30, slot 11
        // gives 22.
        const double expected = forty.count(i) ? 40 : thirty.count(i) ? 30 : 22;
        EXPECT_EQ(rows[i].Candle, expected);
    }
}

// Longitude counts west as positive, against the usual map sign: Jerusalem is -35.231 and New York
// 74.01. Zone is in hours east of Greenwich, so the two have opposite signs for most places.
struct RowCase {
    int index;
    double zone;
    double lon, lat, height, riseFix, setFix, candle;
};

TEST_F(PlacesTest, RowsHoldTheirValuesIncludingTheUnusualOnes) {
    // The picks include a height below zero (12), a longitude of exactly 0 (50), southern
    // latitudes (30, 61, 67) and rows with only one of the two corrections (10, 22).
    const RowCase cases[] = {
        {0, 2, -35.231, 31.78, 800, -2.1, 4.9, 40},  {10, 2, -34.9833, 32.8083, 50, 0, 1.8, 30},
        {12, 2, -35.5333, 32.7917, -180, 0, 0, 30},  {14, 2, -34.97, 31.9, 262, 9.5, 2.5, 22},
        {22, 2, -34.87, 32.18, 11, 7.5, 0, 22},      {30, -3, 58.4833, -34.5833, 30, 0, 0, 22},
        {37, 0, 6.3561, 53.3667, 47, 0, 0, 22},      {50, 0, 0, 51.4833, 45, 0, 0, 22},
        {61, 10, -144.9667, -37.8167, 35, 0, 0, 22}, {63, -5, 74.01, 40.71, 6, 0, 0, 22},
        {67, 10, -151.2, -33.8667, 42, 0, 0, 22},    {68, -6, 94.58, 39.1, 225, 0, 0, 22},
        {74, 1, -19.94, 50.06, 219, 0, 0, 22},       {76, -6, 87.63, 41.88, 188, 0, 0, 22},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.index);
        const CityRec& r = rows[c.index];
        // Exact comparison of doubles works here because both sides are expected to come from the
        // same decimal literal; a computed value would need a tolerance.
        EXPECT_EQ(r.Zone, c.zone);
        EXPECT_EQ(r.Lon, c.lon);
        EXPECT_EQ(r.Lat, c.lat);
        EXPECT_EQ(r.Height, c.height);
        EXPECT_EQ(r.RiseFix, c.riseFix);
        EXPECT_EQ(r.SetFix, c.setFix);
        EXPECT_EQ(r.Candle, c.candle);
    }
    EXPECT_EQ(rows[68].Name, "קנזס  סיטי (22)"); // two blanks kept
}

TEST_F(PlacesTest, OnlyTheListedPlacesCorrectSunriseOrSunset) {
    std::set<int> corrected;
    for (int i = 0; i < kBuiltInPlaces; ++i)
        if (rows[i].RiseFix != 0 || rows[i].SetFix != 0) corrected.insert(i);
    // Comparing whole sets catches both a missing correction and one that slipped into another
    // row. A row counts even if just one of its two fields is set, as in 10 and 22.
    EXPECT_EQ(corrected, (std::set<int>{0, 2, 3, 10, 14, 16, 17, 18, 22, 23}));
}

TEST_F(PlacesTest, LocalPlacesAreInZoneTwoAndCoordinatesAreOnTheGlobe) {
    int longest = 0, longestRow = -1;
    for (int i = 0; i < kBuiltInPlaces; ++i) {
        SCOPED_TRACE(i);
        if (i <= 23) {
            EXPECT_EQ(rows[i].Zone, 2);
        }
        EXPECT_LE(std::abs(rows[i].Lat), 90);
        EXPECT_LE(std::abs(rows[i].Lon), 180);
        EXPECT_LE(std::abs(rows[i].Zone), 12);
        // The strict comparison keeps the first of several equally long names, so longestRow does
        // not depend on later ties.
        if (codePoints(rows[i].Name) > longest) {
            longest = codePoints(rows[i].Name);
            longestRow = i;
        }
    }
    // "בואינוס איירס (22)" has 7 letters, a blank, 5 letters and 5 characters for the blank and
    // the bracketed number, 18 in all.
    EXPECT_EQ(longest, 18);
    EXPECT_EQ(longestRow, 30);
}

// Candle minutes belong to the row, so one town with two customs needs two rows, 22 minutes in
// slot 17 and 40 in slot 18. A change to the position or corrections of one must be made in the
// other too.
TEST_F(PlacesTest, TwinRowsDifferOnlyInCandleMinutes) {
    const CityRec& a = rows[17];
    const CityRec& b = rows[18];
    EXPECT_EQ(a.Zone, b.Zone);
    EXPECT_EQ(a.Lon, b.Lon);
    EXPECT_EQ(a.Lat, b.Lat);
    EXPECT_EQ(a.Height, b.Height);
    EXPECT_EQ(a.RiseFix, b.RiseFix);
    EXPECT_EQ(a.SetFix, b.SetFix);
    EXPECT_NE(a.Candle, b.Candle);
    EXPECT_NE(a.Name, b.Name);
}

TEST_F(PlacesTest, SlotsAfterTheLastPlaceAreEmptyAndSlot120CountsThePlaces) {
    // The result is 76 although there are 77 places: it equals the last used slot, as slot 0 is
    // not counted.
    EXPECT_EQ(NCitys(rows), 76);
    for (int i = kBuiltInPlaces; i <= kLastPlaceSlot; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(City_Name(rows, i), "");
        EXPECT_EQ(rows[i].Candle, 0);
        EXPECT_EQ(rows[i].Lat, 0);
        EXPECT_EQ(rows[i].Zone, 0);
        // Lon of the last slot is exempt from the zero check; its other fields must be empty like
        // those of the slots before it.
        if (i != kLastPlaceSlot) {
            EXPECT_EQ(rows[i].Lon, 0);
        }
    }
}

TEST_F(PlacesTest, BuildingAgainClearsEverySlot) {
    // Every slot is dirtied, also those behind the last place, since a rebuild that only wrote the
    // places would leave "x" in slot 100.
    for (CityRec& r : rows) {
        r.Name = "x";
        r.Candle = 99;
        r.Lon = 1;
    }
    אתחל_מקומות(rows);
    EXPECT_EQ(rows[100].Name, "");
    EXPECT_EQ(rows[100].Candle, 0);
    EXPECT_EQ(rows[100].Lon, 0);
    EXPECT_EQ(rows[0].Name, "ירושלים (40)");
    EXPECT_EQ(NCitys(rows), 76);
}

TEST_F(PlacesTest, SharedTableMatchesAFreshOne) {
    // This is a reference to the shared table, so a test that needs altered rows must work on a
    // copy.
    const PlaceRows& shared = builtInPlaces();
    for (int i = 0; i < kPlaceSlots; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shared[i].Name, rows[i].Name);
        EXPECT_EQ(shared[i].Lon, rows[i].Lon);
        EXPECT_EQ(shared[i].Candle, rows[i].Candle);
    }
}

TEST_F(PlacesTest, SlotIndexRoundsHalvesToEvenAndRejectsOutsideTheTable) {
    struct Case {
        double num;
        int slot;
    };
    // Halves go to the even neighbour, so 0.5 gives 0 while both 1.5 and 2.5 give 2.
    for (const Case c : {Case{0, 0}, Case{0.4, 0}, Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2},
                         Case{17.6, 18}, Case{120, 120}, Case{120.4, 120}, Case{-0.4, 0}}) {
        SCOPED_TRACE(c.num);
        EXPECT_EQ(placeSlot(c.num), c.slot);
    }
    EXPECT_EQ(City_Name(rows, 18.4), "פתח תקוה (40)");
    // The range is judged after rounding: -0.4 and 120.4 above still land on slots 0 and 120, but
    // -0.6 rounds to -1 and 120.6 to 121, and both throw.
    for (double bad : {-1.0, -0.6, 120.6, 121.0, 1e9})
        EXPECT_THROW(City_Name(rows, bad), std::out_of_range) << bad;
}

} // namespace
} // namespace tovel
