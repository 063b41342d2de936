// The display day and the automatic items over the real calendar object,
// with the display's clock fixed.
#include "fixture.h"

#include "calendar/luh.h"
#include "calendar/places.h"
#include "support/hebcal.h"
#include "support/tools.h"

#include <QTime>

using namespace tovel::display;

namespace {

// Wraps a bare item name in the marker form that AutoItem replaces. Without it AutoItem hands the
// name back unchanged, as OnlyExactMarkersAreItems checks with the bare Hebrew date name.
QString item(const char* name) {
    return AutoMarker(QString::fromUtf8(name));
}

// The calendar's time i of a civil day at a place, in minutes.
int engineMinutes(const QDate& d, int i, int city = 0) {
    // A fresh calendar object for each call, so no date or city from an earlier question can leak
    // in. The text "05:43" becomes 5 * 60 + 43 = 343. Text that does not parse gives an invalid
    // QTime, whose hour and minute are both -1, so the result is -61 and not a time of day.
    tovel::LUH l;
    l.setcity(city);
    l.setDATdey(d.day());
    l.setDATmon(d.month());
    l.setDATyer(d.year());
    l.setDATswp(false);
    const QTime t = QTime::fromString(QString::fromStdString(l.Times(i)), "hh:mm");
    return t.hour() * 60 + t.minute();
}

// Takes minutes since midnight, from 0 to 1439: 1230 becomes 20:30. At 1440 the hour would be 24,
// which QTime does not accept.
QDateTime at(const QDate& d, int minutes) {
    return QDateTime(d, QTime(minutes / 60, minutes % 60));
}

// The expected Hebrew date, asked of the calendar directly and not through SetPlyDay. It therefore
// stays the date of the civil day given, and a test names the following day itself when it expects
// the display to have moved on.
QString hebrewDateOf(const QDate& d) {
    tovel::LUH l;
    l.setDATdey(d.day());
    l.setDATmon(d.month());
    l.setDATyer(d.year());
    l.setDATswp(false);
    return QString::fromStdString(l.תאריך_עברי());
}

// What the display says at one moment: the computed day together with the texts of the items that
// depend on it.
struct Shown {
    PlyDay day;
    QString heDay, weekday, date, candleTitle, candleTime, endTime, endTitle;
};

// SetPlyDay comes first because the items are then read from the same calendar object and the day
// it returned. The tests that step minute by minute around a time from engineMinutes need the
// default PlaceClock to give the same times as city 0 there.
Shown show(const QDateTime& now) {
    tovel::LUH luh;
    Shown s;
    s.day = SetPlyDay(luh, now, PlaceClock{});
    // Only the text is kept; the clock kind that AutoItem also returns is dropped here.
    auto v = [&](const char* n) { return AutoItem(luh, s.day, item(n), now).text; };
    s.heDay = v("היום יום");
    s.weekday = v("יום בשבוע");
    s.date = v("תאריך עברי");
    s.candleTitle = v("כותרת הדלקת נרות");
    s.candleTime = v("זמן הדלקת נרות");
    s.endTime = v("זמן מוצ\"ש");
    s.endTitle = v("כותרת מוצ\"ש");
    return s;
}

// Friday, Saturday and the Sunday after them are consecutive, so the tests can name the day that
// the display moves on to.
const QDate kSunday(2025, 1, 5), kMonday(2025, 1, 6), kFriday(2025, 1, 10), kSaturday(2025, 1, 11),
    kNextSunday(2025, 1, 12);

} // namespace

TEST(DisplayDay, SundayEveningAfterSunsetReadsAsTheEveOfMonday) {
    // Qt numbers the week from Monday as 1 to Sunday as 7.
    ASSERT_EQ(kSunday.dayOfWeek(), 7);
    const int sunset = engineMinutes(kSunday, 9);
    // Guards the premise: 20:30 is minute 1230, and if sunset were not earlier the expectations
    // below would describe the wrong half of the day.
    ASSERT_LT(sunset, 20 * 60 + 30);
    const Shown s = show(at(kSunday, 20 * 60 + 30));
    EXPECT_EQ(s.day.D, 1);
    EXPECT_EQ(s.day.K, 9);
    EXPECT_TRUE(s.day.afterKey);
    EXPECT_FALSE(s.day.shabbat);
    // The trailing space is part of the expected text, since the comparison is exact.
    EXPECT_EQ(s.heDay, "ערב יום ");
    EXPECT_EQ(s.weekday, "שני");
    EXPECT_EQ(s.date, hebrewDateOf(kMonday));
}

