// The letters report on the recording target, and printed to PDF.
#include "printfixture.h"

#include "db/lookups.h"
#include "db/membermarks.h"
#include "print/letterreport.h"
#include "print/letterstore.h"
#include "print/print.h"
#include "reports/engine/drawtarget.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/reportregistry.h"
#include "reports/engine/reportservices.h"
#include "support/longvalues.h"
#include "support/pagecheck.h"
#include "support/pdftext.h"
#include "support/pictures.h"
#include "support/press.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <memory>

using namespace tovel::print;
using tovel::reports::DrawItem;
using tovel::reports::RecordingTarget;
using tovel::reports::report;

namespace {

// Runs the letters report for chosen page numbers, checks where texts, rules and pictures land on
// a recording target, then prints the letters to PDF and reads the pages back. The fixture stores
// members, marks, one letter and the settings row; a test changes some of these and runs the
// report again on a fresh target. Expected positions are built from W() and H(), divided into 30
// columns and 17 rows, and from fixed character metrics. BodyLines, which splits the letter text,
// is also tested alone, without a database or window.
class LettersReport : public PrintFixture {
protected:
    // The base SetUp comes first because it opens the data files that the inserts and settings
    // below write to.
    void SetUp() override {
        PrintFixture::SetUp();
        entry = std::make_unique<tovel::reports::ScopedReport>(tovel::print::LettersEntry());
        tovel::reports::setSynTitleProvider([] { return tovel::SynTitle(); });
        rep = std::make_unique<report>();
        // The same text names the TBcontrol column that receives the stored layout at the end of
        // SetUp.
        rep->שם_דוח->setText(QStringLiteral("דוח_מכתבים"));
        // This text picks the letter: it has to equal the title stored in TBdoc, or the report has
        // no pages.
        rep->תיאור_דוח->setText(QStringLiteral("דמי חבר"));
        AddMember({{"ID", 1},
                   {"family", "לוי"},
                   {"privt", "שרה"},
                   {"address", "הגפן 3"},
                   {"city", "חיפה"},
                   {"mark", 1}});
        // Members 2 and 3 have no address or city, so their letters show what an empty address
        // line does.
        AddMember({{"ID", 2}, {"family", "כהן"}, {"privt", "דוד"}, {"mark", 1}});
        AddMember({{"ID", 3}, {"family", "מזרחי"}, {"privt", "יוסי"}, {"mark", 1}});
        // Member 4 is left out of the marks set below, so the report has three pages for four
        // members.
        AddMember({{"ID", 4}, {"family", "אבו"}, {"privt", "רון"}, {"mark", 0}});
        // The members chosen at this station for the letters.
        ASSERT_TRUE(tovel::SetMarks(DbMain(), {1, 2, 3}));
        Exec("INSERT INTO TBdoc (ID, \"כותרת\", \"מכתב\") VALUES (1, 'דמי חבר', ?)",
             {QStringLiteral("שורה ראשונה\r\nשורה שנייה\r\nשורה שלישית\r\nשורה רביעית")});
        // With 0 the report draws its own letterhead; with 1 it leaves that out and puts these
        // details in a footer.
        setSetting("tital_doc", 0);
        setSetting("שם_בית_כנסת", QStringLiteral("אהל משה"));
        setSetting("מדרש_כנסת", 0);
        setSetting("כתובת_בית_הכנסת", QStringLiteral("הרב קוק 7"));
        setSetting("מספר_עמותה", QStringLiteral("58-0001"));
        setSetting(QStringLiteral("דוח_מכתבים"),
                   QStringLiteral("0012          David0009000100000"));
    }
    // The window goes before the report entry, and both go before the base class closes the data
    // files.
    void TearDown() override {
        tovel::reports::setSynTitleProvider({});
        rep.reset();
        entry.reset();
        PrintFixture::TearDown();
    }
    // Page width at the window's present zoom, to match recorded positions. Tests take a thirtieth
    // of it as the horizontal unit.
    double W() { return rep->ZoomFactor() * rep->Printer().ScaleWidth(); }
    double H() { return rep->ZoomFactor() * rep->Printer().ScaleHeight(); }
    // Gives the first text item equal to the whole string, blanks included, or null if there is
    // none. A name printed with a leading blank must therefore be searched with that blank. Use
    // the pointer only while the target lives and nothing more is drawn on it.
    static const DrawItem* find(const RecordingTarget& t, const QString& text) {
        for (const DrawItem& it : t.items())
            if (it.kind == DrawItem::Text && it.text == text) return &it;
        return nullptr;
    }
    std::unique_ptr<tovel::reports::ScopedReport> entry;
    std::unique_ptr<report> rep;
};

TEST_F(LettersReport, ThreeMarkedMembersGiveThreePagesInNameOrder) {
    RecordingTarget t;
    // Page 2 is asked for before page 1, so a page can't depend on an earlier one having been
    // drawn. Sorted by family the IDs run 2, 1, 3, which makes this the letter of member 1, the
    // one with an address.
    rep->הפעל_דוח(t, 2);
    EXPECT_EQ(rep->מספר_הדפים->text(), "3");
    EXPECT_EQ(rep->cmdStatus->text(), "2");
    EXPECT_TRUE(rep->cmdnext->isEnabled());
    // כהן, לוי, מזרחי: page 2 is for the second.
    EXPECT_NE(find(t, QStringLiteral(" שרה לוי")), nullptr);
    EXPECT_NE(find(t, QStringLiteral(" הגפן 3")), nullptr);
    RecordingTarget first;
    rep->הפעל_דוח(first, 1);
    EXPECT_NE(find(first, QStringLiteral(" דוד כהן")), nullptr);
    // An empty address still takes its line: a single blank.
    EXPECT_NE(find(first, QStringLiteral(" ")), nullptr);
}

TEST_F(LettersReport, LetterheadAddressBlockAndBody) {
    RecordingTarget t;
    // Each character counts as 100 wide and 200 high, whatever fonts the machine has. Lines then
    // stand 1.2 heights apart, which is the 240 used below.
    t.setFixedMetrics(100, 200);
    rep->הפעל_דוח(t, 1);
    const double w = W(), h = H(), mx = w / 30, my = h / 17;
    const DrawItem* mark = find(t, QStringLiteral("בס\"ד   "));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->x, 10);
    EXPECT_EQ(mark->y, 10);
    EXPECT_EQ(mark->fontSize, 12);
    const DrawItem* title = find(t, QStringLiteral("בית כנסת אהל משה"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(title->fontSize, 16);
    // The mark has 7 characters, three of them trailing blanks: 7 * 100 * 1.2 = 840.
    EXPECT_NEAR(title->x, 7 * 100 * 1.2, 1e-6); // just left of the heading mark
    EXPECT_NE(find(t, QStringLiteral("מספר עמותה: 58-0001")), nullptr);
    // The address block from line 3 at the height of its own text.
    const DrawItem* to = find(t, QStringLiteral("לכבוד: "));
    ASSERT_NE(to, nullptr);
    EXPECT_NEAR(to->x, 2 * mx, 1e-6);
    EXPECT_NEAR(to->y, mx / 10 + 1.2 * my + 3 * 240, 1e-6);
    const DrawItem* subject = find(t, QStringLiteral("הנדון: דמי חבר"));
    ASSERT_NE(subject, nullptr);
    EXPECT_EQ(subject->fontSize, 16);
    EXPECT_NEAR(subject->x, 8 * mx, 1e-6);
    EXPECT_NEAR(subject->y, mx / 10 + 1.2 * my + 10 * 240, 1e-6);
    // Two rules in dark blue, 5 pixels wide.
    const QVector<DrawItem> rules = t.itemsOf(DrawItem::Line);
    ASSERT_EQ(rules.size(), 2);
    EXPECT_EQ(rules[0].color, tovel::reports::kNavy);
    EXPECT_EQ(rules[0].drawWidth, 5);
    EXPECT_NEAR(rules[1].y, h - my, 1e-6);
    // Three line breaks give four body lines, one line height apart.
    QVector<const DrawItem*> body;
    for (const char* s : {"שורה ראשונה", "שורה שנייה", "שורה שלישית", "שורה רביעית"})
        body << find(t, QString::fromUtf8(s));
    for (const DrawItem* b : body)
        ASSERT_NE(b, nullptr);
    // The body starts a number of plain text heights down, without the 1.2 spacing: 17 * 200 =
    // 3400 below the top offset. From there on its lines advance by 240, so the second is at 3640.
    EXPECT_NEAR(body[0]->y, mx / 10 + 1.2 * my + 200 * 17, 1e-6);
    for (int i = 1; i < 4; ++i)
        EXPECT_NEAR(body[i]->y - body[i - 1]->y, 240, 1e-6);
    EXPECT_NEAR(body[0]->x, 2 * mx, 1e-6);
    const DrawItem* credit = find(t, tovel::reports::CreditLine());
    ASSERT_NE(credit, nullptr);
    EXPECT_EQ(credit->fontSize, 10);
    // The letter fits its page, so no message may appear.
    EXPECT_TRUE(boxes_.isEmpty()) << prompts().join('|').toStdString();
}

TEST_F(LettersReport, StationeryWithoutLetterhead) {
    setSetting("tital_doc", 1);
    // The picture is 30 by 20, yet it is recorded with equal width and height: it is stretched to
    // a square.
    setSetting("לוגו", testsupport::PlainPng({30, 20}, Qt::red));
    RecordingTarget t;
    t.setFixedMetrics(100, 200);
    rep->הפעל_דוח(t, 1);
    const double w = W(), h = H(), mx = w / 30, my = h / 17;
    EXPECT_EQ(find(t, QStringLiteral("בס\"ד   ")), nullptr);
    EXPECT_EQ(find(t, QStringLiteral("בית כנסת אהל משה")), nullptr);
    EXPECT_TRUE(t.itemsOf(DrawItem::Line).isEmpty());
    const QVector<DrawItem> pictures = t.itemsOf(DrawItem::Picture);
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures[0].x, 0);
    EXPECT_EQ(pictures[0].width, kLogoTwips);
    EXPECT_EQ(pictures[0].height, kLogoTwips);
    const DrawItem* to = find(t, QStringLiteral("לכבוד: "));
    ASSERT_NE(to, nullptr);
    EXPECT_NEAR(to->y, mx / 10 + 1.2 * my + 10 * 240, 1e-6);
    // The footer is drawn as one text, so every separator counts in the search: 8 blanks between
    // the parts, but 2 between the two dates.
    const QString footer = QStringLiteral("בית כנסת אהל משה") + QString(8, ' ') +
                           QStringLiteral("הרב קוק 7") + QString(8, ' ') +
                           QStringLiteral("מספר עמותה: 58-0001") + QString(8, ' ') +
                           tovel::reports::HebDatToday() + "  " + tovel::reports::TodayDashed();
    const DrawItem* foot = find(t, footer);
    ASSERT_NE(foot, nullptr);
    EXPECT_EQ(foot->fontSize, 8);
    EXPECT_NEAR(foot->y, h - my + mx / 1.4, 1e-6);
    EXPECT_EQ(find(t, tovel::reports::CreditLine())->fontSize, 8);
    // The body in the report's own font.
    EXPECT_EQ(find(t, QStringLiteral("שורה ראשונה"))->fontName, "David");
    // The body moves down by 7 text heights against the letterhead form: 24 * 200 = 4800 instead
    // of 3400.
    EXPECT_NEAR(find(t, QStringLiteral("שורה ראשונה"))->y, mx / 10 + 1.2 * my + 200 * 24, 1e-6);
}

TEST_F(LettersReport, NothingMarkedOrNoLetterGivesNoPagesAndNoPrinting) {
    // The first pass has a letter but nobody marked; the second has all four members marked but a
    // title that matches no letter. Either lack alone must empty the report.
    for (int which = 0; which < 2; ++which) {
        if (which == 0)
            ASSERT_TRUE(tovel::SetMarks(DbMain(), {}));
        else {
            ASSERT_TRUE(tovel::SetMarks(DbMain(), {1, 2, 3, 4}));
            rep->תיאור_דוח->setText(QStringLiteral("אין מכתב כזה"));
        }
        // A leftover count is planted so that the 0 below can only come from the run itself.
        rep->מספר_הדפים->setText("5");
        RecordingTarget t;
        rep->הפעל_דוח(t, 1);
        EXPECT_EQ(rep->מספר_הדפים->text(), "0");
        EXPECT_FALSE(rep->הדפס_דף->isEnabled());
        EXPECT_TRUE(t.texts().isEmpty());
    }
}

TEST_F(LettersReport, LongLinesWrapAtBlanksAndAnOverflowIsTold) {
    RecordingTarget t;
    t.setFixedMetrics(100, 200);
    QStringList words;
    // 40 words of 4 letters with single blanks make 199 characters, 19900 wide at 100 each, with
    // no break but the final one.
    for (int i = 0; i < 40; ++i)
        words << QStringLiteral("מילה");
    Exec("UPDATE TBdoc SET \"מכתב\" = ?", {words.join(' ') + "\r\n"});
    rep->הפעל_דוח(t, 1);
    // The body keeps 2 columns free on each side, which leaves 26/30 of the width. Were W() 12000,
    // the limit would be 10400, or 104 characters: 21 words with their blanks.
    const double limit = W() - 4 * W() / 30;
    int bodyLines = 0;
    for (const DrawItem& it : t.texts())
        if (it.text.startsWith(QStringLiteral("מילה"))) {
            ++bodyLines;
            EXPECT_LE(it.width, limit);
            // The blank at which a line is broken belongs to neither line.
            EXPECT_FALSE(it.text.endsWith(' '));
        }
    EXPECT_GT(bodyLines, 1);
    EXPECT_TRUE(boxes_.isEmpty());
    // A letter longer than its page: one message, and still one page each.
    QStringList many;
    for (int i = 0; i < 80; ++i)
        many << QStringLiteral("שורה %1").arg(i);
    Exec("UPDATE TBdoc SET \"מכתב\" = ?", {many.join("\r\n")});
    // Both pages hold the same overlong letter, so a message given per page or per run would show
    // up as a second box.
    RecordingTarget a, b;
    rep->הפעל_דוח(a, 1);
    rep->הפעל_דוח(b, 2);
    // This stops the test before boxes_[0] is read from an empty list.
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].prompt.contains(QStringLiteral("ארוך מדף")));
    EXPECT_EQ(rep->מספר_הדפים->text(), "3");
    // Lines that don't fit are not drawn below the page; every recorded text starts within its
    // height.
    for (const DrawItem& it : a.texts())
        EXPECT_LE(it.y, H()) << it.text.toStdString();
}

