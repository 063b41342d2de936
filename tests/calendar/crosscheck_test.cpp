// Cross-checks of the calendar object against references written independently
// of its own path: a proleptic Gregorian and a Julian day count, the Hebrew new
// year by the classic elapsed-days rule with its two year-length corrections,
// and the weekly readings, daily page and Shabbat Mevarchim molads of the
// `hebcal` program (Israeli schedule).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/luh.h"
#include "support/hebcal.h"
#include "support/tools.h"

using tovel::LUH;

namespace {

using namespace hebcaltest;

// C++ division truncates toward zero, but the day counts below reach years before 1 and need
// rounding down. floorDivide(-1, 4) starts from 0, sees a remainder and differing signs, and
// returns -1.
long long floorDivide(long long a, long long b) {
    long long q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0))) --q;
    return q;
}

// --- Civil reference: fixed day counts (day 1 = 1 January 1, Gregorian) ------

bool gregorianLeap(long long y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

long long fixedFromGregorian(long long y, int m, int d) {
    // The term (367 * m - 362) / 12 is the number of days before month m as if February had 30.
    // For March it gives 739 / 12 = 61, that is 31 + 30.
    long long n = 365 * (y - 1) + floorDivide(y - 1, 4) - floorDivide(y - 1, 100) +
                  floorDivide(y - 1, 400) + (367 * m - 362) / 12 + d;
    // Takes back the days February lacks: one in a leap year, two otherwise. 1 March of a common
    // year is then day 61 + 1 - 2 = 60.
    if (m > 2) n -= gregorianLeap(y) ? 1 : 2;
    return n;
}

// Julian calendar; the year before 1 is -1 (astronomical year 0).
long long fixedFromJulian(long long y, int m, int d) {
    // Closes the gap left by the absent year 0, so that the arithmetic runs on without a break: -1
    // becomes 0 and -3761 becomes -3760.
    const long long a = y < 0 ? y + 1 : y;
    // The second modulo keeps the remainder from 0 to 3 for negative years, where C++ would give a
    // negative one.
    const bool leap = ((a % 4) + 4) % 4 == 0;
    // Starts at -2 because the Julian calendar's 1 January of year 1 falls two days before the
    // Gregorian one, on fixed day -1.
    long long n = -2 + 365 * (a - 1) + floorDivide(a - 1, 4) + (367 * m - 362) / 12 + d;
    if (m > 2) n -= leap ? 1 : 2;
    return n;
}

// Month m indexes the table directly, 1 to 12; the leading 0 only fills the place of a month 0.
int civilMonthLength(bool leap, int m) {
    static const int kLen[] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kLen[m] + (m == 2 && leap ? 1 : 0);
}

// --- Hebrew reference ----------------------------------------------------------

constexpr long long kHebrewEpoch = -1373427; // fixed day of 1 Tishrei of year 1

// Picks seven leap years out of each 19. For 5784, 7 * 5784 + 1 = 40489 leaves remainder 0, so it
// is leap; 5785 leaves 7 and is not.
bool hebrewLeap(long long y) {
    return ((7 * y + 1) % 19 + 19) % 19 < 7;
}

// Days from the epoch to the new year before the length corrections. It counts the months before
// year y (0 for year 1, 12 for year 2), takes 29 days for each and adds their surplus of 13753
// parts a month, at 25920 parts to the day.
long long elapsedDays(long long y) {
    const long long months = floorDivide(235 * y - 234, 19);
    const long long parts = 12084 + 13753 * months;
    long long days = 29 * months + floorDivide(parts, 25920);
    // Moves the new year off Sunday, Wednesday and Friday. Day 0 is a Monday, so days = 2 is a
    // Wednesday: 3 * 3 % 7 = 2 is below 3, and it moves to Thursday.
    if ((3 * (days + 1)) % 7 < 3) ++days;
    return days;
}

// Needs the uncorrected counts of the years on both sides, since the correction depends on the
// length of this year and of the one before.
long long newYear(long long y) {
    const long long ny0 = elapsedDays(y - 1), ny1 = elapsedDays(y), ny2 = elapsedDays(y + 1);
    long long correction = 0;
    // A year of 356 days is not allowed: starting it two days later leaves 354. A previous year of
    // 382 is likewise stretched to 383 by starting this one a day later.
    if (ny2 - ny1 == 356)
        correction = 2;
    else if (ny1 - ny0 == 382)
        correction = 1;
    return kHebrewEpoch + ny1 + correction;
}

// Lengths of the months counted from Tishrei (6 = Adar I, 7 = Adar II in a
// leap year).
std::vector<int> hebrewMonths(long long y) {
    // The last digit of the length settles the two variable months: 353 or 383 days make both 29,
    // 354 or 384 give 29 and 30, and 355 or 385 make both 30. The other months are fixed.
    const long long len = newYear(y + 1) - newYear(y);
    const int cheshvan = len % 10 == 5 ? 30 : 29;
    const int kislev = len % 10 == 3 ? 29 : 30;
    if (hebrewLeap(y)) return {30, cheshvan, kislev, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29};
    return {30, cheshvan, kislev, 29, 30, 29, 30, 29, 30, 29, 30, 29};
}

// A Hebrew date with the month counted from 1 = Tishrei. The number of a month after Adar depends
// on the year: Nisan is 7 in a common year and 8 in a leap year.
struct Heb {
    long long y;
    int m, d;
};

Heb hebrewFromFixed(long long fixed) {
    // First guess from the mean year length, 35975351 / 98496 or about 365.2468 days. Real years
    // differ from the mean, so the two loops below move y until newYear(y) <= fixed < newYear(y +
    // 1).
    long long y = floorDivide((fixed - kHebrewEpoch) * 98496, 35975351) + 1;
    while (newYear(y) > fixed)
        --y;
    while (newYear(y + 1) <= fixed)
        ++y;
    // Days since the new year, counted from 0. As rest is less than the year's length, the loop
    // below ends before it runs past the last month.
    long long rest = fixed - newYear(y);
    const auto months = hebrewMonths(y);
    int m = 0;
    while (rest >= months[static_cast<std::size_t>(m)])
        rest -= months[static_cast<std::size_t>(m++)];
    return {y, m + 1, static_cast<int>(rest) + 1};
}

// The object's day number of a fixed day.
long long dayNumber(long long fixed) {
    // Shifts the count so that 1 Tishrei of year 1 is day 1 and not day 0.
    return fixed - kHebrewEpoch + 1;
}

// Counts every mismatch but keeps the text of the first five only, so that a fault running through
// a long range still gives a readable failure message.
struct Mismatch {
    int count = 0;
    std::string first;
    void note(const std::string& what) {
        if (count++ < 5) first += what + "\n";
    }
};

std::string dateText(long long y, int m, int d) {
    return std::to_string(d) + "/" + std::to_string(m) + "/" + std::to_string(y);
}

// Walks the civil days of [fromYear, toYear] and checks both conversions.
void checkRange(long long fromYear, long long toYear, bool gregorian, Mismatch& bad, int& days) {
    // One object serves the whole range, so each day is also converted on top of whatever state
    // the day before left in it.
    LUH l;
    for (long long y = fromYear; y <= toYear; ++y) {
        // Neither civil calendar has a year 0; -1 is followed by 1.
        if (y == 0) continue;
        const long long a = y < 0 ? y + 1 : y;
        const bool leap = gregorian ? gregorianLeap(y) : ((a % 4) + 4) % 4 == 0;
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= civilMonthLength(leap, m); ++d) {
                // The Julian walk ends after 4 October 1582, the last day before the Gregorian
                // count takes over.
                if (!gregorian && y == 1582 && (m > 10 || (m == 10 && d > 4))) return;
                const long long fixed =
                    gregorian ? fixedFromGregorian(y, m, d) : fixedFromJulian(y, m, d);
                const long long n = dayNumber(fixed);
                // The expected Hebrew date comes from the reference alone, by way of the fixed
                // day, and not from the object under test.
                const Heb h = hebrewFromFixed(fixed);
                ++days;
                l.setDATdey(d);
                l.setDATmon(m);
                l.setDATyer(y);
                // The conversion stands first because || runs left to right: the Hebrew fields are
                // read only after laz_swp_heb has run. Weekdays go from 1 = Sunday to 7 =
                // Saturday, so fixed day 1, a Monday, gives 2.
                if (l.laz_swp_heb() != n || l.DATshna() != h.y || l.DAThodsh() != h.m ||
                    l.DATyom() != h.d || l.DayOfWeek() != (fixed % 7 + 7) % 7 + 1 ||
                    (l.Pregnant() == "מעוברת") != hebrewLeap(h.y))
                    bad.note("civil " + dateText(y, m, d) + " gave day " +
                             std::to_string(l.Days()) + " and " +
                             dateText(l.DATshna(), l.DAThodsh(), l.DATyom()));
                // The way back starts from the reference's Hebrew date and not from the forward
                // result, so a wrong forward conversion does not spoil this check.
                LUH& back = l.luh_ezer();
                back.setDATyom(h.d);
                back.setDAThodsh(h.m);
                back.setDATshna(h.y);
                if (back.heb_swp_laz() != n || back.DATyer() != y || back.DATmon() != m ||
                    back.DATdey() != d)
                    bad.note("hebrew " + dateText(h.y, h.m, h.d) + " gave " +
                             dateText(back.DATyer(), back.DATmon(), back.DATdey()));
            }
        }
    }
}

