// The honours report and the honours-sold report on the recording target
// and printed to PDF: page splits, running numbers, marks and buttons,
// captions, cells, sums shown and hidden, roles, the mourning mark, and a
// week longer than a page.
#include "common/vbvalue.h"
#include "db/lookups.h"
#include "honours/annualreports.h"
#include "honours/frmtogoup.h"
#include "honours/honoursdata.h"
#include "honours/honourslist.h"
#include "listdriver.h"
#include "reports/engine/listpage.h"
#include "reports/engine/printers.h"
#include "reports/engine/printsettings.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"
#include "support/pagecheck.h"
#include "support/pdftext.h"
#include "support/pictures.h"
#include "support/tools.h"

#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

using namespace tovel::honours;
using namespace tovel::reports;
using namespace honourstest;
using testsupport::Bare;
using testsupport::PdfPages;
using testsupport::PdfText;
using testsupport::RunTool;

namespace {

// The first text item of that text; items live as long as the target.
const DrawItem* find(const RecordingTarget& t, const QString& text) {
    // The match is on the whole text, so looking for "1" does not stop at "180". Of equal texts
    // the one drawn first is returned, and nullptr means the text was not drawn, which the tests
    // use to check absence.
    for (const DrawItem& it : t.items())
        if (it.kind == DrawItem::Kind::Text && it.text == text) return &it;
    return nullptr;
}

// Seeds three members, the third deceased, for both reports. The honours report draws from the
// scratch table, so honours() has to run before it is drawn, while the honours-sold tests only add
// rows to the data tables.
class HonoursReports : public AnsweringFixture {
protected:
    void SetUp() override {
        AnsweringFixture::SetUp();
        setSetting("FldSrtAliot", 9);
        addMember({{"ID", 1}, {"family", "כהן"}, {"privt", "משה"}});
        addMember({{"ID", 2}, {"family", "לוי"}, {"privt", "דוד"}});
        addMember({{"ID", 3}, {"family", "אברהם"}, {"privt", "יוסף"}, {"status", "נפטר"}});
        tovel::SetMoneyFrmt();
    }
    // n honours of member 1 in the scratch table, the first with a pledge
    // of 180.
    void honours(int n) {
        // One transaction around all the inserts saves a commit for each row, which counts when a
        // full page is added.
        exec("BEGIN");
        for (int i = 1; i <= n; ++i)
            exec("INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה, תאריך, הערה, IDתרומה) "
                 "VALUES (?, 1, 'שלישי', 2, 'תשפה', 'וירא', '2024-11-16', ?, ?)",
                 {i, QString("הערה %1").arg(i), i == 1 ? 40 : 0});
        exec("INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, type) VALUES (40, 1, 180, 'x', 1)");
        exec("COMMIT");
        // The sort by the ID column puts the honour with note i on row i, which the page split
        // test relies on. A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(FillHonoursTable(HonoursQuery({}, {kHonourIdColumn, false})), n);
    }
    // The title has two uses. The honours report prints it as its subtitle, while the honours-sold
    // report reads the week from it as year:portion, such as "תשפה:וירא", and does not print it.
    static std::unique_ptr<report> window(const QString& key, const QString& title,
                                          const QString& zoom = "100") {
        auto rep = std::make_unique<report>();
        rep->שם_דוח->setText(key);
        rep->תיאור_דוח->setText(title);
        rep->zoom->setEditText(zoom);
        return rep;
    }
    // Rows per page of the honours report, as its frame measures them.
    static int rowsPerPage() {
        // Measuring the count instead of writing a number lets the page tests follow the paper and
        // the font in use.
        auto rep = window(kHonoursReportKey, "x");
        RecordingTarget t;
        rep->הפעל_דוח(t, 1); // sets the page up
        return ListPage(*rep, 1, HonoursPageOptions()).rowsPerPage();
    }
    static bool enabled(report& rep, const char* name) {
        return rep.findChild<QWidget*>(QString::fromUtf8(name))->isEnabled();
    }
    // Prints by way of the window's own button and returns the page count the window shows. The
    // preview run has to come first, because it fills in the page count that then becomes the last
    // page to print.
    static int print(const QString& key, const QString& title, const QString& pdf) {
        auto rep = window(key, title);
        rep->הפעל_דוח(rep->הצג(), 1);
        rep->מ_->setText("1");
        rep->עד_->setText(rep->מספר_הדפים->text());
        // Set before the click, since the print goes to the file the printer names at that moment.
        ProgramPrinter().setOutputFileName(pdf);
        rep->הדפס_Click();
        return rep->מספר_הדפים->text().toInt();
    }
};

TEST_F(HonoursReports, RRowsFillOnePageAndOneMoreOpensTheSecond) {
    const int r = rowsPerPage();
    // Guards the rest of the test: with a count of zero or a few rows the page split would prove
    // little.
    ASSERT_GT(r, 5);
    for (const int n : {r, r + 1}) {
        // Both tables are emptied for the second round, because honours() starts again from honour
        // ID 1 and pledge ID 40.
        exec("DELETE FROM TBaliot");
        exec("DELETE FROM TBteromot");
        honours(n);
        auto rep = window(kHonoursReportKey, "דוח עליות");
        RecordingTarget t1;
        rep->הפעל_דוח(t1, 1);
        // With r = 20, for example, 20 honours make one page and 21 make two, the second holding
        // row 21 alone.
        const int pages = n == r ? 1 : 2;
        EXPECT_EQ(rep->מספר_הדפים->text().toInt(), pages) << n;
        EXPECT_EQ(find(t1, ">>>>>") != nullptr, pages == 2) << n;
        EXPECT_EQ(find(t1, "<<<<<"), nullptr);
        EXPECT_EQ(enabled(*rep, "cmdnext"), pages == 2);
        EXPECT_FALSE(enabled(*rep, "cmdPrevious"));
        // Row r is looked for by its running number and by its note, so page 1 is known to be
        // filled to its last row.
        EXPECT_NE(find(t1, QString::number(r)), nullptr);
        EXPECT_NE(find(t1, QString("הערה %1").arg(r)), nullptr);
        EXPECT_NE(find(t1, ListPage::pageLine(1, pages, 27)), nullptr);
        if (pages == 1) continue;
        RecordingTarget t2;
        // The same window draws page 2 on a fresh target, so nothing recorded for page 1 can
        // satisfy the checks below.
        rep->הפעל_דוח(t2, 2);
        EXPECT_EQ(rep->cmdStatus->text(), "2");
        EXPECT_NE(find(t2, QString("הערה %1").arg(r + 1)), nullptr);
        // Row r stays on page 1 alone. Together with the check above, this fixes the split to the
        // exact row: none lost, none repeated.
        EXPECT_EQ(find(t2, QString("הערה %1").arg(r)), nullptr);
        // The running number goes on: r + 1 in size 7 at the page's start edge.
        const DrawItem* number = find(t2, QString::number(r + 1));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->fontSize, 7);
        EXPECT_EQ(number->x, 0);
        EXPECT_NE(find(t2, "<<<<<"), nullptr);
        EXPECT_EQ(find(t2, ">>>>>"), nullptr);
        EXPECT_TRUE(enabled(*rep, "cmdPrevious"));
        EXPECT_FALSE(enabled(*rep, "cmdnext"));
    }
}

