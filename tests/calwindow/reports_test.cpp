// The calendar printouts on the recording target and as PDF files: the
// daily times sheet, the monthly sheet, the candle-lighting table and the
// annual time table.
#include "calfixture.h"

#include "calwindow/calgrid.h"
#include "calwindow/calreports.h"
#include "db/placeclock.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"
#include "support/pdftext.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTime>
#include <QToolButton>

using namespace tovel::reports;
namespace cw = tovel::calwindow;

namespace {
// Shared steps for the printouts: run() draws on a recording target whose items can be inspected,
// printPdf() goes through the report window's own print button.
class CalReports : public CalFixture {
protected:
    // The fixture is set up first; the reports are then registered under the keys that the tests
    // put into the report window.
    void SetUp() override {
        CalFixture::SetUp();
        cw::RegisterCalendarReports();
    }
    // Runs a report for one page on a recording target.
    void run(report& rep, RecordingTarget& t, const QString& key, const QString& param,
             int page = 1) {
        // Key and parameter travel through the report window's own fields, so both must be filled
        // before the report is started.
        rep.שם_דוח->setText(key);
        rep.תיאור_דוח->setText(param);
        rep.הפעל_דוח(t, page);
    }
    // Keeps the order of the target's items. The daily sheet test relies on it to find a time
    // directly after its title.
    static QStringList textsOf(const RecordingTarget& t) {
        QStringList out;
        for (const DrawItem& i : t.texts())
            out << i.text;
        return out;
    }
    // An outline and a fill count as two boxes, which is why the monthly sheet's totals are
    // doubled.
    static int boxes(const RecordingTarget& t) {
        return static_cast<int>(t.itemsOf(DrawItem::Box).size());
    }
    // Prints page 1 of a report to a PDF file and returns its path.
    QString printPdf(const QString& key, const QString& param, const QString& name) {
        const QString pdf = folder_.file(name);
        // The printer is shared by the program, so the file name has to be set before the print
        // button is pressed.
        ProgramPrinter().setOutputFileName(pdf);
        report rep;
        rep.שם_דוח->setText(key);
        rep.תיאור_דוח->setText(param);
        // This first run on the window's own view fills in the page count, which is then copied
        // into the last-page field to print from page 1 to the end.
        rep.הפעל_דוח(rep.הצג(), 1);
        rep.מ_->setText("1");
        rep.עד_->setText(rep.מספר_הדפים->text());
        rep.show();
        testsupport::Press(rep.הדפס_דף);
        // With TOVEL_SHOT_DIR set, a copy is kept there for looking at. QFile::copy does not
        // overwrite, so an older copy of the same name stays as it is.
        if (!qEnvironmentVariable("TOVEL_SHOT_DIR").isEmpty())
            QFile::copy(pdf, qEnvironmentVariable("TOVEL_SHOT_DIR") + "/" + name);
        return pdf;
    }
};

// Width over height of a PDF's page.
double aspect(const QString& info) {
    // The decimals of both sides are captured. A page of 842 x 595 gives about 1.42 and one of 595
    // x 842 about 0.71, so above 1 means landscape.
    const QRegularExpressionMatch m =
        QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+)").match(info);
    return m.hasMatch() ? m.captured(1).toDouble() / m.captured(2).toDouble() : 0;
}
} // namespace

// --- Monthly sheet ---------------------------------------------------------------

struct MonthCase {
    // Any date inside the month, the number of week rows its sheet needs and the month name that
    // opens the title. Day and month may be written without a leading zero.
    const char* date;
    int rows;
    const char* month;
};
class MonthRows : public CalReports, public ::testing::WithParamInterface<MonthCase> {};

