// What the calendar window's grid and the calendar printouts show, against
// the Debian program hebcal over whole Hebrew years: weekly portions, red
// festival and Rosh Chodesh days, the molad of each month, sunrise and
// sunset, candle lighting and the Fridays of the candle table.
//
// Where the place table corrects a place's sunrise or sunset for its height
// and horizon (Jerusalem, Tel Aviv, Be'er Sheva, Haifa, Tiberias, Modiin and
// Ashkelon), the calendar's time is that correction away from hebcal's
// astronomical one; the checks take the correction off first.
#include "calfixture.h"

#include "calendar/places.h"
#include "calwindow/calgrid.h"
#include "calwindow/calreports.h"
#include "db/placeclock.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"
#include "support/hebcal.h"
#include "support/tools.h"

#include <QTime>
#include <cmath>
#include <set>
#include <sstream>

using namespace hebcaltest;
namespace cw = tovel::calwindow;

namespace {
using Day = std::tuple<int, int, int>;

// Minutes between the calendar's times and hebcal's: the two compute the sun
// each its own way and round to the minute differently.
constexpr double kTolerance = 2.5;

// hebcal's lines by civil day, from a run with ISO dates.
std::map<Day, std::vector<std::string>> byDay(const std::string& out) {
    std::map<Day, std::vector<std::string>> days;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.size() < 12 || line[4] != '-' || line[10] != ' ') continue;
        days[{std::stoi(line.substr(0, 4)), std::stoi(line.substr(5, 2)),
              std::stoi(line.substr(8, 2))}]
            .push_back(line.substr(11));
    }
    return days;
}

std::string hebcalYear(const std::string& options, int year) {
    return runCommand("hebcal -H -g -x " + options + " " + std::to_string(year) + " 2>/dev/null");
}

// A place's coordinates as hebcal takes them ("deg,min"; east negative), with
// its zone as an Etc/GMT name (whole hours: the places checked keep them).
std::string coordinates(const tovel::CityRec& p) {
    auto dm = [](double v) {
        const double a = std::fabs(v);
        const int deg = static_cast<int>(a);
        const int min = static_cast<int>(std::lround((a - deg) * 60));
        return std::string(v < 0 ? "-" : "") + std::to_string(deg) + "," + std::to_string(min);
    };
    return "-l " + dm(p.Lat) + " -L " + dm(p.Lon) + " -z Etc/GMT-" +
           std::to_string(std::lround(p.Zone));
}

// Minutes after midnight of hebcal's 12-hour "h:mm" (pm when asked).
int hebcalMinutes(const std::string& text, bool pm) {
    const int h = std::stoi(text.substr(0, text.find(':')));
    const int m = std::stoi(text.substr(text.find(':') + 1, 2));
    return (pm && h < 12 ? h + 12 : h) * 60 + m;
}

int ourMinutes(const QString& hhmm) {
    const QTime t = QTime::fromString(hhmm.trimmed(), "hh:mm");
    return t.isValid() ? t.hour() * 60 + t.minute() : -9999;
}

// Every day of the Hebrew year, as the month grid of its month shows it.
template <class F> void forEachGridDay(int year, F f) {
    tovel::LUH l;
    l.setDATshna(year);
    l.setDAThodsh(1);
    l.setDATyom(1);
    l.setDATswp(true);
    const int months = tovel::LUH::get_adr(year) ? 13 : 12;
    for (int m = 1; m <= months; ++m) {
        tovel::LUH first;
        first.setDATshna(year);
        first.setDAThodsh(m);
        first.setDATyom(1);
        first.setDATswp(true);
        const cw::GridModel g = cw::BuildGrid(first, tovel::CivilDate{1900, 1, 1}, true);
        for (const cw::GridCell& c : g.cells)
            if (c.day) f(c);
    }
}

Day dayOf(const QString& tag) {
    return {tag.mid(6).toInt(), tag.mid(3, 2).toInt(), tag.left(2).toInt()};
}

class HebcalCheck : public CalFixture {
protected:
    void SetUp() override {
        REQUIRE_TOOL(haveHebcal(), "hebcal (Debian package hebcal)");
        CalFixture::SetUp();
    }
};
} // namespace

TEST_F(HebcalCheck, GridPortionsAndRedDaysAgreeOverAYear) {
    for (int year : {5784, 5785}) {
        const auto portions = byDay(hebcalYear("-s -i", year));
        const auto holidays = byDay(hebcalYear("-i", year));
        int saturdays = 0, red = 0;
        forEachGridDay(year, [&](const cw::GridCell& c) {
            tovel::LUH l;
            cw::SetCivilDate(l, c.tag);
            l.setDATswp(false);
            const Day d = dayOf(c.tag);
            if (l.DayOfWeek() == 7) {
                ++saturdays;
                const std::string ours = hebcalName(c.line4.trimmed().toStdString());
                std::string theirs;
                if (auto it = portions.find(d); it != portions.end())
                    for (const auto& line : it->second)
                        if (line.rfind("Parashat ", 0) == 0) theirs = line.substr(9);
                EXPECT_EQ(ours, theirs) << c.tag.toStdString();
            }
            // Rosh Chodesh and the festivals are red.
            if (auto it = holidays.find(d); it != holidays.end())
                for (const auto& line : it->second)
                    for (const char* word :
                         {"Rosh Chodesh", "Rosh Hashana", "Yom Kippur", "Sukkot", "Shmini Atzeret",
                          "Chanukah", "Purim", "Pesach", "Shavuot"})
                        if (line.rfind(word, 0) == 0 && line.find("Erev") == std::string::npos) {
                            ++red;
                            EXPECT_EQ(c.fore, cw::kMarkedFore)
                                << c.tag.toStdString() << " " << line;
                        }
        });
        EXPECT_GE(saturdays, 50);
        EXPECT_GE(red, 30);
    }
}