TEST_F(HonoursReports, CellsCaptionsAndColumnLines) {
    // The first honour has the pledge of 180 and the second has none. The window is at 200 %, so
    // any size that wrongly follows the zoom shows.
    honours(2);
    auto rep = window(kHonoursReportKey, "דוח עליות סינון לפי כולם", "200");
    RecordingTarget t;
    rep->הפעל_דוח(t, 1);
    // Seven navy captions; the amount bare, the member number as a number.
    for (const ListColumn& c : HonoursReportColumns()) {
        const DrawItem* caption = find(t, c.caption);
        ASSERT_NE(caption, nullptr) << c.caption.toStdString();
        EXPECT_EQ(caption->color, kNavy);
        EXPECT_TRUE(caption->bold);
    }
    EXPECT_NE(find(t, "180"), nullptr);
    EXPECT_EQ(find(t, "180.0"), nullptr);
    EXPECT_NE(find(t, "כהן משה"), nullptr);
    const DrawItem* subtitle = find(t, "דוח עליות סינון לפי כולם");
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->color, kNavy);
    // At 200 % the running number stays size 7 and the column lines stand
    // 50 twips (not 100) beside their column on the Hebrew page. The seven
    // columns, wider than the portrait page's text, keep their proportions
    // narrowed to it: the last ends at the far side margin.
    EXPECT_EQ(find(t, "1")->fontSize, 7);
    // W is the page width at 200 % and mx the side margin, a thirtieth of it.
    const double W = rep->Printer().ScaleWidth() * 2, mx = W / 30;
    const ListColumn& last = HonoursReportColumns().last();
    // The text width is halved back to unzoomed units and divided by the far end of the last
    // column. With W = 24000 and mx = 800 that is 11200, so columns ending at 14000 would give k =
    // 0.8. The cap of 1 means columns are narrowed but not widened.
    const double k = std::min(1.0, (W - 2 * mx) / 2 / (last.offset + last.width));
    ASSERT_LT(k, 1);
    QVector<double> xs;
    // Equal x and different y picks the upright lines and leaves out the horizontal rules.
    for (const DrawItem& it : t.items())
        if (it.kind == DrawItem::Kind::Line && it.x == it.x2 && it.y != it.y2) xs << it.x;
    for (const ListColumn& c : HonoursReportColumns()) {
        // Offsets count leftwards from the right margin and are scaled by k and the zoom; the 50
        // is not. With the numbers above, a column at offset 1000 has its line at 24000 - 800 -
        // 1600 + 50 = 21650.
        const double expected = W - mx - c.offset * k * 2 + 50;
        EXPECT_TRUE(std::any_of(xs.begin(), xs.end(), [&](double x) {
            return std::abs(x - expected) < 0.5;
        })) << c.caption.toStdString();
    }
}