TEST(CalendarCrossCheck, ReferenceMeetsTheKnownAnchors) {
    // The references themselves, against the day numbers the calendar is
    // defined by: 15 October 1582 (Gregorian) follows 4 October 1582 (Julian).
    EXPECT_EQ(dayNumber(fixedFromGregorian(1582, 10, 15)), 1951164);
    // One less than the day above: the ten dates dropped between the calendars take up no day
    // numbers.
    EXPECT_EQ(dayNumber(fixedFromJulian(1582, 10, 4)), 1951163);
    EXPECT_EQ(dayNumber(fixedFromGregorian(2005, 3, 2)), 2105435);
    EXPECT_EQ(dayNumber(fixedFromJulian(-3761, 10, 7)), 1);
    EXPECT_EQ(newYear(1), kHebrewEpoch);
    const Heb h = hebrewFromFixed(fixedFromGregorian(2024, 4, 23));
    EXPECT_EQ(h.y, 5784);
    EXPECT_EQ(h.m, 8);
    EXPECT_EQ(h.d, 15);
}

TEST(CalendarCrossCheck, NewYearOfEveryHebrewYear) {
    // All the postponement cases occur over the supported years (the Monday
    // rule after a leap year meets its exact threshold in 88370).
    Mismatch bad;
    for (long long y = 1; y <= 111000; ++y) {
        // Compares the weekday of the new year (1 = Sunday) and the year's length. Year 1 begins
        // on fixed day -1373427, whose remainder is 1, a Monday, so 2 is expected.
        if (LUH::GetSimn1(static_cast<std::int32_t>(y)) != (newYear(y) % 7 + 7) % 7 + 1 ||
            LUH::get_ymim(static_cast<std::int32_t>(y)) != newYear(y + 1) - newYear(y))
            bad.note("year " + std::to_string(y));
    }
    EXPECT_EQ(bad.count, 0) << bad.first;
}