TEST(LetterBody, BreaksGiveLinesAndAFinalBreakAnEmptyLine) {
    RecordingTarget t;
    t.setFixedMetrics(100, 200);
    // A width of 10000 holds 100 characters, so here only the breaks can split the text.
    EXPECT_EQ(BodyLines(t, "א\r\nב\r\nג\r\nד", 10000), (QStringList{"א", "ב", "ג", "ד"}));
    EXPECT_EQ(BodyLines(t, "א\r\n", 10000), (QStringList{"א", ""}));
    // A line feed or a carriage return alone, as a converted text holds
    // them, breaks the line as well: no line holds a break.
    EXPECT_EQ(BodyLines(t, "א\nב\rג\r\nד\n", 10000), (QStringList{"א", "ב", "ג", "ד", ""}));
    // Empty text gives one empty line, not an empty list.
    EXPECT_EQ(BodyLines(t, "", 10000), (QStringList{""}));
    // 9 characters of 100 twips a line: broken at the blank, a long word cut.
    EXPECT_EQ(BodyLines(t, "אבגד הוזחט יכלמנסעפצקרשת", 900),
              (QStringList{"אבגד", "הוזחט", "יכלמנסעפצ", "קרשת"}));
    // The same 10 characters now fit exactly: a line may be as wide as the limit.
    EXPECT_EQ(BodyLines(t, "אבגד הוזחט יכל", 1000), (QStringList{"אבגד הוזחט", "יכל"}));
}