// Donations of five and of seven digits print whole and on the paper, at
// the default size and at the largest the print properties take: the seven
// columns keep to the page's text, so the donation's last digit stays at
// least 5 mm from the paper's edge.
TEST_F(HonoursReports, DonationsPrintWholeOnThePaperAtTheDefaultAndTheLargestSize) {
    honours(2);
    // honours() leaves the second honour without a pledge, so it is pointed at pledge 41, which is
    // inserted two lines further on.
    exec("UPDATE TBaliot SET IDתרומה = 41 WHERE ID = 2");
    exec("UPDATE TBteromot SET סכום = 12345.67 WHERE ID = 40");
    exec("INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, type) VALUES (41, 1, 9876543.21, 'x', 1)");
    // The scratch table was filled before the sums changed, so it is filled again to bring in the
    // new amounts.
    ASSERT_EQ(FillHonoursTable(HonoursQuery({}, {kHonourIdColumn, false})), 2);
    for (int size : {10, 35}) {
        SCOPED_TRACE(size);
        PrintSettings s;
        s.fontSize = size;
        // Stored under the report's key before the window is made, so that the run below draws
        // with this size.
        ASSERT_TRUE(WriteSettingsField(kHonoursReportKey, FormatPrintSettings(s)));
        auto rep = window(kHonoursReportKey, "דוח עליות");
        rep->הפעל_דוח(rep->הצג(), 1);
        RecordingTarget t;
        t.setPrinter(true);
        rep->הפעל_דוח(t, 1);
        for (const char* amount : {"12345.67", "9876543.21"}) {
            // An exact match on the full amount is what proves it whole: a cell cut short to
            // "9876543" would not be found.
            const DrawItem* cell = find(t, QString::fromUtf8(amount));
            ASSERT_NE(cell, nullptr) << amount << " does not print whole";
            EXPECT_GE(cell->left, 0) << amount;
            EXPECT_LE(cell->left + cell->width, t.ScaleWidth()) << amount;
        }
        testsupport::PageCheckOptions o;
        o.textMarginMm = 5;
        // Each fault is added as a failure of its own, so one run lists them all for the size in
        // the trace.
        for (const QString& fault : testsupport::PageFaults(t, testsupport::ProgramPaper(), o))
            ADD_FAILURE() << fault.toStdString();
    }
}