TEST(CalendarCrossCheck, EveryGregorianDayFrom1583To2300) {
    Mismatch bad;
    int days = 0;
    checkRange(1583, 2300, true, bad, days);
    // The number of days walked must equal the distance between the two new years, which shows
    // that the loops skipped none and repeated none.
    EXPECT_EQ(days, fixedFromGregorian(2301, 1, 1) - fixedFromGregorian(1583, 1, 1));
    EXPECT_EQ(bad.count, 0) << bad.first;
}

TEST(CalendarCrossCheck, EveryJulianDayFromYearMinus3760ToOctober1582) {
    Mismatch bad;
    int days = 0;
    checkRange(-3760, 1582, false, bad, days);
    // The range holds 1951077 days, from day 87 (1 January -3760) to day 1951163. The bound
    // catches a walk that ends early.
    EXPECT_GT(days, 1950000);
    EXPECT_EQ(bad.count, 0) << bad.first;
}

// --- Weekly readings against hebcal ---------------------------------------------

constexpr int kFirstYear = 5400, kYears = 690; // autumn 1639 to autumn 2329

// hebcal's lines for the Hebrew years checked, by fixed day.
std::map<long long, std::vector<std::string>> hebcalEvents(const std::string& options) {
    const std::string out =
        runCommand("hebcal -H -x -g " + options + " --years " + std::to_string(kYears) + " " +
                   std::to_string(kFirstYear) + " 2>/dev/null");
    std::map<long long, std::vector<std::string>> byDay;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        // Keeps only lines shaped like "2024-04-23 text", with the date in the first ten columns
        // and the text from column 11. Anything else is passed over before stoll could throw on
        // it.
        if (line.size() < 12 || line[4] != '-' || line[10] != ' ') continue;
        const long long y = std::stoll(line.substr(0, 4));
        const int m = std::stoi(line.substr(5, 2)), d = std::stoi(line.substr(8, 2));
        // A day may have several lines, so they are gathered in the order printed. The key is the
        // same fixed day that the Saturday walks look up.
        byDay[fixedFromGregorian(y, m, d)].push_back(line.substr(11));
    }
    return byDay;
}