TEST_F(LettersReport, ThreeLettersPrintedToPdf) {
    const QString pdf = folder_.file("letters.pdf");
    tovel::reports::ProgramPrinter().setOutputFileName(pdf);
    // Running on the preview first fills in the page count, which is then copied as the last page
    // to print.
    rep->הפעל_דוח(rep->הצג(), 1);
    rep->מ_->setText("1");
    rep->עד_->setText(rep->מספר_הדפים->text());
    ASSERT_TRUE(testsupport::Activate(rep.get()));
    testsupport::Press(rep->הדפס);
    EXPECT_EQ(testsupport::PdfPages(pdf), 3);
    // Letters of one word may come out spaced.
    QString all = testsupport::PdfText(pdf);
    // The pattern names its blanks one by one because \s would also remove the form feeds, which
    // the split below needs to tell the pages apart.
    all.remove(QRegularExpression(QStringLiteral("[ \\t\\r\\n]")));
    const QStringList pages = all.split('\f');
    // At least 3, since a form feed after the last page leaves an empty piece at the end.
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("כהן")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("לוי")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("מזרחי"))) << pages[2].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("שורהשנייה")));
}

// A letter to a member of the longest names and address, of a subject of
// fifty letters in one word, with and without the letterhead: every text
// keeps 5 mm from the paper's edge, the name and the subject print whole,
// smaller, or cut with the mark, and the page passes the page check.
TEST_F(LettersReport, TheLongestNamesAndSubjectStayOnThePaper) {
    using namespace testsupport;
    const QString title = QStringLiteral("ברכתשנהטובהומבורכתלכלחבריהקהילהובנימשפחותיהםהיקרים");
    ASSERT_EQ(title.size(), 50);
    Exec("UPDATE TBmitpall SET family = ?, privt = ?, address = ?, city = ? WHERE ID = 1",
         {kLongestFamily, kLongestPrivt, kLongestAddress, kLongestCity});
    Exec("UPDATE TBdoc SET \"כותרת\" = ?, \"מכתב\" = ?",
         {title, QStringLiteral("שנה טובה\nובריאות\nושמחה")});
    // The title was changed in TBdoc, so the window has to ask for the new one or there would be
    // no pages to check.
    rep->תיאור_דוח->setText(title);
    PageCheckOptions o;
    o.textMarginMm = 5;
    for (int letterhead : {0, 1}) {
        SCOPED_TRACE(letterhead ? "stationery" : "letterhead");
        setSetting("tital_doc", letterhead);
        // Only one of the three letters goes to the long-named member, so the flags gather over
        // all pages and are tested after the loop. This also makes the test independent of where
        // that name sorts.
        bool name = false, subject = false;
        for (int page = 1; page <= 3; ++page) {
            RecordingTarget t;
            t.setPrinter(true);
            rep->הפעל_דוח(t, page);
            QStringList faults = PageFaults(t, ProgramPaper(), o);
            faults << TextFaults(t, {kLongestPrivt, kLongestFamily, kLongestAddress, kLongestCity,
                                     QStringLiteral("הנדון: ") + title});
            // Faults are added as failures without stopping, so one run reports them for every
            // page and both forms.
            for (const QString& f : faults)
                ADD_FAILURE() << "page " << page << ": " << f.toStdString();
            for (const DrawItem& it : t.texts()) {
                // The first 20 characters are enough, because a text too long for its place may
                // have been cut at the end.
                name = name || it.text.contains(kLongestPrivt.left(20));
                subject = subject || it.text.contains(title.left(20));
            }
        }
        EXPECT_TRUE(name);
        EXPECT_TRUE(subject);
    }
}

} // namespace