TEST_F(HonoursReports, TheListsSubtitleFollowsTheDirectionAndNamesTheOrder) {
    exec("INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה) VALUES (1, 1, 'כהן', 0, 'תשפה', "
         "'נח')");
    struct Case {
        QVariant column; // FldSrtAliot as stored
        bool descending;
        const char* by; // the words after the last "לפי"
    };
    // A new file stores no sort column: the list sorts by the kind's hidden
    // number, the order of "עליה / כיבוד".
    const Case cases[] = {
        {9, false, "מספר רשומה"},  {9, true, "מספר רשומה"}, {QVariant(), false, "עליה / כיבוד"},
        {0, true, "עליה / כיבוד"}, {7, false, "שם חבר"},    {3, true, "הערה/סיבת תרומה"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column.toString().toStdString());
        // Both settings are stored before the list window is made, so that each case opens with
        // its own order.
        setSetting("FldSrtAliot", c.column);
        setSetting("SrtAliot", c.descending);
        FrmToGoUp list;
        list.show();
        QString subtitle, key;
        // The report opens as a modal window, so press() does not return until it is closed. The
        // timer is queued beforehand and fires inside that window's event loop, where it copies
        // the texts and closes the window.
        QTimer::singleShot(0, [&] {
            if (auto* r = dynamic_cast<report*>(QApplication::activeModalWidget())) {
                key = r->שם_דוח->text();
                subtitle = r->תיאור_דוח->text();
                r->close();
            }
        });
        press(&list, "דוח");
        // If no report window was up when the timer fired, key is still empty and the case fails
        // here.
        EXPECT_EQ(key, kHonoursReportKey);
        // The hidden value box adds nothing.
        EXPECT_EQ(subtitle, QString("דוח עליות סינון לפי כולם  מיון בסדר %1 לפי %2")
                                .arg(c.descending ? "יורד" : "עולה", QString::fromUtf8(c.by)));
        // honours() is not called in this test, so the row shows that the button itself filled the
        // scratch table, with the one honour stored above.
        EXPECT_EQ(tmpRows().size(), 1);
    }
}

TEST_F(HonoursReports, AnEmptyListAnswersNoRows) {
    FrmToGoUp list;
    list.show();
    press(&list, "דוח");
    // The fixture's handler answers the box at once and keeps the call. The count is asserted
    // before boxes_[0] is read.
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].prompt, "אין רשומות!!!");
    EXPECT_EQ(boxes_[0].title, "טובלון");
    auto rep = window(kHonoursReportKey, "x");
    RecordingTarget t;
    // 7 is a marker value: finding it again at the end shows that an empty report leaves the page
    // count alone instead of writing 0.
    rep->מספר_הדפים->setText("7");
    // Called directly and not through the window, because the return value, 0 pages, is part of
    // what is checked.
    EXPECT_EQ(דוח_עליות(*rep, t, 1), 0);
    EXPECT_TRUE(t.items().isEmpty());
    EXPECT_EQ(rep->מספר_הדפים->text(), "7");
}