TEST(DisplayDay, SundayNoonIsToday) {
    const Shown s = show(at(kSunday, 12 * 60));
    EXPECT_FALSE(s.day.afterKey);
    EXPECT_EQ(s.heDay, "היום יום ");
    EXPECT_EQ(s.weekday, "ראשון");
    EXPECT_EQ(s.date, hebrewDateOf(kSunday));
    EXPECT_EQ(s.candleTime, QString());
    EXPECT_EQ(s.endTime, QString());
}

TEST(DisplayDay, FridayAfterCandleLightingIsShabbat) {
    const int candles = engineMinutes(kFriday, 10);
    // The turn is strict: at the candle lighting minute itself the weekday is still Friday, and
    // one minute later both the weekday and the Hebrew date are Saturday's.
    const Shown atMinute = show(at(kFriday, candles));
    EXPECT_FALSE(atMinute.day.shabbat) << "the minute of candle lighting is not yet Shabbat";
    EXPECT_EQ(atMinute.weekday, "שישי");

    const Shown s = show(at(kFriday, candles + 1));
    EXPECT_EQ(s.day.K, 10);
    EXPECT_TRUE(s.day.afterKey);
    EXPECT_TRUE(s.day.shabbat);
    EXPECT_EQ(s.heDay, "היום יום ");
    EXPECT_EQ(s.weekday, "שבת");
    EXPECT_EQ(s.date, hebrewDateOf(kSaturday));
    // The candle items show index 10 of the next day.
    tovel::LUH sat;
    sat.setDATdey(11);
    sat.setDATmon(1);
    sat.setDATyer(2025);
    sat.setDATswp(false);
    EXPECT_EQ(s.candleTitle, QString::fromStdString(sat.TimeTitles(10)));
    // The calendar pads its hours and the display does not, so the expected time goes through
    // ItemTime as well.
    EXPECT_EQ(s.candleTime, ItemTime(sat.Times(10)));
}

TEST(DisplayDay, FridayMorningShowsCandleLightingAndNoEndOfShabbat) {
    const Shown s = show(at(kFriday, 10 * 60));
    EXPECT_FALSE(s.day.shabbat);
    EXPECT_EQ(s.candleTitle, "הדלקת נרות");
    tovel::LUH fri;
    fri.setDATdey(10);
    fri.setDATmon(1);
    fri.setDATyer(2025);
    fri.setDATswp(false);
    EXPECT_EQ(s.candleTime, ItemTime(fri.Times(10)));
    // The end of Shabbat items are empty on Friday morning, not filled ahead with Saturday's time.
    EXPECT_EQ(s.endTime, QString());
    EXPECT_EQ(s.endTitle, QString());
}

TEST(DisplayDay, SaturdayAtTheEndMinuteIsStillSaturday) {
    const int end = engineMinutes(kSaturday, 11);
    const Shown before = show(at(kSaturday, end - 1));
    EXPECT_TRUE(before.day.shabbat);

    // Two changes fall on different minutes. Shabbat is over at the end minute itself, while the
    // day turns only a minute later, so here the display is out of Shabbat and still shows
    // Saturday's weekday and date.
    const Shown s = show(at(kSaturday, end));
    EXPECT_EQ(s.day.K, 11);
    EXPECT_FALSE(s.day.shabbat);
    EXPECT_FALSE(s.day.afterKey);
    EXPECT_EQ(s.heDay, "היום יום ");
    EXPECT_EQ(s.weekday, "שבת");
    EXPECT_EQ(s.date, hebrewDateOf(kSaturday));
    EXPECT_EQ(s.endTitle, "מוצאי שבת");

    const Shown after = show(at(kSaturday, end + 1));
    EXPECT_TRUE(after.day.afterKey);
    EXPECT_FALSE(after.day.shabbat);
    EXPECT_EQ(after.heDay, "מוצאי שבת קודש");
    // The greeting for the end of Shabbat stands alone, so the weekday item has to be empty beside
    // it.
    EXPECT_EQ(after.weekday, QString());
    EXPECT_EQ(after.date, hebrewDateOf(kNextSunday));
}

