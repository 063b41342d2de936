// The candidates report on the recording target and printed to PDF: the
// column table and its widths, the reasons and the marks, row numbers
// across pages, the Shabbat Mevarchim line of the weeks hebcal names, and
// the English page.
#include "honoursfixture.h"

#include "calendar/luh.h"
#include "common/hebdate.h"
#include "db/settings.h"
#include "honours/annualreports.h"
#include "honours/olim.h"
#include "honours/personalevents.h"
#include "honours/reolim.h"
#include "reports/engine/listpage.h"
#include "reports/engine/printers.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"
#include "reports/engine/wholetext.h"
#include "support/hebcal.h"
#include "support/pdftext.h"
#include "support/tools.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <memory>

using namespace tovel;
using namespace tovel::honours;
using namespace tovel::reports;
using testsupport::Bare;
using testsupport::PdfInfo;
using testsupport::PdfText;

namespace {

// One candidate row: member, event, missed weeks, reader, weeks since the
// last aliyah, weeks to the next event.
struct Candidate {
    int id;
    // QVariant lets a cell be a number, NULL (written as {}) or unexpected text.
    // ReasonsMarksAndWeeks uses all three, such as "x" in the missed weeks, which SQLite stores as
    // text even in an INTEGER column.
    QVariant event, missed, reader, aliyah, future;
};

// Each test writes the rows with table(), draws a page with run() and compares the recorded items
// with the geometry that frame() works out. Rows, flags and member records live in the database,
// so they stay as they are from one run to the next until a test changes them.
class OlimReport : public ReportWindowFixture {
protected:
    // TBtmp in the candidates layout with the rows, for the portion and year.
    void table(const QVector<Candidate>& rows, const QString& portion = "שמות",
               const QString& year = "תשפה") {
        // Tests call table() several times on one connection, so the old table has to go before
        // CREATE can succeed.
        exec("DROP TABLE IF EXISTS temp.TBtmp");
        QStringList defs;
        // The types go by position in kOlimColumns: indexes 1 to 14 are TEXT, index 0 and those
        // from 15 up are INTEGER. A change in the order of that list changes the types here.
        for (int i = 0; i < kOlimColumns.size(); ++i)
            defs << "[" + kOlimColumns[i] + "]" + (i >= 1 && i <= 14 ? " TEXT" : " INTEGER");
        exec("CREATE TEMP TABLE TBtmp (" + defs.join(',') + ")");
        exec("BEGIN");
        for (const Candidate& c : rows)
            exec("INSERT INTO temp.TBtmp (מספר_חבר, שנה, פרשה, family, typ, status, woman, "
                 "av_woman, אב, אם, ארוע, לא_עלה, קורא, עלה, עתידי) VALUES "
                 "(?, ?, ?, ?, 'כהן', 'חבר', 'שרה ', 'אבי ', 'יעקב ', 'רחל ', ?, ?, ?, ?, ?)",
                 {c.id, year, portion, QString("משפחה%1 פרטי ").arg(c.id), c.event, c.missed,
                  c.reader, c.aliyah, c.future});
        exec("COMMIT");
    }
    // IDs run from 1 to n and must match the ids given to table(). The family name is padded to
    // three digits, so member 1 is "משפחה001", while table() writes "משפחה1 פרטי " for the same
    // id. The difference shows which source a drawn name came from.
    void members(int n) {
        exec("BEGIN");
        for (int i = 1; i <= n; ++i)
            addMember({{"ID", i},
                       {"family", QString("משפחה%1").arg(i, 3, 10, QChar('0'))},
                       {"privt", "יוסף"},
                       {"privt1", "חיים"}});
        exec("COMMIT");
    }
    // The report key is set before the run because the window serves more than one report. Each
    // call draws one page onto a fresh target, so items of earlier runs do not mix in.
    RecordingTarget run(int page, const QString& zoom = "100") {
        rep_->שם_דוח->setText(kOlimKey);
        rep_->zoom->setEditText(zoom);
        RecordingTarget t;
        rep_->הפעל_דוח(t, page);
        return t;
    }
    // Takes its measures from the window, so it is called after run() has set the report and zoom.
    // The record count and margin divisor have to agree with the drawn page, or the expected
    // positions shift.
    ListPage frame(int records) {
        ListPageOptions o = HonoursPageOptions();
        o.marginDivisor = 15;
        return ListPage(*rep_, records, o);
    }
    // Matches the whole text, so "1" does not find "11". Returns null when nothing matches, which
    // the tests use to show that a text is absent.
    static const DrawItem* find(const RecordingTarget& t, const QString& text) {
        for (const DrawItem& it : t.items())
            if (it.kind == DrawItem::Text && it.text == text) return &it;
        return nullptr;
    }
    // Only bold text at exactly this height counts, in the order it was recorded, so the result
    // also checks the order of the columns.
    static QStringList captions(const RecordingTarget& t, double y) {
        QStringList out;
        for (const DrawItem& it : t.texts())
            if (std::abs(it.y - y) < 1e-6 && it.bold) out << it.text;
        return out;
    }
    void flags(const QVariant& text) { SetSetting(DbMain(), "שדות_דוח_מעומדים", text); }
};

// Three records are enough here: the subject is the heads, and each set of flags is drawn at three
// zooms.
TEST_F(OlimReport, TheColumnTableFillsTheWidthBetweenTheMargins) {
    members(3);
    table({{1, "בר מצווה", {}, 1, 2, 0}, {2, {}, 2, 0, 0, 0}, {3, {}, {}, 0, 3, 1}});
    // The first ten flag digits stand for the first ten columns in the order of the full case.
    // Family, first name and reason (digits 4, 5 and 10) appear even when they are 0, and the
    // three narrow columns have no digit in these cases. So "0110000010..." adds digits 2, 3 and 9
    // to the basic six, and the widths 700, 700 and 1300 to the basic 4450, giving 7150.
    struct Case {
        QVariant flags;
        QStringList captions;
        double sum;
        // Narrow columns ("ק", "עלה", "יעלה") too narrow for their heads at
        // the legible size, widened at the cost of the wide ones.
        bool widened = false;
    } cases[] = {
        // A fresh file's empty text, and the least the window writes.
        {QVariant(), {"משפחה", "פרטי", "סיבה", "ק", "עלה", "יעלה"}, 4450},
        {"0001100001000000000000000", {"משפחה", "פרטי", "סיבה", "ק", "עלה", "יעלה"}, 4450},
        {"0000000000000000000000000", {"משפחה", "פרטי", "סיבה", "ק", "עלה", "יעלה"}, 4450},
        {"1111111111000000000000000",
         {"חבר", "סטטוס", "עליה", "משפחה", "פרטי", "שם אב", "שם אם", "רעיה", "אב רעיה", "סיבה", "ק",
          "עלה", "יעלה"},
         11700,
         true},
        {"0110000010000000000000000",
         {"סטטוס", "עליה", "משפחה", "פרטי", "אב רעיה", "סיבה", "ק", "עלה", "יעלה"},
         700 + 700 + 900 + 1450 + 1300 + 1350 + 750,
         true},
    };
    for (const Case& c : cases) {
        flags(c.flags);
        for (const QString zoom : {"100", "50", "200"}) {
            RecordingTarget t = run(1, zoom);
            const ListPage lp = frame(3);
            const QString label = c.flags.toString() + " at " + zoom;
            // The captions stand one row above the head rule, higher where
            // their letters' feet would reach its pen.
            const QStringList got = captions(t, lp.headTop());
            EXPECT_EQ(got, c.captions) << label.toStdString();
            // Each caption starts where the one before ends; the last ends at
            // the far margin.
            const QVector<OlimColumn> table = OlimColumns(c.flags);
            double sum = 0;
            for (const OlimColumn& col : table)
                sum += col.base;
            EXPECT_DOUBLE_EQ(sum, c.sum);
            // x follows the start each column would have if the usable width were shared by base
            // width. In the basic table a base of 900 takes 900/4450 of it, about a fifth.
            double x = lp.mx();
            const DrawItem* before = nullptr;
            for (const OlimColumn& col : table) {
                const DrawItem* cap = nullptr;
                for (const DrawItem& it : t.texts())
                    if (it.text == col.caption && it.bold) cap = &it;
                ASSERT_NE(cap, nullptr) << col.caption.toStdString();
                const double z = lp.zoom();
                // Without widening the starts must match the plain shares exactly. With widening
                // the shares move, so only the order and the gap are checked: 100 twips at 100 %,
                // 200 at 200 %.
                if (!c.widened) {
                    EXPECT_NEAR(cap->x, x, 1e-6)
                        << col.caption.toStdString() << " " << label.toStdString();
                } else if (before) {
                    // Each head starts past the one before and its two
                    // separator gaps, and prints at the legible size at least.
                    EXPECT_GE(cap->x, before->x + before->width + 100 * z - 1e-6)
                        << col.caption.toStdString() << " " << label.toStdString();
                } else {
                    EXPECT_NEAR(cap->x, x, 1e-6) << label.toStdString();
                }
                EXPECT_GE(cap->fontSize, tovel::reports::kLegibleSize * z - 1e-6)
                    << col.caption.toStdString() << " " << label.toStdString();
                before = cap;
                x += col.base * lp.usableWidth() / c.sum;
            }
            // The shares add up to the whole usable width, so x must now stand at the far margin.
            // This checks the frame's own arithmetic; the drawn heads are checked by the next
            // expectation.
            EXPECT_NEAR(x, lp.W() - lp.mx(), 1e-6) << label.toStdString();
            // The last head ends inside the far margin.
            EXPECT_LE(before->x + before->width, lp.W() - lp.mx() + 1e-6) << label.toStdString();
        }
    }
}

TEST_F(OlimReport, ReasonsMarksAndWeeks) {
    members(7);
    flags(QVariant());
    // The rows cover the order of choice for the reason: an event that is not blank wins, then
    // missed weeks above 0, then the queue. Row 5 has a blank event and no missed weeks, so it
    // falls through to the queue, as do 0, NULL and "x" in rows 3, 4 and 7. Week counts of 0, -1
    // and NULL print nothing.
    table({
        {1, "בר מצווה", {}, 1, 3, 0},
        {2, {}, 2, 0, 0, 2},
        {3, {}, 0, 0, -1, 0},
        {4, {}, {}, {}, {}, {}},
        {5, "   ", {}, 0, 0, 4},
        {6, "חיוב אב", {}, 0, 4, 0},
        {7, {}, "x", 0, 0, 0},
    });
    EXPECT_EQ(OlimReason("   ", 3), "הפסיד עליה");
    EXPECT_EQ(OlimReason(QVariant(), QVariant()), "מועמד מהתור");
    RecordingTarget t = run(1);
    const ListPage lp = frame(7);
    // The cells of each row, by their tops.
    auto row = [&](int j) {
        QStringList cells;
        // Row numbers share the height of their row but are drawn at size 7, so the 7.5 limit
        // leaves them out. This holds at 100 % only, since the size grows with the zoom.
        for (const DrawItem& it : t.texts())
            if (std::abs(it.y - lp.rowY(j)) < 1e-6 && it.fontSize > 7.5) cells << it.text;
        return cells;
    };
    EXPECT_EQ(row(1), (QStringList{"משפחה001 ", "יוסף חיים ", "בר מצווה", "*", "3"}));
    EXPECT_EQ(row(2), (QStringList{"משפחה002 ", "יוסף חיים ", "הפסיד עליה", "2"}));
    EXPECT_EQ(row(3), (QStringList{"משפחה003 ", "יוסף חיים ", "מועמד מהתור"}));
    EXPECT_EQ(row(4), (QStringList{"משפחה004 ", "יוסף חיים ", "מועמד מהתור"}));
    EXPECT_EQ(row(5), (QStringList{"משפחה005 ", "יוסף חיים ", "מועמד מהתור", "4"}));
    EXPECT_EQ(row(6), (QStringList{"משפחה006 ", "יוסף חיים ", "חיוב אב", "4"}));
    EXPECT_EQ(row(7), (QStringList{"משפחה007 ", "יוסף חיים ", "מועמד מהתור"}));
    // The "עלה" and "יעלה" cells stand in their own columns.
    const QVector<OlimColumn> table = OlimColumns(QVariant());
    // The cell lists above cannot tell which column a lone "2" or "3" stands in, so the starts are
    // worked out again from the base widths and compared.
    double x = lp.mx();
    std::map<QString, double> start;
    for (const OlimColumn& c : table) {
        start[c.caption] = x;
        x += c.base * lp.usableWidth() / 4450;
    }
    for (const DrawItem& it : t.texts()) {
        if (it.fontSize < 7.5) continue; // the row numbers
        if (std::abs(it.y - lp.rowY(1)) < 1e-6 && it.text == "3") {
            EXPECT_NEAR(it.x, start["עלה"], 1e-6);
        }
        if (std::abs(it.y - lp.rowY(2)) < 1e-6 && it.text == "2") {
            EXPECT_NEAR(it.x, start["יעלה"], 1e-6);
        }
    }
    // A deceased member carries his mark; one no longer there has no names.
    exec("UPDATE TBmitpall SET status = 'נפטר' WHERE ID = 2");
    exec("DELETE FROM TBmitpall WHERE ID = 3");
    // The temp table was not rebuilt and still says 'חבר' for member 2, so the mark and the
    // missing names show that the report reads the member records when it draws.
    RecordingTarget again = run(1);
    EXPECT_TRUE(find(again, "יוסף חיים ז\"ל"));
    QStringList third;
    for (const DrawItem& it : again.texts())
        if (std::abs(it.y - lp.rowY(3)) < 1e-6 && it.fontSize > 7.5) third << it.text;
    EXPECT_EQ(third, (QStringList{" ", "מועמד מהתור"})); // no names, one blank
    // The subtitle: the title, the portion and the year.
    EXPECT_EQ(rep_->תיאור_דוח->text(), kOlimTitle);
    const DrawItem* sub = find(t, kOlimTitle + "  שמות  תשפה");
    ASSERT_TRUE(sub);
    EXPECT_DOUBLE_EQ(sub->fontSize, 12);
    EXPECT_TRUE(sub->bold);
    EXPECT_DOUBLE_EQ(sub->y, 300);
}

TEST_F(OlimReport, RowNumbersRunOnAcrossPages) {
    members(1);
    table({{1, {}, {}, 0, 0, 0}});
    run(1); // the page and print properties of the report
    // The row count of a page is taken from the frame, so the test fits whatever paper and row
    // height the report uses.
    const int R = frame(1).rowsPerPage();
    ASSERT_GT(R, 10);
    QVector<Candidate> rows;
    // The loop includes R, which makes R + 1 rows: one full page and a single row on the second.
    // They all carry member 1, so repeated members must keep separate rows.
    for (int i = 0; i <= R; ++i)
        rows.push_back({1, {}, {}, 0, 0, 0});
    table(rows);
    RecordingTarget first = run(1);
    EXPECT_EQ(rep_->מספר_הדפים->text(), QString::number(2));
    EXPECT_TRUE(find(first, QString::number(R)));
    EXPECT_TRUE(find(first, ">>>>>"));
    RecordingTarget second = run(2);
    const ListPage lp = frame(R + 1);
    const DrawItem* n = find(second, QString::number(R + 1));
    ASSERT_TRUE(n);
    EXPECT_DOUBLE_EQ(n->fontSize, 7);
    EXPECT_DOUBLE_EQ(n->x, 0);
    EXPECT_DOUBLE_EQ(n->y, lp.rowY(1));
    // The match is on the whole text and R + 1 has at least two digits, so a "1" here could only
    // mean that the numbering began again.
    EXPECT_FALSE(find(second, "1"));
    EXPECT_TRUE(find(second, "<<<<<"));
    EXPECT_EQ(rep_->cmdStatus->text(), "2");
    // At 200 % the number grows with the page.
    RecordingTarget large = run(2, "200");
    const DrawItem* big = find(large, QString::number(R + 1));
    ASSERT_TRUE(big);
    EXPECT_DOUBLE_EQ(big->fontSize, 14);
    // An empty table draws nothing.
    table({});
    RecordingTarget none = run(1);
    EXPECT_TRUE(none.texts().isEmpty());
}

TEST_F(OlimReport, ShabbatMevarchimOnTheWeeksHebcalNames) {
    REQUIRE_TOOL(hebcaltest::haveHebcal(), "hebcal (Debian package hebcal)");
    members(1);
    // hebcal serves as the independent source. Its lines start with an ISO date of ten characters
    // and a blank, so the text begins at character 11.
    const std::string out = hebcaltest::runCommand("hebcal -M -h -g -H 5785");
    std::map<QDate, std::string> molad; // Shabbat -> hebcal's molad line
    std::size_t pos = 0;
    while (pos < out.size()) {
        std::size_t end = out.find('\n', pos);
        if (end == std::string::npos) end = out.size();
        const std::string line = out.substr(pos, end - pos);
        if (line.size() > 11)
            molad[QDate::fromString(QString::fromStdString(line.substr(0, 10)), Qt::ISODate)] =
                line.substr(11);
        pos = end + 1;
    }
    // 5785 has twelve months and Tishrei is not blessed, which leaves eleven. Empty or unreadable
    // output stops here instead of leaving the loop with nothing to compare.
    ASSERT_GE(molad.size(), 11u);
    LUH luh;
    luh.פרשיות_השנה(5785);
    const std::vector<std::string>& readings = luh.פרשות_השנה();
    const QDate lastShabbat(2025, 9, 20); // before 1 Tishrei 5786: hebcal names none
    int weeks = 0, lines = 0;
    for (const std::string& reading : readings) {
        const auto d = luh.Date_prsha(reading, 5785);
        ASSERT_TRUE(d);
        // Qt numbers Sunday as 7. An ordinary portion is dated by the Sunday that opens its week,
        // so its Shabbat is six days later.
        const QDate sunday = QDate::fromString(QString::fromStdString(*d), "dd/MM/yyyy");
        if (sunday.dayOfWeek() != 7) continue; // festival readings
        const QDate shabbat = sunday.addDays(6);
        if (shabbat == lastShabbat) continue;
        // The year stays at the default תשפה, which is 5785, the year asked of hebcal and luh.
        table({{1, {}, {}, 0, 0, 0}}, QString::fromStdString(reading));
        RecordingTarget t = run(1);
        const DrawItem* line = nullptr;
        for (const DrawItem& it : t.texts())
            if (it.text.startsWith("שבת מברכים: ")) line = &it;
        const auto m = molad.find(shabbat);
        ++weeks;
        // The absence is checked as well, so a line drawn on a week without a blessing fails.
        if (m == molad.end()) {
            EXPECT_EQ(line, nullptr) << reading;
            continue;
        }
        ++lines;
        ASSERT_NE(line, nullptr) << reading;
        // The lead "שבת מברכים: " is 12 characters long, and what follows is the molad itself.
        EXPECT_EQ(line->text.mid(12).toStdString(), hebcaltest::moladFromHebcal(m->second, false))
            << reading;
        EXPECT_DOUBLE_EQ(line->fontSize, 10);
        EXPECT_FALSE(line->bold);
        EXPECT_NEAR(line->y, frame(1).my() - 2.3 * line->height, 1e-6);
    }
    EXPECT_GE(weeks, 45);
    // Ensures that each of hebcal's dates met a portion; a blessed week lost among the skipped
    // readings would otherwise go unnoticed.
    EXPECT_EQ(lines, int(molad.size()));
    // A portion the year does not read: no line, the head otherwise drawn.
    table({{1, {}, {}, 0, 0, 0}}, "ויקהל - פקודי", "תשפד");
    RecordingTarget t = run(1);
    for (const DrawItem& it : t.texts())
        EXPECT_FALSE(it.text.startsWith("שבת מברכים"));
    EXPECT_TRUE(find(t, kOlimTitle + "  ויקהל - פקודי  תשפד"));
}

TEST_F(OlimReport, TheEnglishPageRunsFromTheLeft) {
    members(2);
    flags("1111111111000000000000000");
    table({{1, {}, {}, 0, 0, 0}, {2, {}, {}, 0, 0, 0}});
    RecordingTarget he = run(1);
    // The same window and rows are drawn again, so the language is taken up at the next run.
    exec("UPDATE TBcontrol SET Language = 1 WHERE record = 1");
    RecordingTarget en = run(1);
    const ListPage lp = frame(2);
    auto separators = [](const RecordingTarget& t) {
        QVector<double> xs;
        // Column separators are the upright lines of pen width 1; other lines are left out.
        for (const DrawItem& it : t.itemsOf(DrawItem::Line))
            if (it.x == it.x2 && it.drawWidth == 1) xs << it.x;
        return xs;
    };
    const QVector<double> a = separators(he), b = separators(en);
    ASSERT_EQ(a.size(), 13);
    ASSERT_EQ(b.size(), 13);
    // The first column's separator is 50 twips before its start edge.
    EXPECT_NEAR(a[0], lp.W() - (lp.mx() - 50), 1e-6);
    EXPECT_NEAR(b[0], lp.mx() - 50, 1e-6);
    for (int i = 0; i < 13; ++i)
        EXPECT_NEAR(a[i], lp.W() - b[i], 1e-6);
    // The row numbers stand in the start margin: the right in Hebrew, the
    // left in English.
    const DrawItem* one = nullptr;
    for (const DrawItem& it : en.texts())
        if (it.text == "1" && it.fontSize == 7) one = &it;
    ASSERT_TRUE(one);
    EXPECT_DOUBLE_EQ(one->left, 0);
    for (const DrawItem& it : he.texts())
        if (it.text == "1" && it.fontSize == 7) {
            EXPECT_NEAR(it.left + it.width, lp.W(), 1e-6);
        }
}

TEST_F(OlimReport, TheSelectionPrintsToPdf) {
    members(3);
    // The portion gives member 1 his bar mitzvah and has to be stored before RebuildAllEvents,
    // which prepares the events for the selection.
    exec("UPDATE TBmitpall SET typ = 'כהן', parashat_br_mitzva = 'וארא' WHERE ID = 1");
    exec("UPDATE TBmitpall SET typ = 'כהן' WHERE ID IN (2, 3)");
    QString error;
    ASSERT_TRUE(RebuildAllEvents(DbMain(), &error)) << error.toStdString();
    OlimInputs in;
    in.year = "תשפה";
    in.portion = "וארא"; // the Shabbat that blesses Shevat
    in.kohanim = 2;
    // No table() call here: the report prints what this selection leaves, so it must succeed
    // first. Two places for three kohanim leave one for the bar mitzvah and one for the queue.
    ASSERT_EQ(SelectOlim(in).outcome, OlimRun::Ready);
    rep_->שם_דוח->setText(kOlimKey);
    // The page is drawn on the window first because this fills in the page count, which is then
    // copied as the last page to print.
    rep_->הפעל_דוח(rep_->הצג(), 1);
    rep_->מ_->setText("1");
    rep_->עד_->setText(rep_->מספר_הדפים->text());
    const QString pdf = folder_.file("olim.pdf");
    ProgramPrinter().setOutputFileName(pdf);
    rep_->הדפס_Click();
    // Both sides go through Bare before they are compared, so the match does not rest on the exact
    // form of the text taken from the PDF.
    const QString text = PdfText(pdf);
    for (const QString& s :
         {QString("דוח מועמדים לעליה לתורה  וארא  תשפה"), QString("שבת מברכים: מולד שבט"),
          QString("בית הכנסת אוהל משה"), QString("משפחה001"), QString("יוסף חיים"),
          QString("בר מצווה"), QString("מועמד מהתור"), QString("סיבה"), QString("יעלה"),
          QString("דף 1 מ 1 דפים")})
        EXPECT_TRUE(Bare(text).contains(Bare(s))) << s.toStdString();
    EXPECT_TRUE(PdfInfo(pdf).contains("595 x 842")); // portrait A4
    // Keeps a copy only when the variable is set. QFile::copy does not overwrite, so an olim.pdf
    // already there stays.
    const QString keep = qEnvironmentVariable("TOVEL_SCREENSHOT_DIR");
    if (!keep.isEmpty()) QFile::copy(pdf, keep + "/olim.pdf");
}

} // namespace