class HonoursSold : public HonoursReports {
protected:
    // Adds an honour for the one week these tests use, "תשפה" and "וירא". A pledge of 0 means
    // none: the honour stores 0 and no pledge row is added, so the sum is ignored.
    static void sold(int id, int member, const QString& kind, int kindId, int pledge = 0,
                     double sum = 0) {
        exec("INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה, IDתרומה) VALUES "
             "(?, ?, ?, ?, 'תשפה', 'וירא', ?)",
             {id, member, kind, kindId, pledge});
        if (pledge)
            exec("INSERT INTO TBteromot (ID, IDחבר, סכום, type) VALUES (?, ?, ?, 1)",
                 {pledge, member, sum});
    }
    // Adds a further role for the same week; the buyer is stored as a plain name, not as a
    // member's ID, and may be empty.
    static void role(int id, const QString& role, const QString& buyer) {
        exec(
            "INSERT INTO TBmecirot (ID, שם_חבר, שנה, פרשה, תפקיד) VALUES (?, ?, 'תשפה', 'וירא', ?)",
            {id, buyer, role});
    }
};

TEST_F(HonoursSold, SumsShownAndHidden) {
    // The kinds are entered against their order: honour 1 has kind 1 and honour 2 has kind 0.
    // Sorting by ID would therefore put "לוי" first, and the check on y below would fail.
    sold(1, 2, "לוי", 1, 40, 180);
    sold(2, 1, "כהן", 0, 41, 100);
    sold(3, 3, "שלישי", 2);
    for (const bool hide : {false, true}) {
        setSetting("show_scum_bmcirot", hide);
        auto rep = window(kHonoursSoldKey, "תשפה:וירא");
        RecordingTarget t;
        rep->הפעל_דוח(t, 1);
        EXPECT_EQ(rep->מספר_הדפים->text(), "1");
        const QString money = tovel::MoneyFrmt();
        // One line covers both rounds: the sum must be found when sums are shown and must be
        // missing when they are hidden.
        EXPECT_EQ(find(t, tovel::FormatNumber(100, money)) != nullptr, !hide);
        EXPECT_EQ(find(t, tovel::FormatNumber(180, money)) != nullptr, !hide);
        // In kind order, the deceased member with his mark, no sum without a pledge.
        const DrawItem* cohen = find(t, "כהן");
        const DrawItem* levi = find(t, "לוי");
        ASSERT_TRUE(cohen && levi);
        EXPECT_LT(cohen->y, levi->y);
        const QString deceased = tovel::HaverName(QVariant(3), "משפחה&פרטי&פרטי1&זל").toString();
        // Checks the expected text itself. If the name came back without the mark, the search
        // below could succeed on a name that lacks it.
        EXPECT_TRUE(deceased.endsWith("ז\"ל"));
        EXPECT_NE(find(t, deceased), nullptr);
        EXPECT_NE(find(t, "עליות כיבודים ותפקידים ל - וירא לשנת תשפה"), nullptr);
        EXPECT_NE(find(t, "תפקידים נוספים"), nullptr);
        EXPECT_EQ(find(t, "<<<<<"), nullptr);
        EXPECT_EQ(find(t, ">>>>>"), nullptr);
        // The week's key from the window must not appear on the page; it is shown only through the
        // heading checked above.
        EXPECT_EQ(find(t, "תשפה:וירא"), nullptr);
        // Black rules.
        for (const DrawItem& it : t.items())
            if (it.kind == DrawItem::Kind::Line) {
                EXPECT_EQ(it.color, kBlack);
            }
    }
}

TEST_F(HonoursSold, RolesOnlyStandOneAndTwoRowsBelow) {
    role(1, "גלילה", "שמעון");
    role(2, "פתיחה", "");
    // A role with neither name nor buyer stands among the rows, and the two named ones must still
    // keep their places.
    role(3, "", "");
    auto rep = window(kHonoursSoldKey, "תשפה:וירא");
    RecordingTarget t;
    rep->הפעל_דוח(t, 1);
    const DrawItem* first = find(t, "עליות וכיבודים");
    const DrawItem* second = find(t, "תפקידים נוספים");
    const DrawItem* galila = find(t, "גלילה");
    const DrawItem* opening = find(t, "פתיחה");
    ASSERT_TRUE(first && second && galila && opening);
    // Without honours the two section titles stand one row apart, so their distance serves as the
    // row height. With rh = 300, the first role must be 600 below the second title and the next
    // one 900 below it.
    const double rh = second->y - first->y;
    EXPECT_GT(rh, 0);
    EXPECT_NEAR(galila->y - second->y, 2 * rh, 0.01);
    EXPECT_NEAR(opening->y - galila->y, rh, 0.01);
    EXPECT_NE(find(t, "שמעון"), nullptr);
}