TEST(DisplayDay, ExtraEventsFillUpToTheDaysCount) {
    // The first day of the coming years with exactly two events of its own.
    tovel::LUH scan;
    QDate found;
    // The loop condition is tested before the next date is set, so when a day is found the scan
    // object still stands on it. The expectations below read its events from there.
    for (QDate d(2025, 1, 1); d < QDate(2027, 1, 1) && !found.isValid(); d = d.addDays(1)) {
        scan.setDATdey(d.day());
        scan.setDATmon(d.month());
        scan.setDATyer(d.year());
        scan.setDATswp(false);
        // A day's own events start at index 10, so a last index of 11 means exactly two: 10 and
        // 11.
        if (scan.NEvents() == 11) found = d;
    }
    ASSERT_TRUE(found.isValid());
    // One minute past midnight, well before any turn of the day, so the display's day is the civil
    // day that was found.
    const QDateTime morning(found, QTime(0, 1));
    tovel::LUH luh;
    const PlyDay day = SetPlyDay(luh, morning, PlaceClock{});
    ASSERT_FALSE(day.afterKey);
    EXPECT_EQ(day.E, 11);
    EXPECT_EQ(AutoItem(luh, day, item("ארוע נוסף 1"), morning).text,
              QString::fromStdString(scan.Events(10)));
    EXPECT_EQ(AutoItem(luh, day, item("ארוע נוסף 2"), morning).text,
              QString::fromStdString(scan.Events(11)));
    EXPECT_FALSE(AutoItem(luh, day, item("ארוע נוסף 2"), morning).text.isEmpty());
    // Items past the last event give empty text; they neither keep their marker nor repeat an
    // earlier event.
    for (const char* n : {"ארוע נוסף 3", "ארוע נוסף 4", "ארוע נוסף 5"})
        EXPECT_EQ(AutoItem(luh, day, item(n), morning).text, QString()) << n;
}

TEST(DisplayDay, OnlyExactMarkersAreItems) {
    const QDateTime now(kSunday, QTime(9, 0));
    tovel::LUH luh;
    const PlyDay day = SetPlyDay(luh, now, PlaceClock{});
    // Near misses, each to come back as ordinary text: no ending, a doubled space, a trailing
    // space, a missing space, an unknown name before the right ending, and a plain word.
    const QString kept[] = {
        "תאריך עברי",          "תאריך עברי  - אוטומטי", "תאריך עברי - אוטומטי ",
        "תאריך עברי -אוטומטי", "שלום - אוטומטי",        "Shalom",
    };
    for (const QString& t : kept) {
        const AutoValue v = AutoItem(luh, day, t, now);
        EXPECT_EQ(v.text, t);
        EXPECT_EQ(v.clock, ClockKind::None);
    }
    // The counterpart: with the same day and calendar object, the exact marker is replaced.
    EXPECT_EQ(AutoItem(luh, day, item("תאריך עברי"), now).text, hebrewDateOf(kSunday));
}

