// The yearly table of one time of day, built into TBtmp and checked against
// the days that `hebcal -H -d -w` lists for the year: the months in order,
// their lengths and every day's weekday.
#include "reportfix.h"

#include "calwindow/calreports.h"

#include "calendar/arithmetic.h"
#include "calendar/luh.h"
#include "schedule/diary/annualtimes.h"
#include "support/hebcal.h"
#include "support/tools.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <map>
#include <sstream>

using namespace weektest;
using tovel::diary::AnnualBuild;
using tovel::diary::BuildAnnualTimes;

namespace {

// One Hebrew year as hebcal lists it: per month, in order, the weekday
// letter of each day.
struct HebcalYear {
    std::vector<std::string> months;        // hebcal's month names in order
    std::vector<std::vector<QString>> days; // days[m][d - 1] = weekday letter
};

// Relies on hebcal listing the days in date order: a change of month name opens the next month,
// and the place of a day in its vector stands for its number. Lines of another form or another
// Hebrew year are skipped.
HebcalYear hebcalYear(int year) {
    static const std::map<std::string, QString> letters = {{"Sun", "א"}, {"Mon", "ב"}, {"Tue", "ג"},
                                                           {"Wed", "ד"}, {"Thu", "ה"}, {"Fri", "ו"},
                                                           {"Sat", "ש"}};
    HebcalYear out;
    std::istringstream in(
        hebcaltest::runCommand("hebcal -H -d -h -x -w -g " + std::to_string(year)));
    // "2024-10-03 Thu, 1st of Tishrei, 5785"
    const QRegularExpression line(
        QStringLiteral("^\\S+ (\\w{3}), (\\d+)\\w\\w of ([^,]+), (\\d+)$"));
    for (std::string s; std::getline(in, s);) {
        const auto m = line.match(QString::fromStdString(s));
        if (!m.hasMatch() || m.captured(4).toInt() != year) continue;
        const std::string month = m.captured(3).toStdString();
        // Only the latest month is compared. The two Adars of a leap year have different names, so
        // they become two months.
        if (out.months.empty() || out.months.back() != month) {
            out.months.push_back(month);
            out.days.emplace_back();
        }
        // A missing or repeated day fails here: for the 1st of a month the vector is still empty,
        // and 0 + 1 = 1.
        EXPECT_EQ(m.captured(2).toInt(), static_cast<int>(out.days.back().size()) + 1) << s;
        out.days.back().push_back(letters.at(m.captured(1).toStdString()));
    }
    return out;
}

// Minutes since midnight from a cell such as "17:42ה": 17 * 60 + 42 = 1062. The weekday letter
// after the fifth character is ignored.
int minutes(const QString& cell) {
    return cell.left(2).toInt() * 60 + cell.mid(3, 2).toInt();
}

// build fills TBtmp on the main connection and grid reads it back, so grid shows the latest build
// only; a test that compares two builds must keep the first grid before building again.
class AnnualTimes : public WeekData {
protected:
    // The 31 rows in the order the report reads them, 14 cells each (Null
    // as empty).
    static std::vector<QStringList> grid() {
        std::vector<QStringList> out;
        QSqlQuery q(DbMain());
        EXPECT_TRUE(q.exec("SELECT * FROM TBtmp ORDER BY rowid"))
            << q.lastError().text().toStdString();
        while (q.next()) {
            QStringList r;
            for (int c = 0; c < q.record().count(); ++c)
                r << q.value(c).toString();
            out.push_back(r);
        }
        return out;
    }
    // max and last receive the total and the position of the latest progress call. If no call
    // comes they keep the caller's value, which is why the tests start them at -1.
    AnnualBuild build(long long year, int index, int clock, int* max = nullptr,
                      int* last = nullptr) {
        return BuildAnnualTimes(DbMain(), year, index, 0, clock, [&](int done, int count) {
            if (max) *max = count;
            if (last) *last = done;
        });
    }
};

TEST_F(AnnualTimes, CommonAndLeapYearFollowHebcal) {
    REQUIRE_TOOL(hebcaltest::haveHebcal(), "hebcal (Debian package hebcal)");
    const struct {
        int year;
        QStringList months;
    } cases[] = {
        {5785,
         {"תשרי", "חשון", "כסלו", "טבת", "שבט", "אדר", "ניסן", "אייר", "סיון", "תמוז", "אב", "אלול",
          ""}},
        {5784,
         {"תשרי", "חשון", "כסלו", "טבת", "שבט", "אדר א", "אדר ב", "ניסן", "אייר", "סיון", "תמוז",
          "אב", "אלול"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        const HebcalYear h = hebcalYear(c.year);
        // An empty last name in the table of cases marks a common year of 12 months; otherwise
        // hebcal must list 13.
        ASSERT_EQ(h.months.size(), c.months.last().isEmpty() ? 12u : 13u);
        int max = -1, last = -1;
        const AnnualBuild b = build(c.year, 9, 0, &max, &last);
        ASSERT_EQ(b.outcome, AnnualBuild::Ready) << b.error.toStdString();
        int length = 0;
        for (const auto& m : h.days)
            length += static_cast<int>(m.size());
        // The result, the announced total and the last progress step must all equal hebcal's day
        // count, 355 for 5785 and 383 for 5784.
        EXPECT_EQ(b.days, length);
        EXPECT_EQ(max, length);
        EXPECT_EQ(last, length);

        const std::vector<QStringList> g = grid();
        ASSERT_EQ(g.size(), 31u);
        // Row 0 holds the names: one heading and 13 month cells, the last empty in a common year.
        EXPECT_EQ(g[0], QStringList{"חודש"} + c.months);
        // A filled cell is a 24-hour time followed directly by one weekday letter, with no blank
        // between them.
        const QRegularExpression cell(QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d[אבגדהוש]$"));
        for (int d = 1; d <= 30; ++d) {
            ASSERT_EQ(g[d].size(), 14);
            EXPECT_EQ(g[d][0], QString::fromStdString(tovel::LUH::geTrgom(d)));
            for (int m = 1; m <= 13; ++m) {
                const QString got = g[d][m];
                // Row 0 and column 0 of the grid hold labels while hebcal's vectors start at 0,
                // hence the - 1. The month is tested first, so that days[12] is not read in a
                // common year.
                const bool has = m <= static_cast<int>(h.days.size()) &&
                                 d <= static_cast<int>(h.days[m - 1].size());
                if (!has) {
                    // Day 30 of a 29-day month, and all of month 13 in a common year.
                    EXPECT_TRUE(got.isEmpty()) << "month " << m << " day " << d;
                    continue;
                }
                EXPECT_TRUE(cell.match(got).hasMatch()) << got.toStdString();
                EXPECT_EQ(got.right(1), h.days[m - 1][d - 1]) << "month " << m << " day " << d;
                // Sunset in Jerusalem by the winter clock.
                EXPECT_GE(minutes(got), 16 * 60 + 30) << got.toStdString();
                EXPECT_LE(minutes(got), 19 * 60) << got.toStdString();
            }
        }
        // Row "ל" is empty exactly in the 29-day months.
        for (int m = 1; m <= static_cast<int>(h.days.size()); ++m)
            EXPECT_EQ(g[30][m].isEmpty(), h.days[m - 1].size() == 29) << h.months[m - 1];
        // The new year never opens on a Sunday, Wednesday or Friday.
        EXPECT_TRUE(QStringList({"ב", "ג", "ה", "ש"}).contains(g[1][1].right(1)));
    }
}

// Builds the same year by both clocks and compares cell by cell, for two different times of day.
TEST_F(AnnualTimes, SummerClockIsOneHourLater) {
    for (const int index : {9, 2}) {
        SCOPED_TRACE(index);
        ASSERT_EQ(build(5785, index, 0).outcome, AnnualBuild::Ready);
        const std::vector<QStringList> winter = grid();
        ASSERT_EQ(build(5785, index, 1).outcome, AnnualBuild::Ready);
        const std::vector<QStringList> summer = grid();
        ASSERT_EQ(winter.size(), 31u);
        ASSERT_EQ(summer.size(), 31u);
        EXPECT_EQ(summer[0], winter[0]);
        int cells = 0;
        for (int d = 1; d <= 30; ++d)
            for (int m = 1; m <= 13; ++m) {
                const QString w = winter[d][m], s = summer[d][m];
                ASSERT_EQ(w.isEmpty(), s.isEmpty());
                if (w.isEmpty()) continue;
                ++cells;
                // The remainder keeps a time past midnight valid: 23:30 is 1410, and (1410 + 60) %
                // 1440 = 30, which is 00:30. The weekday letter must stay that of the same column
                // and row.
                EXPECT_EQ(minutes(s), (minutes(w) + 60) % (24 * 60)) << w.toStdString();
                EXPECT_EQ(s.right(1), w.right(1));
            }
        // Without this count two grids with empty day cells would pass the comparison.
        EXPECT_EQ(cells, tovel::LUH::get_ymim(5785));
    }
    // Visible sunrise in Jerusalem, winter clock: before sunset every day.
    ASSERT_EQ(build(5785, 2, 0).outcome, AnnualBuild::Ready);
    const std::vector<QStringList> rise = grid();
    // 5785 is a common year, so twelve month columns cover it.
    for (int d = 1; d <= 30; ++d)
        for (int m = 1; m <= 12; ++m)
            if (!rise[d][m].isEmpty()) {
                EXPECT_GE(minutes(rise[d][m]), 4 * 60 + 20) << rise[d][m].toStdString();
                EXPECT_LE(minutes(rise[d][m]), 6 * 60 + 50) << rise[d][m].toStdString();
            }
}

// No day of a following year exists in the calendar here, so the walk has to stop without stepping
// onto one.
TEST_F(AnnualTimes, WalkEndsAtTheCalendarsLastYear) {
    const long long last = tovel::calc::kLastHebYear;
    int max = -1, done = -1;
    const AnnualBuild b = build(last, 9, 0, &max, &done);
    ASSERT_EQ(b.outcome, AnnualBuild::Ready) << b.error.toStdString();
    // The calendar's own year length is the yardstick, so this test needs no hebcal.
    const int days = tovel::LUH::get_ymim(static_cast<std::int32_t>(last));
    EXPECT_EQ(b.days, days);
    EXPECT_EQ(max, days);
    EXPECT_EQ(done, days);
    const std::vector<QStringList> g = grid();
    ASSERT_EQ(g.size(), 31u);
    // Each day has its own cell, so a skipped day, or one written over another, makes this count
    // smaller than the year.
    int cells = 0;
    for (int d = 1; d <= 30; ++d)
        for (int m = 1; m <= 13; ++m)
            cells += g[d][m].isEmpty() ? 0 : 1;
    EXPECT_EQ(cells, days);
    // The last day, 29 Elul, is written once.
    const int elul = tovel::LUH::get_adr(static_cast<std::int32_t>(last)) ? 13 : 12;
    EXPECT_EQ(g[0][elul], "אלול");
    EXPECT_FALSE(g[29][elul].isEmpty());
    EXPECT_TRUE(g[30][elul].isEmpty());
}

TEST_F(AnnualTimes, YearOutsideTheCalendarIsRefusedAndChangesNothing) {
    // A table of another shape with a marker row: a build that dropped, recreated or emptied TBtmp
    // before checking the year would lose the marker.
    exec("CREATE TEMP TABLE TBtmp (x TEXT)");
    exec("INSERT INTO TBtmp VALUES ('kept')");
    // 0 and 111000 lie just outside the limits 1 and 110999; the other two lie further out.
    for (const long long year : {0LL, -1LL, 111000LL, 116000LL}) {
        SCOPED_TRACE(year);
        // Cleared for each year, so that prompts() must hold exactly one message, naming this
        // year.
        boxes.clear();
        int calls = 0;
        const AnnualBuild b = BuildAnnualTimes(DbMain(), year, 9, 0, 0, [&](int, int) { ++calls; });
        EXPECT_EQ(b.outcome, AnnualBuild::OutOfRange);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(prompts(),
                  QStringList{
                      QStringLiteral("השנה %1 מחוץ לטווח לוח השנה (שנים 1 עד 110999).").arg(year)});
        EXPECT_EQ(rows("SELECT x FROM TBtmp"), QStringList{"kept"});
    }
}

TEST_F(AnnualTimes, ScratchTableIsTheConnectionsOwn) {
    ASSERT_EQ(build(5785, 9, 0).outcome, AnnualBuild::Ready);
    // SQLite lists temporary tables in sqlite_temp_master, and they are visible only to the
    // connection that made them. Finding none in sqlite_master shows that the shared data file was
    // left without one.
    EXPECT_EQ(value("SELECT count(*) FROM sqlite_temp_master WHERE name = 'TBtmp'").toInt(), 1);
    EXPECT_EQ(value("SELECT count(*) FROM sqlite_master WHERE name = 'TBtmp'").toInt(), 0);
    // A second build replaces the rows rather than adding to them.
    ASSERT_EQ(build(5784, 2, 0).outcome, AnnualBuild::Ready);
    // One row of month names and 30 rows of days. Adar II in the seventh month then shows that the
    // rows are those of the leap year built last.
    EXPECT_EQ(value("SELECT count(*) FROM TBtmp").toInt(), 31);
    EXPECT_EQ(value("SELECT חודש7 FROM TBtmp ORDER BY rowid LIMIT 1").toString(), "אדר ב");
}

// The yearly report prints the table in the order it was built: the month
// names' row, then the days; a page count the PDF agrees with.
class AnnualReport : public WeekReports {
protected:
    void SetUp() override {
        WeekReports::SetUp();
        tovel::calwindow::RegisterCalendarReports();
    }
    void TearDown() override {
        // A report registered in SetUp but absent from this list would stay registered for the
        // tests that follow.
        for (const char* key : {"ReTimDay", "ReMon", "ReNerot", "דוח_זמן_שנתי"})
            tovel::reports::UnregisterReport(QString::fromUtf8(key));
        WeekReports::TearDown();
    }
};

TEST_F(AnnualReport, LeapYearPrintedToPdf) {
    ASSERT_EQ(BuildAnnualTimes(DbMain(), 5784, 9, 0, 0).outcome, AnnualBuild::Ready);
    // Two times are taken from the table before printing, one from the first month and one from
    // the second Adar, to be looked for in the PDF.
    const QString first = value("SELECT חודש1 FROM TBtmp WHERE יום = 'א'").toString();
    const QString adar2 = value("SELECT חודש7 FROM TBtmp WHERE יום = 'טו'").toString();
    tovel::reports::report rep;
    const QString title = QStringLiteral("זמני שקיעה לשנת  תשפד  בירושלים (40) בשעון חורף");
    rep.שם_דוח->setText("דוח_זמן_שנתי");
    rep.תיאור_דוח->setText(title);
    rep.הפעל_דוח(rep.הצג(), 1);
    // The display must come first: its page count becomes the end of the print range below.
    const QString pages = rep.מספר_הדפים->text();
    ASSERT_GE(pages.toInt(), 1);
    const QString pdf = folder_.file("annual.pdf");
    tovel::reports::ProgramPrinter().setOutputFileName(pdf);
    rep.מ_->setText("1");
    rep.עד_->setText(pages);
    rep.הדפס_Click();
    ASSERT_TRUE(QFile::exists(pdf));
    // The line break after the number keeps a count of 1 from matching the start of 12.
    EXPECT_TRUE(PdfInfo(pdf).contains(QRegularExpression("Pages:\\s+" + pages + "\\n")))
        << PdfInfo(pdf).toStdString();
    const QString text = PdfText(pdf);
    // left(5) keeps the time and drops the weekday letter, "17:42ה" becoming "17:42", so the
    // search does not depend on how the PDF text orders Hebrew beside digits.
    for (const QString& s :
         {QStringLiteral("זמני שקיעה לשנת"), QStringLiteral("תשרי"), QStringLiteral("אדר ב"),
          QStringLiteral("אלול"), first.left(5), adar2.left(5)})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
}

} // namespace