namespace {

TEST_F(LettersReport, HalfZoomHalvesFontsPageAndLineSteps) {
    // The targets are returned by pointer so that both outlive their runs and the items found in
    // them can be compared.
    auto run = [&](const QString& zoom) {
        rep->zoom->setEditText(zoom);
        auto t = std::make_unique<RecordingTarget>();
        t->setFixedMetrics(100, 200);
        rep->הפעל_דוח(*t, 1);
        return t;
    };
    const auto full = run("100");
    const auto half = run("50");
    const DrawItem* a1 = find(*full, QStringLiteral("שורה ראשונה"));
    const DrawItem* a2 = find(*full, QStringLiteral("שורה שנייה"));
    const DrawItem* b1 = find(*half, QStringLiteral("שורה ראשונה"));
    const DrawItem* b2 = find(*half, QStringLiteral("שורה שנייה"));
    // All four lines must have been found before any of the pointers is read.
    ASSERT_TRUE(a1 && a2 && b1 && b2);
    EXPECT_DOUBLE_EQ(b1->fontSize, a1->fontSize / 2);
    // A step of 240 at full zoom has to come out as 120 at half. Checking the step as well as the
    // start catches a page that is scaled while its line height is not.
    EXPECT_NEAR(b2->y - b1->y, (a2->y - a1->y) / 2, 1e-6);
    EXPECT_NEAR(b1->y, a1->y / 2, 1e-6);
    EXPECT_NEAR(b1->x, a1->x / 2, 1e-6);
}

} // namespace