TEST(DisplayDay, EveryItemHasAValueAndClocksAskForTheirTimer) {
    const QDateTime now(kFriday, QTime(9, 0));
    tovel::LUH luh;
    const PlyDay day = SetPlyDay(luh, now, PlaceClock{});
    // The size is asserted before the list is indexed, so a shorter list ends the test here and is
    // not read out of range.
    ASSERT_EQ(AutoItemNames().size(), 47);
    // The escape is a double quote inside the name, the same character that show() writes with a
    // backslash.
    EXPECT_EQ(AutoItemNames()[29], QString::fromUtf8("כותרת מוצ\x22ש"));
    EXPECT_EQ(AutoItemNames()[30], QString::fromUtf8("זמן מוצ\x22ש"));
    for (const QString& n : AutoItemNames()) {
        const AutoValue v = AutoItem(luh, day, AutoMarker(n), now);
        // AutoItem returns text it does not recognise unchanged, so getting the marker back means
        // that a listed name has no value behind it. Empty text passes, since many items are empty
        // on a given day.
        EXPECT_NE(v.text, AutoMarker(n)) << n.toStdString();
    }
    EXPECT_EQ(AutoItem(luh, day, item("שעון"), now).clock, ClockKind::Digital);
    // A clock item's text is a single space; what marks it as a clock is the kind returned beside
    // it.
    EXPECT_EQ(AutoItem(luh, day, item("שעון"), now).text, " ");
    EXPECT_EQ(AutoItem(luh, day, item("שעון מחוגים"), now).clock, ClockKind::Analogue);
    EXPECT_EQ(AutoItem(luh, day, item("תאריך לועזי"), now).text, "10-01-2025");
    // The calendar's answer is optional. No value and an empty string both count as empty, and
    // testing has_value first keeps the dereference from running on nothing.
    EXPECT_EQ(AutoItem(luh, day, item("שבת מברכים"), now).text.isEmpty(),
              !luh.שבת_מברכים().has_value() || luh.שבת_מברכים()->empty());
    EXPECT_EQ(AutoItem(luh, day, item("זמן זריחה"), now).text, ItemTime(luh.Times(0)));
    EXPECT_EQ(AutoItem(luh, day, item("כותרת שקיעה"), now).text, "שקיעת החמה");
    EXPECT_EQ(AutoItem(luh, day, item("שנת הבריאה"), now).text,
              QString::fromStdString(luh.Events(1)));
    EXPECT_EQ(AutoItem(luh, day, item("פרשיות"), now).text, QString::fromStdString(luh.Affair()));
}