TEST_F(HebcalCheck, MonthlySheetMoladAgreesWithHebcal) {
    const int year = 5785;
    const auto molads = byDay(hebcalYear("-M", year) + hebcalYear("-M", year - 1));
    std::map<std::string, std::string> byMonth; // hebcal's molad in our words, by month name
    for (const auto& [day, lines] : molads)
        for (const auto& line : lines) {
            const std::string ours = moladFromHebcal(line, tovel::LUH::get_adr(year) != 0);
            if (!ours.empty() && std::get<0>(day) >= 2024)
                byMonth[ours.substr(0, ours.find(' ', 10))] = ours;
        }
    int checked = 0;
    for (int m = 2; m <= 12; ++m) {
        tovel::LUH l;
        l.setDATshna(year);
        l.setDAThodsh(m);
        l.setDATyom(1);
        l.setDATswp(true);
        const std::string ours = l.מולד_החודש();
        auto it = byMonth.find(ours.substr(0, ours.find(' ', 10)));
        if (it == byMonth.end()) continue;
        ++checked;
        EXPECT_EQ(ours, it->second) << m;
        // The monthly sheet's title carries it.
        tovel::reports::report rep;
        tovel::reports::RecordingTarget t;
        cw::RegisterCalendarReports();
        rep.שם_דוח->setText("ReMon");
        rep.תיאור_דוח->setText(QString::fromStdString(l.Dforeign()));
        rep.הפעל_דוח(t, 1);
        bool found = false;
        for (const auto& i : t.texts())
            if (i.text.contains(QString::fromStdString(ours))) found = true;
        EXPECT_TRUE(found) << m;
    }
    EXPECT_GE(checked, 10);
}

TEST_F(HebcalCheck, SunriseAndSunsetWithinTheToleranceOfHebcal) {
    const tovel::PlaceRows& places = tovel::builtInPlaces();
    int days = 0;
    for (int index : {0, 1, 4, 20}) { // Jerusalem (corrected), Eilat, Be'er Sheva, another
        const tovel::CityRec& p = places[index];
        const auto times = byDay(hebcalYear("-O " + coordinates(p), 5785));
        for (const auto& [day, lines] : times) {
            std::string line;
            for (const auto& l : lines)
                if (l.rfind("Sunrise:", 0) == 0) line = l;
            if (line.empty()) continue;
            tovel::LUH l;
            l.setcity(index);
            l.setDATdey(std::get<2>(day));
            l.setDATmon(std::get<1>(day));
            l.setDATyer(std::get<0>(day));
            l.setDATswp(false);
            const int rise = hebcalMinutes(line.substr(9), false);
            const int set = hebcalMinutes(line.substr(line.find("Sunset:") + 8), true);
            const double fixRise = p.RiseFix, fixSet = p.SetFix;
            EXPECT_NEAR(ourMinutes(QString::fromStdString(l.Times(2))) - fixRise, rise, kTolerance)
                << p.Name << " " << l.Dforeign();
            EXPECT_NEAR(ourMinutes(QString::fromStdString(l.Times(9))) - fixSet, set, kTolerance)
                << p.Name << " " << l.Dforeign();
            ++days;
        }
    }
    EXPECT_GT(days, 4 * 350);
}

TEST_F(HebcalCheck, CandleTableAgreesWithHebcalsFridays) {
    const tovel::PlaceRows& places = tovel::builtInPlaces();
    for (int index : {1, 4}) {
        const tovel::CityRec& p = places[index];
        ASSERT_TRUE(tovel::putמקום_שעון(DbMain(), index, 0));
        for (int year = 5780; year <= 5786; ++year) {
            QVector<cw::CandleRow> rows;
            const int n = cw::טבלת_הדלקת_נרות(rows, year);
            // Rows: the Fridays from 1 Tishrei to 29 Elul, by hebcal's new years.
            const auto next = byDay(hebcalYear("", year + 1));
            const auto self = byDay(hebcalYear(
                "-c -b " + std::to_string(static_cast<int>(p.Candle)) + " " + coordinates(p),
                year));
            Day rh{}, rhNext{};
            for (const auto& [d, lines] : byDay(hebcalYear("", year)))
                for (const auto& l : lines)
                    if (l == "Rosh Hashana " + std::to_string(year)) rh = d;
            for (const auto& [d, lines] : next)
                for (const auto& l : lines)
                    if (l == "Rosh Hashana " + std::to_string(year + 1)) rhNext = d;
            const QDate from(std::get<0>(rh), std::get<1>(rh), std::get<2>(rh));
            const QDate to(std::get<0>(rhNext), std::get<1>(rhNext), std::get<2>(rhNext));
            ASSERT_TRUE(from.isValid() && to.isValid()) << year;
            int fridays = 0;
            std::vector<QDate> friday;
            for (QDate d = from; d < to; d = d.addDays(1))
                if (d.dayOfWeek() == 5) {
                    ++fridays;
                    friday.push_back(d);
                }
            EXPECT_EQ(n, fridays) << year;
            // Each row's candle lighting against hebcal's for that Friday.
            for (int r = 0; r < n && r < static_cast<int>(friday.size()); ++r) {
                const QDate d = friday[r];
                auto it = self.find({d.year(), d.month(), d.day()});
                if (it == self.end()) continue;
                for (const auto& l : it->second)
                    if (l.rfind("Candle lighting: ", 0) == 0) {
                        EXPECT_NEAR(ourMinutes(rows[r][4]) - p.SetFix,
                                    hebcalMinutes(l.substr(17), true), kTolerance)
                            << p.Name << " " << d.toString("dd/MM/yyyy").toStdString();
                    }
            }
        }
    }
}