TEST_F(HonoursSold, NothingThatWeekDrawsNothing) {
    auto rep = window(kHonoursSoldKey, "תשפה:נח");
    // 3 is a marker that must survive, showing that a week without rows does not touch the page
    // count.
    rep->מספר_הדפים->setText("3");
    RecordingTarget t;
    EXPECT_EQ(דוח_מכירות(*rep, t, 1), 0);
    EXPECT_TRUE(t.items().isEmpty());
    EXPECT_EQ(rep->מספר_הדפים->text(), "3");
}

TEST_F(HonoursSold, AWeekLongerThanAPageContinues) {
    // A single transaction for the 70 inserts avoids a commit for each.
    exec("BEGIN");
    for (int i = 1; i <= 30; ++i)
        sold(i, 1 + i % 2, QString("כיבוד %1").arg(i), i);
    for (int i = 1; i <= 40; ++i)
        role(i, QString("תפקיד %1").arg(i), "");
    exec("COMMIT");
    auto rep = window(kHonoursSoldKey, "תשפה:וירא");
    RecordingTarget t1;
    rep->הפעל_דוח(t1, 1);
    // The first run is there for the page count, which is known only once the report has been
    // drawn; the loop then draws each page afresh.
    const int pages = rep->מספר_הדפים->text().toInt();
    ASSERT_GE(pages, 2);
    // The bottom margin is a seventeenth of the page height. The window is at 100 %, so no zoom
    // factor is needed here.
    const double H = rep->Printer().ScaleHeight(), my = H / 17;
    QStringList seen;
    for (int p = 1; p <= pages; ++p) {
        RecordingTarget t;
        rep->הפעל_דוח(t, p);
        for (const DrawItem& it : t.texts()) {
            // The space at the end of each prefix matters: it keeps the section title "תפקידים
            // נוספים" from being counted as a role.
            if (!it.text.startsWith("כיבוד ") && !it.text.startsWith("תפקיד ")) continue;
            seen << it.text;
            // The whole height of the row must end above the bottom margin, with one unit allowed
            // for rounding.
            EXPECT_LE(it.y + it.height, H - my + 1) << it.text.toStdString() << " page " << p;
        }
        // Every page opens with the title of the section it continues.
        if (p > 1) {
            const bool title = find(t, "עליות וכיבודים") || find(t, "תפקידים נוספים");
            EXPECT_TRUE(title) << p;
        }
    }
    // 30 honours and 40 roles make 70. The count and the distinct count are both needed: one row
    // lost and another drawn twice would still give 70 in all, but only 69 different ones.
    EXPECT_EQ(seen.size(), 70);
    EXPECT_EQ(QSet<QString>(seen.begin(), seen.end()).size(), 70);
    // The first and last texts show that the honours come before the roles across the page breaks.
    EXPECT_EQ(seen.first(), "כיבוד 1");
    EXPECT_EQ(seen.last(), "תפקיד 40");
}

TEST_F(HonoursSold, TheLogoFromTheSettings) {
    setSetting("לוגו", testsupport::PlainPng({40, 40}, Qt::red));
    sold(1, 1, "כהן", 0);
    // Zoomed to 200 % on purpose: a logo that followed the zoom would be 1710 wide instead of 855.
    auto rep = window(kHonoursSoldKey, "תשפה:וירא", "200");
    RecordingTarget t;
    rep->הפעל_דוח(t, 1);
    int pictures = 0;
    for (const DrawItem& it : t.items())
        if (it.kind == DrawItem::Kind::Picture) {
            ++pictures;
            EXPECT_EQ(it.x, 0);
            EXPECT_EQ(it.width, 855); // not scaled by the zoom
        }
    // Without this count the test would pass when no logo is drawn, as the checks inside the loop
    // would not run.
    EXPECT_EQ(pictures, 1);
}