TEST(DisplayDay, TimesAndClocksAreWrittenWithoutLeadingZeros) {
    EXPECT_EQ(ItemTime("05:43"), "5:43");
    EXPECT_EQ(ItemTime("19:05"), "19:05");
    EXPECT_EQ(ItemTime("00:07"), "0:07");
    struct Case {
        int h, m, s;
        const char* text;
    };
    // The clock runs on twelve hours with no padding: hour 0 reads 12, hour 12 stays 12 and hour
    // 13 reads 1. Item times, checked above, keep 24 hours and lose only the hour's leading zero.
    const Case cases[] = {
        {9, 5, 3, "9:5:3"},       {0, 0, 7, "12:0:7"},   {13, 45, 30, "1:45:30"},
        {0, 0, 0, "12:0:0"},      {13, 7, 45, "1:7:45"}, {12, 30, 0, "12:30:0"},
        {23, 59, 59, "11:59:59"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClockText(QTime(c.h, c.m, c.s)), c.text) << c.text;
}

TEST_F(DisplayTest, TheDayFollowsThePlaceAndClockOfTheSettings) {
    // Summer clock with an offset of 1: every time is an hour later.
    ASSERT_TRUE(tovel::putמקום_שעון(1, 0));
    // The settings are read into a local value, so writing the summer clock later does not alter
    // the winter one already used.
    const PlaceClock winter = ReadPlaceClock();
    EXPECT_EQ(winter.city, 1);
    EXPECT_EQ(winter.clock, 0);
    EXPECT_EQ(winter.offset, 1);
    // One calendar object for each clock: the items are read only after both days are set, and a
    // shared object would have been set again by then.
    tovel::LUH a, b;
    const QDateTime now(QDate(2025, 7, 2), QTime(8, 0));
    const PlyDay da = SetPlyDay(a, now, winter);
    ASSERT_TRUE(tovel::putמקום_שעון(1, 1));
    const PlaceClock summer = ReadPlaceClock();
    EXPECT_EQ(summer.clock, 1);
    const PlyDay db = SetPlyDay(b, now, summer);
    // The pattern has a single h because the item's hour has no leading zero.
    const QTime w = QTime::fromString(AutoItem(a, da, item("זמן שקיעה"), now).text, "h:mm");
    const QTime s = QTime::fromString(AutoItem(b, db, item("זמן שקיעה"), now).text, "h:mm");
    ASSERT_TRUE(w.isValid() && s.isValid());
    EXPECT_EQ(w.secsTo(s), 3600);
}

// A few days of the display against hebcal at a place whose sunset the
// place table does not correct (Eilat): the Hebrew day and year, the week's
// portion on Saturday morning and the sunset time.
TEST(DisplayDay, HebrewDatePortionAndSunsetAgreeWithHebcal) {
    REQUIRE_TOOL(hebcaltest::haveHebcal(), "hebcal (Debian package hebcal)");
    const tovel::PlaceRows& places = tovel::builtInPlaces();
    // This index and the city given to SetPlyDay below must name the same place, or the two
    // sunsets would belong to different towns.
    const tovel::CityRec& eilat = places[1];
    // Turns decimal degrees into hebcal's degrees,minutes form: 29.55 gives "29,33". The sign is
    // written separately because whole degrees of zero would lose it: -0.5 gives "-0,30".
    auto dm = [](double v) {
        const double a = std::fabs(v);
        const int deg = int(a);
        return std::string(v < 0 ? "-" : "") + std::to_string(deg) + "," +
               std::to_string(int(std::lround((a - deg) * 60)));
    };
    // Eilat keeps a whole-hour zone, which the Etc/GMT names need.
    const std::string where = "-l " + dm(eilat.Lat) + " -L " + dm(eilat.Lon) + " -z Etc/GMT-" +
                              std::to_string(std::lround(eilat.Zone));
    PlaceClock pc;
    pc.city = 1;
    for (const QDate& d :
         {QDate(2025, 1, 11), QDate(2025, 2, 22), QDate(2025, 11, 29), QDate(2026, 3, 14)}) {
        // Saturday is 6 in Qt's numbering. The portion is compared below, so each date has to be a
        // Saturday.
        ASSERT_EQ(d.dayOfWeek(), 6);
        const std::string greg = std::to_string(d.month()) + " " + std::to_string(d.day()) + " " +
                                 std::to_string(d.year());
        const QDateTime morning(d, QTime(9, 0));
        tovel::LUH luh;
        const PlyDay day = SetPlyDay(luh, morning, pc);
        ASSERT_FALSE(day.afterKey);

        // "11th of Tevet, 5785"
        const std::string heb = hebcaltest::runCommand("hebcal -d -x -g " + greg + " 2>/dev/null");
        const std::size_t sp = heb.find(' ');
        ASSERT_NE(sp, std::string::npos) << heb;
        const int hday = std::stoi(heb.substr(sp + 1));
        // Skips the comma and the space; stoi then stops at the first character that is not a
        // digit, so a line end after the year does no harm.
        const int hyear = std::stoi(heb.substr(heb.find(", ") + 2));
        EXPECT_EQ(luh.DATyom(), hday) << heb;
        EXPECT_EQ(luh.DATshna(), hyear) << heb;
        EXPECT_EQ(AutoItem(luh, day, item("שנה"), morning).text,
                  QString::fromStdString(tovel::LUH::geTrgom(hyear)));

        const std::string sedra =
            hebcaltest::runCommand("hebcal -s -i -x -g " + greg + " 2>/dev/null");
        const std::string ours =
            hebcaltest::hebcalName(AutoItem(luh, day, item("פרשיות"), morning).text.toStdString());
        // An empty name would be found at position 0 of any output, so the comparison is made only
        // when there is a portion to look for.
        if (!ours.empty()) {
            EXPECT_NE(sedra.find(ours), std::string::npos) << sedra << " / " << ours;
        }

        const std::string sun =
            hebcaltest::runCommand("hebcal -O -x " + where + " -g " + greg + " 2>/dev/null");
        const std::size_t at = sun.find("Sunset: ");
        ASSERT_NE(at, std::string::npos) << sun;
        const std::string hm = sun.substr(at + 8);
        // The hour is taken as an afternoon one on a twelve-hour clock, so 12 is added: "4:51"
        // becomes 16 * 60 + 51 = 1011. The minutes are cut to two characters to leave out the rest
        // of the output.
        const int theirs = (std::stoi(hm.substr(0, hm.find(':'))) + 12) * 60 +
                           std::stoi(hm.substr(hm.find(':') + 1, 2));
        const QTime mine =
            QTime::fromString(AutoItem(luh, day, item("זמן שקיעה"), morning).text, "h:mm");
        ASSERT_TRUE(mine.isValid());
        // The place table's own sunset correction is taken off first, so that calculated times are
        // compared; a difference of up to two and a half minutes passes.
        EXPECT_NEAR(mine.hour() * 60 + mine.minute() - eilat.SetFix, theirs, 2.5) << greg;
    }
}