// Thirty days from a Saturday fill 1 + 28 + 1 cells and so touch six weeks; from a Sunday they
// take five, as do 29 days from a Friday (2 + 27). Six rows make 1 + 2 + 14 + 84 = 101 boxes, five
// make 87.
TEST_P(MonthRows, SixRowsOnlyForThirtyDaysFromSaturday) {
    report rep;
    RecordingTarget t;
    run(rep, t, "ReMon", GetParam().date);
    EXPECT_EQ(rep.מספר_הדפים->text(), "1");
    // The frame, the title band, seven weekday boxes and seven per week row,
    // each box outlined and filled.
    EXPECT_EQ(boxes(t), 1 + 2 + 14 + 14 * GetParam().rows);
    // The space after the name makes sure that the whole first word of the title is the month.
    bool title = false;
    for (const QString& s : textsOf(t))
        if (s.startsWith(QString::fromUtf8(GetParam().month) + ' ')) title = true;
    EXPECT_TRUE(title) << GetParam().month;
}
INSTANTIATE_TEST_SUITE_P(
    Months, MonthRows,
    ::testing::Values(MonthCase{"19/09/2009", 6, "תשרי"},  // Tishrei 5770: 30 days from Saturday
                      MonthCase{"18/10/2009", 6, "תשרי"},  // its last day
                      MonthCase{"19/10/2009", 5, "חשון"},  // Cheshvan 5770 from Sunday
                      MonthCase{"14/3/2021", 5, "ניסן"},   // Nisan 5781: 30 days from Sunday
                      MonthCase{"22/8/2020", 5, "אלול"})); // Elul 5780: 29 days from Friday

// The three dates are the first day, a middle day and the last day of Tishrei 5770, which spans
// two civil months. The texts are joined in drawing order, so a moved text shows as well as a
// changed one.
TEST_F(CalReports, MonthlySheetIsTheSameForAnyDateOfTheMonth) {
    QStringList sheets;
    for (const char* d : {"19/09/2009", "01/10/2009", "18/10/2009"}) {
        report rep;
        RecordingTarget t;
        run(rep, t, "ReMon", d);
        sheets << textsOf(t).join('|');
    }
    EXPECT_EQ(sheets[0], sheets[1]);
    EXPECT_EQ(sheets[0], sheets[2]);
}

TEST_F(CalReports, MonthlySheetCellsHoldTheCalendarsDays) {
    report rep;
    RecordingTarget t;
    run(rep, t, "ReMon", "19/09/2009");
    const QStringList texts = textsOf(t);
    // 1 Tishrei (a Saturday) carries the portion line; the first of October
    // shows its full civil date; Friday 25/09/2009 candle lighting.
    tovel::LUH l;
    // The date is set before the times are asked for, since they belong to the day held by l.
    // 25/09/2009 is a Friday inside the printed month.
    cw::SetCivilDate(l, "25/09/2009");
    // With this off, Times() gives the times without the summer clock's shift.
    l.setDATswp(false);
    EXPECT_TRUE(texts.contains(QString::fromStdString(l.Times(10))));
    EXPECT_TRUE(texts.contains("01/10/2009"));
    EXPECT_TRUE(texts.contains(QString::fromStdString(l.TimeTitles(10))));
    EXPECT_TRUE(texts.contains("בס\"ד     בית הכנסת "));
}

// An empty text, a day that does not exist, a word and a half-written date must all end the same
// way on both sheets: one line of notice, no boxes and still a page count of 1.
TEST_F(CalReports, DateTextThatIsNoDateDrawsABlankSheetWithANotice) {
    for (const char* key : {"ReMon", "ReTimDay"})
        for (const char* d : {"", "31/02/2009", "hello", "5/x"}) {
            report rep;
            RecordingTarget t;
            run(rep, t, key, d);
            const QStringList texts = textsOf(t);
            // Asserted, since the next check uses the first text.
            ASSERT_EQ(texts.size(), 1) << key << " " << d;
            EXPECT_TRUE(texts[0].startsWith("אין תאריך תקין")) << key;
            EXPECT_EQ(boxes(t), 0);
            EXPECT_EQ(rep.מספר_הדפים->text(), "1");
        }
}