// At every zoom the logo stays in the corner, clear of the date line that
// ends at the far margin (its first digit on a right-to-left page).
TEST_F(HonoursSold, TheLogoLeavesTheDateLineClear) {
    setSetting("לוגו", testsupport::PlainPng({40, 40}, Qt::red));
    sold(1, 1, "כהן", 0);
    for (const char* zoom : {"100", "50", "200"}) {
        auto rep = window(kHonoursSoldKey, "תשפה:וירא", zoom);
        RecordingTarget t;
        rep->הפעל_דוח(t, 1);
        // The expected text comes from the same function as the page's date line, so the test does
        // not depend on how the date is written.
        const QString dateLine = tovel::reports::ListPage::dateLine();
        const DrawItem* date = find(t, dateLine);
        ASSERT_NE(date, nullptr) << zoom;
        int pictures = 0;
        for (const DrawItem& it : t.items())
            if (it.kind == DrawItem::Kind::Picture) {
                ++pictures;
                // An empty picture would pass the overlap check anywhere, so it is ruled out
                // first.
                EXPECT_GT(it.width, 0) << zoom;
                // Either is enough: the logo ends at or before the left edge of the date, or at or
                // above its top.
                const bool beside = it.x + it.width <= date->left || it.y + it.height <= date->y;
                EXPECT_TRUE(beside)
                    << zoom << ": logo to " << it.x + it.width << ", date from " << date->left;
            }
        EXPECT_EQ(pictures, 1) << zoom;
    }
}

TEST_F(HonoursSold, BothReportsPrintToPdf) {
    REQUIRE_TOOL(testsupport::HaveProgram("pdftotext"), "pdftotext (Debian package poppler-utils)");
    // Measured while the honours are still empty, then one row more than a page is added, so the
    // list must come to two pages.
    const int r = rowsPerPage();
    honours(r + 1);
    const QString list = folder_.path() + "/honours.pdf";
    EXPECT_EQ(print(kHonoursReportKey, "דוח עליות סינון לפי כולם", list), 2);
    EXPECT_EQ(PdfPages(list), 2);
    const QString text = Bare(PdfText(list));
    // Bare leaves the text without spaces, so words of several parts are written joined here, such
    // as "כהןמשה".
    for (const char* word : {"מס'חבר", "פרשה", "וירא", "שלישי", "כהןמשה", "טובלון"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word;
    // The IDs 1000 and 70 stay clear of the honours numbered from 1 and of pledge 40, which
    // honours() has already stored.
    sold(1000, 3, "מפטיר", 7, 70, 250);
    role(1, "גלילה", "שמעון");
    const QString week = folder_.path() + "/sold.pdf";
    // The honours added for the list belong to this same week, so together with the honour and the
    // role above they carry the sold report onto a second page.
    EXPECT_EQ(print(kHonoursSoldKey, "תשפה:וירא", week), 2);
    EXPECT_EQ(PdfPages(week), 2);
    const QString soldText = Bare(PdfText(week));
    for (const char* word : {"עליותוכיבודים", "תפקידיםנוספים", "גלילה", "שמעון", "מפטיר"})
        EXPECT_TRUE(soldText.contains(QString::fromUtf8(word))) << word;
    // Kept for a person to look at when TOVEL_SHOT_DIR names a folder.
    const QString shots = qEnvironmentVariable("TOVEL_SHOT_DIR");
    // The PDFs are copied out of the test's own folder. QFile::copy does not replace an existing
    // file, so PDFs kept from an earlier run stay as they were.
    if (!shots.isEmpty()) {
        QFile::copy(list, shots + "/honours.pdf");
        QFile::copy(week, shots + "/sold.pdf");
    }
}

} // namespace
