// The seven days of a week against hebcal: the Friday and Sabbath of each
// portion, candle lighting, the summer clock and festival readings.
#include "calendar/luh.h"
#include "schedule/week/weektimes.h"
#include "support/hebcal.h"
#include "support/tools.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

using tovel::LUH;
using tovel::week::WeekOfPortion;
using tovel::week::WeekTimes;

namespace {

// "dd/mm/yyyy" of an ISO date "yyyy-mm-dd".
QString civilOf(const std::string& iso) {
    // "2024-11-08" becomes "08/11/2024", the form in which WeekTimes gives its dates, so the two
    // can be compared as text.
    return QString::fromStdString(iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" +
                                  iso.substr(0, 4));
}

// hebcal's lines of a command, by ISO date.
std::multimap<std::string, std::string> hebcalLines(const std::string& command) {
    // One date can carry several lines, such as a portion and a festival, hence a multimap.
    std::multimap<std::string, std::string> out;
    std::istringstream lines(hebcaltest::runCommand(command + " 2>/dev/null"));
    std::string line;
    // A usable line has its date in characters 0 to 9, a blank, and its text from character 11.
    // The length and dash tests drop anything else before substr is called.
    while (std::getline(lines, line))
        if (line.size() > 11 && line[4] == '-') out.emplace(line.substr(0, 10), line.substr(11));
    return out;
}

// Reads fixed positions, so the hour needs two digits: "16:05" gives 16 * 60 + 5 = 965.
int minutesOf(const QString& hhmm) {
    return hhmm.left(2).toInt() * 60 + hhmm.mid(3, 2).toInt();
}

// Steps back through the calendar class, so month and year ends are handled there: 01/11/2024
// gives 31/10/2024.
QString dayBefore(const QString& ddmmyyyy) {
    LUH l;
    l.setDATdey(ddmmyyyy.left(2).toStdString());
    l.setDATmon(ddmmyyyy.mid(3, 2).toStdString());
    l.setDATyer(ddmmyyyy.mid(6).toStdString());
    l.setDATswp(false);
    l.PMDey(false);
    return QString::fromStdString(l.תאריך_לועזי(true));
}

// A leap year and a common year join different portions, so both are walked. Row 0 of a week is
// its Friday, row 1 the Sabbath and row 6 the Thursday.
TEST(WeekOfPortion, EveryPortionOfACommonAndALeapYearStartsOnTheFridayBeforeItsSabbath) {
    REQUIRE_TOOL(hebcaltest::haveHebcal(), "hebcal (Debian package hebcal)");
    for (const int year : {5785, 5784}) {
        ASSERT_EQ(LUH::get_adr(year), year == 5784 ? 1 : 0);
        // hebcal's Sabbath of each weekly portion (Land of Israel).
        std::map<std::string, QString> sabbathOf;
        // The prefix "Parashat " has 9 characters and the rest is the key. The first date found
        // for a name is kept.
        for (const auto& [date, text] :
             hebcalLines("hebcal -H -s -i -h -x -g " + std::to_string(year)))
            if (text.rfind("Parashat ", 0) == 0 && !sabbathOf.count(text.substr(9)))
                sabbathOf[text.substr(9)] = civilOf(date);
        LUH l;
        l.פרשיות_השנה(year);
        // The letters leave out the thousands: 5785 gives 785, which is תשפה.
        const QString letters = QString::fromStdString(LUH::geTrgom(year - 5000));
        int checked = 0;
        for (const std::string& reading : l.פרשות_השנה()) {
            const std::string name = hebcaltest::hebcalName(reading);
            // Skips readings that have no hebcal name or that hebcal does not list for this year.
            if (name.empty() || !sabbathOf.count(name)) continue;
            const WeekTimes w = WeekOfPortion(letters, QString::fromStdString(reading), {0, 0});
            ASSERT_TRUE(w.found) << reading;
            EXPECT_EQ(w.rows[1].civil, sabbathOf[name]) << year << " " << reading;
            EXPECT_EQ(w.rows[0].civil, dayBefore(sabbathOf[name])) << reading;
            EXPECT_EQ(w.rows[0].weekday, "שישי");
            EXPECT_EQ(w.rows[6].weekday, "חמישי");
            ++checked;
        }
        // Without a minimum, a failed hebcal call or a wrong name table would skip every reading
        // and still pass.
        EXPECT_GE(checked, 45) << year;
    }
}

// The week is computed on the winter clock, while hebcal follows the clock in force in Israel. The
// months kept lie wholly within winter time, so no hour has to be corrected. Up to 6 minutes of
// difference is accepted.
TEST(WeekOfPortion, FridayCandleLightingAgreesWithHebcalInWinter) {
    REQUIRE_TOOL(hebcaltest::haveHebcal(), "hebcal (Debian package hebcal)");
    // Jerusalem, 40 minutes before sunset; winter weeks of 5785.
    std::map<QString, int> candles;
    for (const auto& [date, text] : hebcalLines("hebcal -c -C Jerusalem -b 40 -E -h -x -g -H 5785"))
        if (text.rfind("Candle lighting: ", 0) == 0)
            candles[civilOf(date)] = minutesOf(QString::fromStdString(text.substr(17)));
    LUH l;
    l.פרשיות_השנה(5785);
    int checked = 0, worst = 0;
    for (const std::string& reading : l.פרשות_השנה()) {
        const WeekTimes w = WeekOfPortion("תשפה", QString::fromStdString(reading), {0, 0});
        if (!w.found) continue;
        const QString friday = w.rows[0].civil;
        const int month = friday.mid(3, 2).toInt();
        if (month > 2 && month < 11) continue; // November to February
        if (!candles.count(friday)) continue;
        const int diff = std::abs(minutesOf(w.rows[0].last) - candles[friday]);
        // Kept for the printed line at the end; the limit itself is checked for each Friday.
        worst = std::max(worst, diff);
        EXPECT_LE(diff, 6) << friday.toStdString() << " " << w.rows[0].last.toStdString();
        ++checked;
    }
    EXPECT_GE(checked, 12);
    std::cout << "largest difference from hebcal: " << worst << " minutes\n";
}

// The second number of the pair is the clock, 0 for winter and 1 for summer; the place is the same
// in both calls.
TEST(WeekOfPortion, SummerClockAddsOneHourToEveryTime) {
    const WeekTimes winter = WeekOfPortion("תשפה", "וירא", {7, 0});
    const WeekTimes summer = WeekOfPortion("תשפה", "וירא", {7, 1});
    ASSERT_TRUE(winter.found && summer.found);
    EXPECT_EQ(summer.caption(), "שעון קיץ ב" + winter.placeName);
    EXPECT_EQ(winter.caption(), "שעון חורף ב" + winter.placeName);
    for (int i = 0; i < 7; ++i) {
        const auto& w = winter.rows[i];
        const auto& s = summer.rows[i];
        for (const auto& [a, b] :
             {std::pair{w.sunrise, s.sunrise}, {w.sunset, s.sunset}, {w.minchaG, s.minchaG}})
            EXPECT_EQ((minutesOf(b) - minutesOf(a) + 1440) % 1440, 60) << i;
        // The clock moves the times and must leave the dates alone.
        EXPECT_EQ(w.civil, s.civil);
    }
    // Any clock above 1 counts as summer.
    EXPECT_TRUE(WeekOfPortion("תשפה", "וירא", {7, 2}).summer);
}

// The Sunday festival moves on to Friday 18 April. The second day of ראש השנה is itself a Friday
// and stays, and the first day, a Thursday, moves one day to the same Friday.
TEST(WeekOfPortion, FestivalReadingStartsOnTheFirstFridayOnOrAfterIt) {
    // 15 Nisan 5785 is Sunday 13 April 2025; 2 Tishrei 5785 is Friday 4
    // October 2024.
    EXPECT_EQ(WeekOfPortion("תשפה", "פסח(א)", {0, 0}).rows[0].civil, "18/04/2025");
    EXPECT_EQ(WeekOfPortion("תשפה", "ראש השנה(ב)", {0, 0}).rows[0].civil, "04/10/2024");
    EXPECT_EQ(WeekOfPortion("תשפה", "ראש השנה(א)", {0, 0}).rows[0].civil, "04/10/2024");
}

// Covers a blank name, an unknown one, and a joined pair that 5784, a leap year, reads on separate
// Sabbaths. The rows can still be indexed when nothing is found, but their texts are empty.
TEST(WeekOfPortion, NoDateForThePortionGivesAnEmptyWeek) {
    for (const char* portion : {"", "אין כזו", "תזריע - מצורע"}) {
        const WeekTimes w = WeekOfPortion("תשפד", QString::fromUtf8(portion), {0, 0});
        EXPECT_FALSE(w.found) << portion;
        EXPECT_TRUE(w.rows[0].civil.isEmpty());
        EXPECT_TRUE(w.mevarchim.isEmpty());
    }
}

TEST(WeekOfPortion, ANewMonthsNameStartsOnItsFirstDay) {
    // Toldot 5785: Friday 28 Heshvan (a 30-day Heshvan) to Thursday 4 Kislev.
    const WeekTimes w = WeekOfPortion("תשפה", "תולדות", {0, 0});
    QStringList days, months;
    for (const auto& r : w.rows) {
        days << r.day;
        months << r.month;
    }
    EXPECT_EQ(days, (QStringList{"כח", "כט", "ל", "א", "ב", "ג", "ד"}));
    EXPECT_EQ(months, (QStringList{"חשון", "חשון", "חשון", "כסלו", "כסלו", "כסלו", "כסלו"}));
    // The Sabbath of this week is 29 Heshvan, so the announcement names the coming month and not
    // the one the week starts in.
    EXPECT_TRUE(w.mevarchim.startsWith("מולד כסלו")) << w.mevarchim.toStdString();
}

} // namespace