// The weekly portion among a day's hebcal lines, without "Parashat ".
std::string parashaOf(const std::vector<std::string>& lines) {
    // The first portion line wins. A day without one gives an empty string, which the callers
    // compare as "no portion read".
    for (const auto& l : lines)
        if (l.rfind("Parashat ", 0) == 0) return l.substr(9);
    return {};
}

// Calls f(hebrew date, reading) for every Saturday of the years checked.
template <class F> void forEachSaturday(F f) {
    LUH l;
    const long long from = newYear(kFirstYear), to = newYear(kFirstYear + kYears);
    // Saturdays have remainder 6 modulo 7. If the first new year has remainder 1, a Monday, the
    // start is (6 - 1 + 7) % 7 = 5 days later; if it is itself a Saturday, the shift is 0. The end
    // is exclusive.
    for (long long sat = from + (6 - (from % 7 + 7) % 7 + 7) % 7; sat < to; sat += 7) {
        const Heb h = hebrewFromFixed(sat);
        l.setDATyom(h.d);
        l.setDAThodsh(h.m);
        l.setDATshna(h.y);
        l.heb_swp_laz();
        // A failed ASSERT returns from this helper only, not from the test that called it; the
        // count of weeks checked afterwards then falls short.
        ASSERT_EQ(l.DayOfWeek(), 7);
        f(sat, h, l.get_פרשה());
    }
}

TEST(CalendarCrossCheck, WeeklyReadingsAgreeWithHebcalIsraeliSchedule) {
    REQUIRE_TOOL(haveHebcal(), "hebcal (Debian package hebcal)");
    const auto hebcal = hebcalEvents("-i -s -h");
    // Stops here when hebcal gave little or nothing, rather than reporting a mismatch for nearly
    // every week.
    ASSERT_GT(hebcal.size(), 30000u);
    Mismatch bad;
    int weeks = 0, festivalSabbaths = 0;
    forEachSaturday([&](long long sat, const Heb& h, const std::string& ours) {
        const std::string expected = hebcalName(ours);
        auto it = hebcal.find(sat);
        const std::string theirs = it == hebcal.end() ? "" : parashaOf(it->second);
        ++weeks;
        // An empty translated name means that our reading has no weekly portion, and hebcal must
        // then show none either.
        if (expected.empty()) ++festivalSabbaths;
        if (expected != theirs)
            bad.note(dateText(h.y, h.m, h.d) + ": " + ours + " vs hebcal '" + theirs + "'");
    });
    // 690 years hold about 36000 Saturdays.
    EXPECT_GT(weeks, 35000);
    EXPECT_GT(festivalSabbaths, 1000);
    EXPECT_EQ(bad.count, 0) << bad.first;
}

TEST(CalendarCrossCheck, SpecialSabbathsAgreeWithHebcal) {
    // hebcal does not name Shabbat Shirah, so that mark is left out here.
    REQUIRE_TOOL(haveHebcal(), "hebcal (Debian package hebcal)");
    const auto hebcal = hebcalEvents("-i");
    // The Hebrew marks as they appear in our reading, with hebcal's name for each. Two spellings
    // of Parah lead to the same name.
    const std::map<std::string, std::string> marks = {
        {"שקלים", "Shabbat Shekalim"},  {"שבת זכור", "Shabbat Zachor"},
        {"שבת פרה", "Shabbat Parah"},   {"פרה", "Shabbat Parah"},
        {"החודש", "Shabbat HaChodesh"}, {"שבת הגדול", "Shabbat HaGadol"},
        {"שבת שובה", "Shabbat Shuva"},  {"שבת חזון", "Shabbat Chazon"},
        {"שבת נחמו", "Shabbat Nachamu"}};
    Mismatch bad;
    int marked = 0;
    forEachSaturday([&](long long sat, const Heb& h, const std::string& ours) {
        std::set<std::string> expected, theirs;
        std::size_t pos = 0;
        // Cuts the reading at each "-" or ":", trims the blanks and looks the piece up whole.
        // Pieces that are no mark, such as the portion's own name, are ignored.
        for (;;) { // the marks stand after " - " or after the colon
            const std::size_t next = ours.find_first_of("-:", pos);
            std::string part =
                ours.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
            while (!part.empty() && part.front() == ' ')
                part.erase(0, 1);
            while (!part.empty() && part.back() == ' ')
                part.pop_back();
            if (auto it = marks.find(part); it != marks.end()) expected.insert(it->second);
            if (next == std::string::npos) break;
            pos = next + 1;
        }
        if (auto it = hebcal.find(sat); it != hebcal.end())
            for (const auto& line : it->second)
                for (const auto& [he, en] : marks)
                    if (line == en) theirs.insert(en);
        if (!expected.empty()) ++marked;
        // Comparing the sets catches a mark missing on either side; order and repeats do not
        // matter.
        if (expected != theirs) bad.note(dateText(h.y, h.m, h.d) + ": " + ours);
    });
    EXPECT_GT(marked, 5000);
    EXPECT_EQ(bad.count, 0) << bad.first;
}