TEST_F(CalReports, MonthlySheetPrintsOneLandscapePage) {
    const QString pdf = printPdf("ReMon", "19/09/2009", "remon.pdf");
    const QString info = testsupport::PdfInfo(pdf);
    // The line end right after the 1 keeps a count such as 10 from matching.
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    EXPECT_GT(aspect(info), 1.0) << info.toStdString();
    const QString text = testsupport::PdfText(pdf);
    for (const char* word : {"תשרי", "ספטמבר", "Sat", "שבת"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word;
}

// --- Daily times sheet -------------------------------------------------------------

TEST_F(CalReports, DailySheetShowsTheWindowsTimesInSummerClock) {
    // The place is passed on to the reference calendar below, so that both work out the times for
    // the same spot.
    const int place = 3;
    ASSERT_TRUE(tovel::putמקום_שעון(DbMain(), place, 1));
    // An offset of two hours instead of the usual one shows that the stored value is used and not
    // a fixed hour.
    ASSERT_TRUE(tovel::SetPlaceOffset(DbMain(), tovel::PlaceDisplayName(place), 2));
    report rep;
    RecordingTarget t;
    // The day has to be a Friday for the candle-lighting line to be on the sheet.
    run(rep, t, "ReTimDay", "06/03/2009"); // a Friday
    // The reference: the same day and place with the summer clock off. The sheet must show these
    // times moved by the stored offset.
    tovel::LUH winter;
    cw::SetCivilDate(winter, "06/03/2009");
    winter.setcity(place);
    winter.setDATswp(false);
    const QStringList texts = textsOf(t);
    for (int i = 0; i < 12; ++i) {
        // Parsed into a time so that the shift is done by the clock and not on text; 17:30 becomes
        // 19:30.
        const QTime w = QTime::fromString(QString::fromStdString(winter.Times(i)), "hh:mm");
        // The sheet draws a title and then its time, so the time is the text after the title found
        // here.
        const int at = texts.indexOf(QString::fromStdString(winter.TimeTitles(i)));
        ASSERT_GE(at, 0) << i;
        EXPECT_EQ(QTime::fromString(texts[at + 1], "hh:mm"), w.addSecs(2 * 3600)) << i;
    }
    EXPECT_TRUE(texts.contains("הדלקת נרות"));
    EXPECT_TRUE(texts.join('|').contains("  שעון קיץ   ב" + tovel::PlaceDisplayName(place)));
    // The same times as the calendar window for that day, place and clock.
    cw::kezv w(nullptr, "06/03/2009");
    // The list holds a title and a time split by a tab, in the same numbering as Times(). Row 10
    // is compared with the sheet to show that window and printout agree.
    auto* list1 = w.findChild<QListWidget*>("List1");
    ASSERT_NE(list1, nullptr);
    const int at = texts.indexOf(QString::fromStdString(winter.TimeTitles(10)));
    EXPECT_EQ(list1->item(10)->text().section('\t', 1), texts[at + 1]);
}

TEST_F(CalReports, DailySheetColumnsScaleWithTheZoom) {
    for (const char* zoom : {"50", "100", "200"}) {
        report rep;
        // The zoom is set before the run because the positions are worked out while drawing.
        rep.zoom->setEditText(zoom);
        RecordingTarget t;
        run(rep, t, "ReTimDay", "05/03/2009");
        const double z = rep.ZoomFactor();
        tovel::LUH l;
        cw::SetCivilDate(l, "05/03/2009");
        l.setDATswp(false);
        const QString title = QString::fromStdString(l.TimeTitles(0));
        // Without this flag the loop would pass on a sheet that lacks the title altogether.
        bool found = false;
        for (const DrawItem& i : t.texts())
            if (i.text == title) {
                found = true;
                // Positions grow in step with the zoom: a factor of 0.5 puts the column at 1250, a
                // factor of 2 at 5000.
                EXPECT_DOUBLE_EQ(i.x, 2500 * z) << zoom;
            }
        EXPECT_TRUE(found);
    }
}

TEST_F(CalReports, DailySheetIsOnePage) {
    report rep;
    RecordingTarget t;
    run(rep, t, "ReTimDay", "05/03/2009", 1);
    EXPECT_EQ(rep.מספר_הדפים->text(), "1");
    // With a single page there is nowhere to turn to, so both page buttons must be off.
    EXPECT_FALSE(rep.cmdnext->isEnabled());
    EXPECT_FALSE(rep.cmdPrevious->isEnabled());
    const QString pdf = printPdf("ReTimDay", "05/03/2009", "retimday.pdf");
    const QString info = testsupport::PdfInfo(pdf);
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n")));
    // Taller than wide: unlike the monthly sheet, this one prints in portrait.
    EXPECT_LT(aspect(info), 1.0);
    EXPECT_TRUE(testsupport::PdfText(pdf).contains("שאלות"));
}

// --- Candle-lighting table ------------------------------------------------------------

TEST_F(CalReports, CandleTableEndsOnTheYearsLastFriday) {
    QVector<cw::CandleRow> rows;
    // Fills the rows for a Hebrew year and returns how many there are.
    const int n = cw::טבלת_הדלקת_נרות(rows, 5780);
    ASSERT_EQ(n, rows.size());
    // 29 Elul 5780 is Friday 18/09/2020; its Saturday is 1 Tishrei 5781.
    EXPECT_EQ(rows.last()[1], "כט");
    EXPECT_EQ(rows.last()[2], "אלול");
    tovel::LUH sat;
    cw::SetCivilDate(sat, "19/09/2020");
    sat.setDATswp(false);
    // The Saturday after the last Friday already belongs to the next year. The row must still
    // carry that Saturday's times, although the table is for 5780.
    ASSERT_EQ(sat.DATshna(), 5781);
    EXPECT_EQ(rows.last()[5], QString::fromStdString(sat.Times(11)));
    EXPECT_EQ(rows.last()[0], QString::fromStdString(sat.Times(9)));
    // The first row is the first Friday after 1 Tishrei 5780 (Monday 30/09/2019).
    EXPECT_EQ(rows.first()[1], "ה");
    // 1 Tishrei is a Monday, so the first Friday is four days later, the 5th, written ה.
    EXPECT_EQ(rows.first()[2], "תשרי");
    // A leap year has more Fridays than a common one.
    QVector<cw::CandleRow> leap;
    EXPECT_GE(cw::טבלת_הדלקת_נרות(leap, 5784), 54);
    // 5780 has 355 days, which hold at most 51 Fridays; 5784 has 383 days and so at least 54.
    EXPECT_LE(n, 51);
}

TEST_F(CalReports, CandleTableWidthFollowsTheSunsetSetting) {
    for (const bool sunset : {false, true}) {
        // Written before the report is made, and in both rounds, so that neither depends on the
        // value the database starts with.
        exec("UPDATE TBcontrol SET shekiaBnrot = ?", {sunset ? 1 : 0});
        report rep;
        RecordingTarget t;
        run(rep, t, "ReNerot", "5780");
        const DrawItem frame = t.itemsOf(DrawItem::Box).first();
        // The frame is the first box drawn. On a scale width of 10000 it is 9000 wide with the
        // sunset column and 8500 without it, within one unit of rounding.
        EXPECT_NEAR(frame.x2 - frame.x, (sunset ? 0.9 : 0.85) * t.ScaleWidth(), 1) << sunset;
        // The heading must be there exactly when the setting is on.
        EXPECT_EQ(textsOf(t).contains("שקיעה "), sunset);
    }
}

TEST_F(CalReports, MevarchimRowIsBoldAndKeepsToItsColumn) {
    report rep;
    RecordingTarget t;
    run(rep, t, "ReNerot", "5780");
    int bold = 0;
    double portionRule = 0;
    // Lines with equal x at both ends are upright. The rightmost of them is taken as the rule of
    // the portion column.
    for (const DrawItem& l : t.itemsOf(DrawItem::Line))
        if (l.x == l.x2) portionRule = std::max(portionRule, l.x);
    for (const DrawItem& i : t.texts())
        if (i.text.contains("מברכים")) {
            EXPECT_TRUE(i.bold);
            ++bold;
            // It ends at the portion column and starts right of the times.
            EXPECT_LE(i.left + i.width, portionRule + 1);
        }
    // The count keeps the loop above from passing on a table without such rows.
    EXPECT_GE(bold, 10);
    // One picture of candles.
    EXPECT_EQ(t.itemsOf(DrawItem::Picture).size(), 1);
}

// Texts wider than their room (a wide font: every letter 120 twips at 10
// points) stay inside the day cells of the monthly sheet, clear of the civil
// day and the times at the cells' left; the candle table's months ("אדר א",
// "אדר ב") stay right of the portion column's rule.
TEST_F(CalReports, WideTextsKeepInsideTheirCellsAndColumns) {
    {
        report rep;
        RecordingTarget t;
        // The metrics are fixed before the run, as texts are measured and fitted while the sheet
        // is drawn.
        t.setFixedMetrics(120, 230);
        run(rep, t, "ReMon", "19/09/2009");
        QVector<DrawItem> cells;
        // Day cells are picked out by shape: outlined, narrower than a fifth of the sheet and more
        // than 1000 high. The frame is too wide for this, and the fills are skipped so that a cell
        // is not taken twice.
        for (const DrawItem& b : t.itemsOf(DrawItem::Box))
            if (!b.filled && (b.x2 - b.x) < t.ScaleWidth() / 5 && (b.y2 - b.y) > 1000) cells << b;
        // Five full weeks at the least; the sheet for this month has six rows, so 42 cells are
        // expected.
        ASSERT_GE(cells.size(), 35);
        QVector<DrawItem> inCells;
        // A text belongs to the cell that holds its top and its horizontal middle. One that sticks
        // out at a side is thus still matched to its cell and fails the edge checks.
        for (const DrawItem& i : t.texts())
            for (const DrawItem& b : cells)
                if (i.y >= b.y && i.y < b.y2 && i.left + i.width / 2 >= b.x &&
                    i.left + i.width / 2 <= b.x2) {
                    inCells << i;
                    EXPECT_GE(i.left, b.x - 1) << i.text.toStdString();
                    EXPECT_LE(i.left + i.width, b.x2 + 1) << i.text.toStdString();
                }
        // Makes sure that enough texts were matched for the checks on edges and overlaps to mean
        // something.
        EXPECT_GT(inCells.size(), 100);
        // No two texts of a cell's line overlap.
        for (int a = 0; a < inCells.size(); ++a)
            for (int b = a + 1; b < inCells.size(); ++b)
                if (std::abs(inCells[a].y - inCells[b].y) < 1 &&
                    inCells[a].left < inCells[b].left + inCells[b].width - 1 &&
                    inCells[b].left < inCells[a].left + inCells[a].width - 1)
                    ADD_FAILURE() << inCells[a].text.toStdString() << " over "
                                  << inCells[b].text.toStdString();
    }
    {
        report rep;
        RecordingTarget t;
        t.setFixedMetrics(120, 230);
        run(rep, t, "ReNerot", "5784"); // a leap year: Adar I and Adar II
        // Found as in the test before: the rightmost upright line.
        double portionRule = 0;
        for (const DrawItem& l : t.itemsOf(DrawItem::Line))
            if (l.x == l.x2) portionRule = std::max(portionRule, l.x);
        int adar = 0;
        for (const DrawItem& i : t.texts())
            if (i.text.startsWith("אדר")) {
                ++adar;
                EXPECT_GE(i.left, portionRule) << i.text.toStdString();
            }
        // The prefix matches both Adars. Each has 29 or 30 days and so at least four Fridays,
        // which makes eight rows or more.
        EXPECT_GE(adar, 8);
    }
}

TEST_F(CalReports, CandleTablePrintsOnePortraitPage) {
    const QString pdf = printPdf("ReNerot", "5780", "renerot.pdf");
    const QString info = testsupport::PdfInfo(pdf);
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    // The table is a tall list of weeks, so its page must be higher than wide.
    EXPECT_LT(aspect(info), 1.0);
    const QString text = testsupport::PdfText(pdf);
    EXPECT_TRUE(text.contains("הדלקת")) << text.toStdString();
    EXPECT_TRUE(text.contains("מברכים"));
}

// --- The window's reports menu ------------------------------------------------------

TEST_F(CalReports, ReportsMenuHandsTheChosenDate) {
    QStringList seen;
    // Takes the place of showing the report, so the test can note the key, the parameter and the
    // last page that the menu filled in.
    cw::kezv::setReportRunner([&](report& rep) {
        seen << rep.שם_דוח->text() + "=" + rep.תיאור_דוח->text() + ":" + rep.עד_->text();
    });
    cw::kezv w(nullptr, "05/03/2009");
    // Chosen out of menu order, so the list compared below also shows that each choice ran its own
    // report, once and in turn.
    testsupport::ChooseMenuItem(w.findChild<QAction*>("הצג_דוחות(3)"));
    testsupport::ChooseMenuItem(w.findChild<QAction*>("הצג_דוחות(0)"));
    testsupport::ChooseMenuItem(w.findChild<QAction*>("הצג_דוחות(2)"));
    // The candle table is made for a whole year, so it gets the Hebrew year of the chosen date:
    // March 2009 lies in 5769. The two sheets get the date itself.
    EXPECT_EQ(seen, QStringList({"ReNerot=5769:1", "ReTimDay=05/03/2009:1", "ReMon=05/03/2009:1"}));
    // The week calendar waits for its report.
    EXPECT_FALSE(w.findChild<QAction*>("הצג_דוחות(1)")->isEnabled());
}

// --- Annual time table ---------------------------------------------------------------

namespace {
// The diary's table for a year: a header row and the days 1 to 30.
void fillAnnualTable(CalFixture& f) {
    QSqlQuery q(DbMain());
    // A temporary table lasts as long as its connection, so one left by an earlier fill is dropped
    // first.
    q.exec("DROP TABLE IF EXISTS TBtmp");
    // One day column and thirteen month columns, which must match the fourteen placeholders of the
    // insert below.
    QStringList cols{"יום TEXT"};
    for (int m = 1; m <= 13; ++m)
        cols << QString("חודש%1 TEXT").arg(m);
    // Temporary tables can be seen only through the connection that made them, so the report has
    // to read it through the same one.
    ASSERT_TRUE(q.exec("CREATE TEMP TABLE TBtmp (" + cols.join(',') + ")"));
    auto add = [](const QStringList& values) {
        QSqlQuery a(DbMain());
        a.prepare("INSERT INTO TBtmp VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (const QString& v : values)
            a.addBindValue(v);
        ASSERT_TRUE(a.exec());
    };
    // The header goes in before the days. The thirteenth month stays empty, as in a year without a
    // second Adar.
    QStringList head{"חודש"};
    for (int m = 1; m <= 13; ++m)
        head << (m <= 12 ? QString::fromStdString(tovel::LUH::חודש_עברי(0, m)) : QString());
    add(head);
    // A cell holds a time whose minutes equal the day, and a letter: ש when the day divides by
    // seven, else א. Day 7 gives 17:07ש and day 8 gives 17:08א, so a cell shows which row it came
    // from.
    for (int d = 1; d <= 30; ++d) {
        QStringList row{QString::fromStdString(tovel::LUH::geTrgom(d))};
        for (int m = 1; m <= 13; ++m)
            row << (m <= 12 ? QString("17:%1%2").arg(d, 2, 10, QChar('0')).arg(d % 7 ? "א" : "ש")
                            : QString());
        add(row);
    }
    (void)f;
}
} // namespace

TEST_F(CalReports, AnnualTablePagesFollowItsThirtyDayRows) {
    fillAnnualTable(*this);
    struct Case {
        const char* props; // print settings: the base font size
        // 0 leaves the number of pages open; then only the spread of the days over the pages is
        // checked.
        int pages;
    };
    // A small base font: all 30 days on one page; a large one: the days go on.
    for (const Case& c : {Case{"0008", 1}, Case{"0030", 0}}) {
        // The settings are one text that begins with the font size. It is stored before the report
        // is run, so that the layout uses it.
        exec(QString("UPDATE TBcontrol SET \"דוח_זמן_שנתי\" = '%1          David000900020000'")
                 .arg(c.props));
        report rep;
        RecordingTarget t;
        run(rep, t, "דוח_זמן_שנתי", "זמני שקיעה לשנת  תשפ");
        const int pages = rep.מספר_הדפים->text().toInt();
        if (c.pages) {
            EXPECT_EQ(pages, c.pages);
        }
        // Every day 1..30 is on exactly one page, in order.
        QStringList numerals, days;
        // Day rows are recognised on a page by their Hebrew numeral in the day column.
        for (int d = 1; d <= 30; ++d)
            numerals << QString::fromStdString(tovel::LUH::geTrgom(d));
        // Every page is drawn by a fresh report on a fresh target, so nothing carries over from
        // the page before.
        for (int p = 1; p <= pages; ++p) {
            RecordingTarget page;
            page.setFixedMetrics(10, 100); // no cell is cut
            report r2;
            run(r2, page, "דוח_זמן_שנתי", "זמני שקיעה לשנת  תשפ", p);
            for (const DrawItem& i : page.texts())
                if (numerals.contains(i.text)) days << i.text;
        }
        QStringList expected;
        for (int d = 1; d <= 30; ++d)
            expected << QString::fromStdString(tovel::LUH::geTrgom(d));
        // Comparing the whole list catches a day that is missing, repeated across a page break or
        // out of order.
        EXPECT_EQ(days, expected) << c.props << " pages " << pages;
    }
}

TEST_F(CalReports, AnnualTableSaturdayCellsAreBoldAndEmptyTableDrawsNothing) {
    fillAnnualTable(*this);
    report rep;
    RecordingTarget t;
    run(rep, t, "דוח_זמן_שנתי", "זמני שקיעה");
    // The cells are drawn with a leading space, which also sets them apart from the headings and
    // the day numerals.
    for (const DrawItem& i : t.texts())
        if (i.text.startsWith(" 17:")) {
            // Checked both ways: cells marked ש are bold and the others are not.
            EXPECT_EQ(i.bold, i.text.contains("ש")) << i.text.toStdString();
        }
    // Removes the header row too, so the table exists but has no rows. The report must then draw
    // no text at all, not even its title.
    QSqlQuery(DbMain()).exec("DELETE FROM TBtmp");
    report empty;
    RecordingTarget e;
    run(empty, e, "דוח_זמן_שנתי", "x");
    EXPECT_TRUE(e.texts().isEmpty());
}

TEST_F(CalReports, AnnualTablePrintsLandscape) {
    fillAnnualTable(*this);
    const QString pdf = printPdf("דוח_זמן_שנתי", "זמני שקיעה לשנת  תשפ", "annual.pdf");
    // Thirteen month columns beside the days need the wide side of the paper.
    EXPECT_GT(aspect(testsupport::PdfInfo(pdf)), 1.0);
    // The month name comes from the table's header row, so finding it shows that the table's
    // contents reached the file.
    EXPECT_TRUE(testsupport::PdfText(pdf).contains("תשרי"));
}