TEST(CalendarCrossCheck, ReadingsAbroadNamedAfterTheColonAgreeWithHebcal) {
    REQUIRE_TOOL(haveHebcal(), "hebcal (Debian package hebcal)");
    // Without -i hebcal follows the schedule used abroad, which is what the text after the colon
    // describes.
    const auto hebcal = hebcalEvents("-s");
    const std::string abroad = ":בחול ";
    Mismatch bad;
    int notes = 0;
    forEachSaturday([&](long long sat, const Heb& h, const std::string& ours) {
        const auto at = ours.find(abroad);
        if (at == std::string::npos) return;
        ++notes;
        std::string rest = ours.substr(at + abroad.size());
        auto it = hebcal.find(sat);
        const std::vector<std::string> none;
        const auto& lines = it == hebcal.end() ? none : it->second;
        std::string expected;
        if (rest.rfind("יום טוב", 0) == 0) {
            // A festival day abroad: no weekly portion is read.
            expected = "";
        } else {
            // One or two reading names, the longest known name first.
            while (!rest.empty()) {
                // Takes the longest name that fits, since a shorter name may be the beginning of a
                // longer one and would leave an unreadable remainder.
                std::string best;
                for (const auto& [he, en] : englishReadings())
                    if (rest.rfind(he, 0) == 0 && he.size() > best.size()) best = he;
                // No known name fits: leaving here prevents an endless loop, and the remainder is
                // dealt with below.
                if (best.empty()) break;
                // Two portions read together are joined by a hyphen, as hebcal writes them.
                expected += (expected.empty() ? "" : "-") + englishReadings().at(best);
                rest.erase(0, best.size());
                while (!rest.empty() && rest.front() == ' ')
                    rest.erase(0, 1);
            }
            // The question mark makes an unread remainder differ from any portion name, so it is
            // reported instead of passing unnoticed.
            if (!rest.empty()) expected = "?" + rest;
        }
        if (expected != parashaOf(lines)) bad.note(dateText(h.y, h.m, h.d) + ": " + ours);
    });
    EXPECT_GT(notes, 2500);
    EXPECT_EQ(bad.count, 0) << bad.first;
}

// A tractate name without vowel points, ו and י, so that hebcal's spelling
// and ours compare.
std::string bareName(const std::string& s) {
    // Walks the UTF-8 text one character at a time, decoding each to decide whether it stays and
    // copying the original bytes if it does. "מידות" becomes "מדת".
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many bytes the character takes.
        const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // Keeps the payload bits of the lead byte: 0xFF >> 3 = 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. The loop below adds six bits from each further byte and stops at the end
        // of the string.
        char32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
        for (std::size_t k = 1; k < len && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        const bool skip = (cp >= 0x0591 && cp <= 0x05C7) || cp == U'ו' || cp == U'י';
        if (!skip) out += s.substr(i, len);
        i += len;
    }
    return out;
}

TEST(CalendarCrossCheck, DailyPageAgreesWithHebcal) {
    // Kinnim, Tamid and Middot count their pages from 2 here, where hebcal
    // continues the numbering of the printed volume (23-25, 26-33, 34-37).
    REQUIRE_TOOL(haveHebcal(), "hebcal (Debian package hebcal)");
    const std::string out = runCommand("hebcal -F -h -x -g --lang he --years 40 2000 2>/dev/null");
    const std::string tag = "דף יומי: ";
    const std::string renumbered[] = {"קינים", "תמיד", "מידות"};
    std::istringstream lines(out);
    std::string line;
    LUH l;
    Mismatch bad;
    int days = 0, renumberedDays = 0;
    while (std::getline(lines, line)) {
        if (line.size() < 11 + tag.size() || line.compare(11, tag.size(), tag) != 0) continue;
        const std::string theirs = line.substr(11 + tag.size());
        // The page number follows the last blank; a tractate name may itself contain blanks.
        const auto blank = theirs.rfind(' ');
        l.setDATdey(std::stoi(line.substr(8, 2)));
        l.setDATmon(std::stoi(line.substr(5, 2)));
        l.setDATyer(std::stoi(line.substr(0, 4)));
        l.laz_swp_heb();
        const std::string ours = l.דף_יומי();
        const auto page = ours.rfind(" דף ");
        const std::string name =
            ours.substr(std::string("מסכת ").size(), page - std::string("מסכת ").size());
        ++days;
        // Names are compared first, and a mismatch skips the page number, so a day is reported at
        // most once.
        if (bareName(name) != bareName(theirs.substr(0, blank))) {
            bad.note(line + " vs " + ours);
            continue;
        }
        const long long number = LUH::Valst(ours.substr(page + std::string(" דף ").size()));
        bool isRenumbered = false;
        for (const auto& r : renumbered)
            isRenumbered |= name == r;
        // For these three tractates only the name is compared, as the page numbers differ by
        // design.
        if (isRenumbered) {
            ++renumberedDays;
            continue;
        }
        if (number != std::stoll(theirs.substr(blank + 1))) bad.note(line + " vs " + ours);
    }
    EXPECT_GT(days, 14000);
    // 3 + 8 + 4 pages in each pass of the cycle through them.
    EXPECT_GT(renumberedDays, 0);
    // 3 + 8 + 4 = 15, so the count divides evenly only if each pass through these tractates in the
    // 40 years was met whole.
    EXPECT_EQ(renumberedDays % 15, 0);
    EXPECT_EQ(bad.count, 0) << bad.first;
}

TEST(CalendarCrossCheck, ShabbatMevarchimAgreesWithHebcal) {
    REQUIRE_TOOL(haveHebcal(), "hebcal (Debian package hebcal)");
    const auto hebcal = hebcalEvents("-M -h");
    ASSERT_GT(hebcal.size(), 7000u);
    LUH l;
    Mismatch bad;
    int blessed = 0, sabbaths = 0;
    const long long from = newYear(kFirstYear), to = newYear(kFirstYear + kYears);
    for (long long sat = from + (6 - (from % 7 + 7) % 7 + 7) % 7; sat < to; sat += 7) {
        const Heb h = hebrewFromFixed(sat);
        l.setDATyom(h.d);
        l.setDAThodsh(h.m);
        l.setDATshna(h.y);
        l.heb_swp_laz();
        ASSERT_EQ(l.DayOfWeek(), 7);
        ++sabbaths;
        const auto ours = l.ShabatMevarecin();
        std::string theirs;
        // Stays empty when hebcal announces no molad that day, which is how a Sabbath without the
        // blessing is told apart.
        if (auto it = hebcal.find(sat); it != hebcal.end())
            for (const auto& line : it->second)
                if (line.rfind("Molad ", 0) == 0) theirs = line;
        std::string expected;
        if (!theirs.empty()) {
            expected = moladFromHebcal(theirs, hebrewLeap(h.y));
            // A molad line that could not be translated must not pass for a Sabbath without one,
            // so it gets a text that will not match.
            if (expected.empty()) expected = "? " + theirs;
            ++blessed;
        }
        // No value from the object and no line from hebcal both become an empty string, and so
        // agree.
        if (ours.value_or("") != expected)
            bad.note(dateText(h.y, h.m, h.d) + ": " + ours.value_or("(none)") + " vs hebcal '" +
                     theirs + "'");
    }
    // Twelve or thirteen months a year, Tishrei never blessed.
    EXPECT_GT(sabbaths, 35000);
    // 690 years have about 690 * 235 / 19 = 8534 months; less one Tishrei a year, some 7840 are
    // blessed.
    EXPECT_GT(blessed, 7500);
    EXPECT_EQ(bad.count, 0) << bad.first;
}

} // namespace
