// The label sheet report on the recording target, in twips.
#include "printfixture.h"

#include "print/labelsheet.h"
#include "reports/engine/drawtarget.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/reportregistry.h"
#include "reports/engine/reportservices.h"
#include "reports/engine/wholetext.h"
#include "support/longvalues.h"
#include "support/pagecheck.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <cmath>

using namespace tovel::print;
using tovel::reports::DrawItem;
using tovel::reports::RecordingTarget;
using tovel::reports::report;

namespace {

// Twips in a millimetre, 1440 / 25.4 rounded to one decimal. The expected places are compared to
// within 1e-6, which holds only while the report converts with this same rounded factor: a 70 mm
// label is 3969 twips here.
constexpr double kMm = 56.7;
// This is 4 mm, 4 x 56.7 twips. The preview sets its texts in by the whole of it; on a printer the
// first line stands half of it below the label's top.
constexpr double kM = 226.8; // the inner margin of a label at zoom 1

// Keeps one registered report and one report window for a test. A test changes settings and rows
// of TBtmp, then calls run with a target of its own and reads back what was drawn there and what
// the window's controls show.
class LabelSheet : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        // The same string names this entry, the setting with the font and the report chosen in the
        // window, so a change to one of them has to be made to all three.
        entry = std::make_unique<tovel::reports::ScopedReport>(
            tovel::reports::ReportEntry{QStringLiteral("דוח_מדבקות"), 1, {}, &דוח_מדבקות});
        // The text is read by position: four digits of font size, then the font's name padded with
        // blanks on the left to fifteen characters. 0012 and David give the 12 points that the
        // tests below look for, and a lost blank would shift all that follows.
        setSetting(QStringLiteral("דוח_מדבקות"),
                   QStringLiteral("0012          David0009000100000"));
        // The window comes after the entry and, in TearDown, goes before it, so the report stays
        // registered for as long as the window that runs it exists.
        rep = std::make_unique<report>();
        rep->שם_דוח->setText(QStringLiteral("דוח_מדבקות"));
        MakeTBtmp();
    }
    // Undoes SetUp in reverse order, with the base fixture last.
    void TearDown() override {
        rep.reset();
        entry.reset();
        PrintFixture::TearDown();
    }
    // Puts a running number into the family name, so that a name found on a sheet tells which row
    // it came from: with 24 labels to a page, number 25 has to be the first name on page 2.
    void rows(int n) {
        for (int i = 1; i <= n; ++i)
            AddTmpRow({{"ID", 1000 + i},
                       {"family", QStringLiteral("משפחה%1").arg(i)},
                       {"privt", QStringLiteral("פרטי")}});
    }
    // The order matters, since switching all lines off afterwards would take the family line away
    // too. The institution's line is not among these switches, so a label still yields two texts
    // in the preview: the name and that line.
    void onlyFamilyLine() {
        labelLinesOff();
        setSetting("מדבקה_משפחה", 1);
    }
    // Draws one page onto t and returns the number of pages the window shows afterwards. A text
    // that is no number comes back as 0. Tests pass a fresh target for each run, so that the items
    // they count belong to one page.
    int run(RecordingTarget& t, int page) {
        rep->הפעל_דוח(t, page);
        return rep->מספר_הדפים->text().toInt();
    }
    // Members are destroyed in the reverse of their declaration, so with the entry declared first
    // the window goes first even where TearDown has not reset them.
    std::unique_ptr<tovel::reports::ScopedReport> entry;
    std::unique_ptr<report> rep;
};

// Checks place, size and pen of the frames against the layout's own arithmetic, first without gaps
// between the labels and then with different gaps down and across, so that a swap of the two
// directions shows.
TEST_F(LabelSheet, LabelsStandOnTheGridOfTwoLayouts) {
    rows(24);
    struct Layout {
        double down, across, height, width, gapDown, gapAcross, top, left;
    };
    // The 24 rows fill the first layout exactly; the second has 4 x 2 = 8 places, so page 1 must
    // stop at eight frames. In the second layout the label in row 2, column 2 starts at 8 + 95 =
    // 103 mm and 12 + 63 = 75 mm, which is 5840.1 and 4252.5 twips.
    for (const Layout& g : {Layout{8, 3, 35, 70, 0, 0, 7, 0}, Layout{4, 2, 60, 90, 3, 5, 12, 8}}) {
        setSetting("תויות_לגובה", g.down);
        setSetting("תויות_לרוחב", g.across);
        setSetting("גובה_תווית", g.height);
        setSetting("רוחב_תווית", g.width);
        setSetting("רווח_על", g.gapDown);
        setSetting("רווח_צד", g.gapAcross);
        setSetting("שוליים_עליון", g.top);
        setSetting("שוליים_שמאל", g.left);
        RecordingTarget t;
        run(t, 1);
        const QVector<DrawItem> frames = t.itemsOf(DrawItem::Box);
        ASSERT_EQ(frames.size(), int(g.down * g.across));
        // The frames are taken in the order they were drawn, row by row and within a row from the
        // left, so i runs on across the rows and is not reset.
        int i = 0;
        for (int r = 1; r <= g.down; ++r) {
            for (int c = 1; c <= g.across; ++c, ++i) {
                const double x = kMm * (g.left + (c - 1) * (g.width + g.gapAcross));
                const double y = kMm * (g.top + (r - 1) * (g.height + g.gapDown));
                EXPECT_NEAR(frames[i].x, x, 1e-6) << r << "," << c;
                EXPECT_NEAR(frames[i].y, y, 1e-6) << r << "," << c;
                EXPECT_NEAR(frames[i].x2, x + kMm * g.width, 1e-6);
                EXPECT_NEAR(frames[i].y2, y + kMm * g.height, 1e-6);
                EXPECT_EQ(frames[i].drawStyle, tovel::reports::kDot);
                EXPECT_EQ(frames[i].drawWidth, 1);
            }
        }
    }
}

// Goes through the four pairings of preview or printer with right-aligned or centred text, because
// the two targets place the same line differently.
TEST_F(LabelSheet, PreviewAndPrinterTextOffsets) {
    rows(1);
    onlyFamilyLine();
    setSetting("lin", 1);
    for (bool printer : {false, true}) {
        for (bool centred : {false, true}) {
            setSetting("מדבקה_מירכוז", centred ? 1 : 0);
            RecordingTarget t;
            t.setPrinter(printer);
            // With fixed metrics the text sizes do not hang on the fonts installed. The second
            // number is the line height at 10 points and grows with the size, so a 12 point line
            // is 240 twips high.
            t.setFixedMetrics(100, 200);
            run(t, 1);
            const QVector<DrawItem> texts = t.texts();
            ASSERT_EQ(texts.size(), 2); // the family line and the institution's line
            const DrawItem& name = texts[0];
            EXPECT_EQ(name.text, QStringLiteral("משפחה1"));
            EXPECT_TRUE(name.rightToLeft);
            // No layout is set in this test, so these are the measures of the default one: the
            // first label starts at the paper's left edge, 7 mm down, and is 70 mm wide.
            const double x = 0, y = 7 * kMm, w = 70 * kMm;
            const double rightEnd = name.left + name.width;
            // In the preview a right-aligned name ends at 3969 - 226.8 = 3742.2 twips, on a
            // printer at 3969. The centre of a centred one is 1984.5 in the preview and 2211.3 on
            // a printer, one inner margin further right.
            if (centred)
                EXPECT_NEAR(name.left + name.width / 2, x + w / 2 + (printer ? kM : 0), 1e-6);
            else
                EXPECT_NEAR(rightEnd, printer ? x + w : x + w - kM, 1e-6);
            // The label's top is at 396.9 twips, so the name starts at 623.7 in the preview and at
            // 510.3 on a printer.
            EXPECT_NEAR(name.y, y + (printer ? kM / 2 : kM), 1e-6) << printer;
            EXPECT_EQ(name.fontSize, 12);
            // The institution's line: David 7 pt, centred, on the top edge.
            const DrawItem& top = texts[1];
            EXPECT_EQ(top.fontName, "David");
            EXPECT_EQ(top.fontSize, 7);
            EXPECT_FALSE(top.bold);
            EXPECT_EQ(top.text, tovel::reports::SynTitle() + " - " + tovel::reports::CreditLine());
            EXPECT_NEAR(top.y, y, 1e-6);
            EXPECT_NEAR(top.left + top.width / 2, x + w / 2 + (printer ? kM : 0), 1e-6);
        }
    }
}

// On labels 47 mm wide the institution's line with the credit text, wider
// than such a label at 7 points, prints at 7 points, the legible size, cut
// with the mark: on paper it stays on its own label, clear of the next
// label's texts, and it still begins with the institution's name.
TEST_F(LabelSheet, TheInstitutionsLineKeepsWithinANarrowLabel) {
    tovel::reports::setSynTitleProvider([] { return QStringLiteral("בית הכנסת אוהל משה"); });
    tovel::reports::setCreditLine(QStringLiteral("טובלון - www.tovelon.co.il"));
    rows(8);
    // Four labels of 47 mm from 11 mm end at 199 mm, inside paper 210 mm wide, so a line that
    // leaves its label is the report's doing and not the layout's. The eight rows fill the top two
    // rows of labels.
    for (const auto& [field, value] :
         std::initializer_list<std::pair<const char*, double>>{{"תויות_לגובה", 8},
                                                               {"תויות_לרוחב", 4},
                                                               {"גובה_תווית", 35},
                                                               {"רוחב_תווית", 47},
                                                               {"רווח_על", 0},
                                                               {"רווח_צד", 0},
                                                               {"שוליים_עליון", 7},
                                                               {"שוליים_שמאל", 11}})
        setSetting(QString::fromUtf8(field), value);
    RecordingTarget t;
    t.setPrinter(true);
    ASSERT_EQ(run(t, 1), 1);
    // The labels of the top two rows, four across from 11 mm.
    int lines = 0;
    for (const DrawItem& it : t.texts()) {
        // Sizes below 7 are let through on purpose: a line that was shrunk to fit then fails the
        // size check below instead of being passed over.
        if (it.fontSize > 7) continue;
        ++lines;
        // The name's start, cut with the mark where the credit line leaves
        // it too little room (TextFaults below).
        EXPECT_TRUE(it.text.startsWith(QStringLiteral("בית הכנ"))) << it.text.toStdString();
        EXPECT_NEAR(it.fontSize, 7, 0.01) << it.text.toStdString();
        // The middle of the line picks the column, so a line that runs over an edge is still
        // measured against its own label. A middle at 81.5 mm gives int(70.5) = 70 and 70 / 47 =
        // 1, the label from 58 to 105 mm.
        const int column = int((it.left + it.width / 2) / kMm - 11) / 47;
        ASSERT_GE(column, 0);
        ASSERT_LT(column, 4);
        EXPECT_GE(it.left, (11 + column * 47) * kMm) << it.text.toStdString();
        EXPECT_LE(it.left + it.width, (11 + (column + 1) * 47) * kMm) << it.text.toStdString();
    }
    // One line for each of the eight labels. Without this count the loop would also pass on a
    // sheet where no such line was drawn.
    EXPECT_EQ(lines, 8);
    const QStringList cuts = testsupport::TextFaults(
        t, {QStringLiteral("בית הכנסת אוהל משה"), QStringLiteral("טובלון - www.tovelon.co.il")});
    EXPECT_TRUE(cuts.isEmpty()) << cuts.join('\n').toStdString();
    // The sheet is laid out from the paper's edge.
    const QStringList faults =
        testsupport::PageFaults(t, testsupport::PaperPlace{0, 0, 210 * kMm, 297 * kMm});
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    tovel::reports::setSynTitleProvider({});
    tovel::reports::setCreditLine(QStringLiteral("טובלון"));
}

// A mailing label with the longest names and address a member holds: an
// address too wide for the label goes on onto the next line, so that the
// flat number arrives; what finds no line to spare prints smaller, and is
// cut only with a mark. Nothing runs over the label's edge or another line.
TEST_F(LabelSheet, LongAddressGoesOnToTheNextLineWithItsFlatNumber) {
    using namespace testsupport;
    // Three labels of 66 mm from 6 mm end at 204 mm, and eight of 37 mm at 296 mm, so the whole
    // grid lies on A4 paper. One row is printed at a time, and it takes the first label.
    for (const auto& [field, value] :
         std::initializer_list<std::pair<const char*, double>>{{"תויות_לגובה", 8},
                                                               {"תויות_לרוחב", 3},
                                                               {"גובה_תווית", 37},
                                                               {"רוחב_תווית", 66},
                                                               {"רווח_על", 0},
                                                               {"רווח_צד", 0},
                                                               {"שוליים_עליון", 0},
                                                               {"שוליים_שמאל", 6}})
        setSetting(QString::fromUtf8(field), value);
    // All lines go off first, so that exactly the five switched on next compete for the label's
    // room, whatever the defaults are.
    labelLinesOff();
    for (const char* f : {"מדבקה_לכבוד", "מדבקה_שם", "מדבקה_משפחה", "מדבקה_כתובת", "מדבקה_עיר"})
        setSetting(QString::fromUtf8(f), 1);
    struct Case {
        QString family, privt, address, city;
    } cases[] = {{kFamily43, kPrivt22, kFlatAddress, QStringLiteral("ירושלים")},
                 {kLongestFamily, kLongestPrivt, kLongestAddress, kLongestCity}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        // The table lasts through both turns of the loop. If the first case's row stayed, the
        // second case would have its texts on the second label, outside the bounds checked below.
        Exec(QStringLiteral("DELETE FROM temp.TBtmp"));
        AddTmpRow({{"ID", 1001},
                   {"family", c.family},
                   {"privt", c.privt},
                   {"address", c.address},
                   {"city", c.city}});
        RecordingTarget t;
        t.setPrinter(true);
        ASSERT_EQ(run(t, 1), 1);
        QStringList lines;
        for (const DrawItem& it : t.texts())
            if (!it.text.trimmed().isEmpty()) lines << it.text;
        // The address whole, on one line or on two.
        const QString all = lines.join(' ');
        // The lines were joined with one blank, so an address broken at a blank reads as a whole
        // again. It would not be found if a letter were lost at the break or another line stood
        // between its two parts.
        EXPECT_TRUE(all.contains(c.address)) << all.toStdString();
        // Every text whole, or cut with its mark.
        for (const QString& text : {c.family, c.privt, c.city}) {
            // A text counts as shown when it stands whole in the joined lines, or when one line is
            // its beginning followed by the mark. Taking off one character with chopped(1) relies
            // on the mark being a single character.
            bool shown = all.contains(text);
            for (const QString& l : lines)
                if (l.endsWith(tovel::reports::kCutMark) && text.startsWith(l.chopped(1)))
                    shown = true;
            EXPECT_TRUE(shown) << text.toStdString() << "\n" << all.toStdString();
        }
        const QStringList faults = PageFaults(t, PaperPlace{0, 0, 210 * kMm, 297 * kMm});
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        // Every line inside the label: the first label is 6 to 72 mm from
        // the left and 0 to 37 mm from the top.
        for (const DrawItem& it : t.texts()) {
            // Blank texts show nothing, so their extent does not matter. The others must lie
            // between 340.2 and 4082.4 twips across and end by 2097.9, with half a twip allowed
            // for rounding.
            if (it.text.trimmed().isEmpty()) continue;
            EXPECT_GE(it.left, 6 * kMm - 0.5) << it.text.toStdString();
            EXPECT_LE(it.left + it.width, 72 * kMm + 0.5) << it.text.toStdString();
            EXPECT_LE(it.y + it.height, 37 * kMm + 0.5) << it.text.toStdString();
        }
    }
}

// A label of every line at 12 pt on labels 35 mm high, one under another:
// its eight lines would reach a line's part past its foot, over the
// institution's line of the label below. They print whole, smaller, and end
// inside it; the label below keeps its own lines apart from them.
TEST_F(LabelSheet, ALabelsLinesEndInsideItAboveTheLabelBelow) {
    // The spouse's line depends on the member's record and not on the woman column of TBtmp alone,
    // so both labels need a married member with the same ID as their row.
    for (int id : {1, 2})
        AddMember({{"ID", id}, {"family", "כהן"}, {"woman", "שרה"}, {"dat_married", "1990-01-01"}});
    for (int id : {1, 2})
        AddTmpRow({{"ID", id},
                   {"privt", "דוד"},
                   {"family", "כהן"},
                   {"woman", "שרה"},
                   {"nam_av", "אברהם"},
                   {"min", 1},
                   {"telephone", "03-1234567"},
                   {"address", "הרצל 5"},
                   {"city", "חיפה"}});
    for (const char* f : {"מדבקה_לכבוד", "מדבקה_שם", "מדבקה_ומשפ", "מדבקה_אב", "מדבקה_זוג",
                          "מדבקה_טלפון", "מדבקה_כתובת", "מדבקה_עיר"})
        setSetting(QString::fromUtf8(f), 1);
    // With one label across, the second row's label lies directly below the first. The width of
    // 200 mm leaves the short texts ample room, so the height alone decides their size.
    setSetting("תויות_לרוחב", 1);
    setSetting("רוחב_תווית", 200);
    const QStringList expected = {"לכבוד",    "דוד",        "שרה",    "כהן ומשפחתו",
                                  "בן אברהם", "03-1234567", "הרצל 5", "חיפה"};
    RecordingTarget t;
    t.setPrinter(true);
    // Eight such lines need 1920 twips, but a label of 35 mm less half the inner margin has 1984.5
    // - 113.4 = 1871.1, so the lines have to be drawn smaller than 12 points.
    t.setFixedMetrics(100, 200); // 12 pt lines of 240 twips: eight slots
    ASSERT_EQ(run(t, 1), 1);
    QVector<QStringList> labels(2);
    for (const DrawItem& it : t.texts()) {
        if (it.fontSize <= 7) continue; // the institution's lines
        // The border between the two labels is at 42 mm, or 2381.4 twips. A line is assigned by
        // its top, and the checks below then hold its foot to the same label.
        const int label = it.y < (7 + 35) * kMm ? 0 : 1;
        labels[label] << it.text;
        EXPECT_GE(it.fontSize, tovel::reports::kLegibleSize) << it.text.toStdString();
        EXPECT_GE(it.y, (7 + 35 * label) * kMm) << it.text.toStdString();
        EXPECT_LE(it.y + it.height, (7 + 35 * (label + 1)) * kMm + 1e-6) << it.text.toStdString();
    }
    // The lists are in drawing order, so this checks the order of the lines as well as that none
    // is missing or printed twice.
    EXPECT_EQ(labels[0], expected);
    EXPECT_EQ(labels[1], expected);
    const QStringList faults =
        testsupport::PageFaults(t, testsupport::PaperPlace{0, 0, 210 * kMm, 297 * kMm});
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// Page 1 takes 24 rows, so page 2 holds rows 25 to 30 in its first two rows of labels. As it is
// the last page, the window must offer the way back but not the way on.
TEST_F(LabelSheet, ThirtyRowsOnThreeByEightGiveTwoPages) {
    rows(30);
    onlyFamilyLine();
    RecordingTarget t;
    EXPECT_EQ(run(t, 2), 2);
    EXPECT_EQ(rep->cmdStatus->text(), "2");
    EXPECT_TRUE(rep->cmdPrevious->isEnabled());
    EXPECT_FALSE(rep->cmdnext->isEnabled());
    QVector<DrawItem> names;
    for (const DrawItem& it : t.texts())
        if (it.fontSize == 12) names << it;
    ASSERT_EQ(names.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(names[i].text, QStringLiteral("משפחה%1").arg(25 + i));
        // Name 29 has i = 4, so it stands in row 2, column 2: its right end is at 140 mm less the
        // margin, 7711.2 twips, and its top at 42 mm plus the margin, 2608.2.
        const int r = i / 3 + 1, c = i % 3 + 1;
        EXPECT_NEAR(names[i].left + names[i].width, kMm * (c * 70) - kM, 1e-6);
        EXPECT_NEAR(names[i].y, kMm * (7 + (r - 1) * 35) + kM, 1e-6);
    }
    // Places without a row get no frame, so there are six and not 24.
    EXPECT_EQ(t.itemsOf(DrawItem::Box).size(), 6);
}

TEST_F(LabelSheet, EmptyTableGivesNoPagesAndNoPrinting) {
    RecordingTarget t;
    rep->מספר_הדפים->setText("7"); // left by an earlier report
    // The report is called directly and the text compared as it stands, because run would return 0
    // for an emptied box just as for a written "0".
    rep->הפעל_דוח(t, 1);
    EXPECT_EQ(rep->מספר_הדפים->text(), "0");
    EXPECT_FALSE(rep->הדפס_דף->isEnabled());
    EXPECT_FALSE(rep->הדפס->isEnabled());
    EXPECT_FALSE(rep->cmdnext->isEnabled());
    EXPECT_TRUE(t.texts().isEmpty());
    EXPECT_TRUE(t.itemsOf(DrawItem::Box).isEmpty());
}

TEST_F(LabelSheet, FramesOnPaperOnlyWhenAsked) {
    rows(4);
    for (int lin : {0, 1}) {
        setSetting("lin", lin);
        RecordingTarget t;
        t.setPrinter(true);
        run(t, 1);
        // Four of the 24 places are filled, so four frames are expected when asked for, and no
        // frame at all on paper otherwise.
        EXPECT_EQ(t.itemsOf(DrawItem::Box).size(), lin == 1 ? 4 : 0);
    }
}

TEST_F(LabelSheet, FontFromTheStoredTextBoldFromTheReportWindow) {
    rows(1);
    onlyFamilyLine();
    // Replaces the text stored by SetUp. The longer name has seven blanks before it instead of
    // ten, which keeps it fifteen characters wide and the fields after it in place.
    setSetting(QStringLiteral("דוח_מדבקות"), QStringLiteral("0014       Narkisim0009000100000"));
    rep->מודגש->setChecked(true);
    rep->zoom->setEditText("200");
    RecordingTarget t;
    run(t, 1);
    const DrawItem name = t.texts()[0];
    EXPECT_EQ(name.fontName, "Narkisim");
    // The stored 14 points times the zoom of 2. The text holds the size before zooming, and the
    // weight comes from the window's box alone.
    EXPECT_EQ(name.fontSize, 28);
    EXPECT_TRUE(name.bold);
    EXPECT_EQ(name.color, tovel::reports::kBlack);
    // Zoom 200 doubles every length.
    EXPECT_NEAR(name.left + name.width, 2 * (70 * kMm - kM), 1e-6);
    EXPECT_NEAR(t.itemsOf(DrawItem::Box)[0].y, 2 * 7 * kMm, 1e-6);
}

// Zooming scales the label and its lines together, and the preview's larger top margin must not
// cost it a line, so the number of lines has to be the one found on paper.
TEST_F(LabelSheet, PreviewAtAnyZoomHoldsTheLinesOfThePaper) {
    AddTmpRow({{"ID", 5},
               {"privt", "א"},
               {"family", "ב"},
               {"nam_av", "ג"},
               {"telephone", "ד"},
               {"address", "ה"},
               {"city", "ו"},
               {"min", 1}});
    setSetting("מדבקה_לכבוד", 1);
    setSetting("גובה_תווית", 20); // 1134 twips: room for a few lines only
    // Runs one zoom on one kind of target and counts the texts other than the institution's line.
    // That line is told by its size, which follows the zoom: 14 points at 200 and 3.5 at 50, where
    // a member's 12 point line is 6.
    auto linesAt = [&](const QString& zoom, bool printer) {
        rep->zoom->setEditText(zoom);
        RecordingTarget t;
        t.setPrinter(printer);
        t.setFixedMetrics(100, 200);
        run(t, 1);
        int n = 0;
        for (const DrawItem& it : t.texts())
            if (it.fontSize != 7 * rep->ZoomFactor()) ++n;
        return n;
    };
    // Four lines take 960 twips, less than the 1020.6 that 20 mm leave below half the inner
    // margin, so the lines keep their 12 points and the fixed line height holds for the count.
    const int paper = linesAt("100", true);
    // 12 pt lines of 240 twips: Int((1134 - 226.8) / 240) = 3, so slotTexts 0 to 3.
    EXPECT_EQ(paper, 4);
    EXPECT_EQ(linesAt("100", false), paper);
    EXPECT_EQ(linesAt("200", false), paper);
    EXPECT_EQ(linesAt("50", false), paper);
}

// Both counts are cut to whole numbers before they are multiplied: 3 x 2 = 6 labels, and the
// seventh row opens page 2. Multiplying first would give 9.25, one page with room for only six of
// the seven rows.
TEST_F(LabelSheet, FractionalCountsLoseNoRow) {
    rows(7);
    onlyFamilyLine();
    setSetting("תויות_לגובה", 3.7);
    setSetting("תויות_לרוחב", 2.5);
    RecordingTarget t;
    EXPECT_EQ(run(t, 2), 2); // 6 labels a page
    ASSERT_EQ(t.texts().size(), 2);
    EXPECT_EQ(t.texts()[0].text, QStringLiteral("משפחה7"));
}

// The slot cases: which lines a label prints, in order.
struct SlotCase {
    const char* name;
    bool toLine, andFamily, married;
    // Variants, so that a case can tell a missing value from an empty string and a row without an
    // ID from one with a member. navAv goes into the column nam_av and namAv1 into nam_av1.
    QVariant min, navAv, namAv1, id;
    double labelHeightMm; // with 12 pt lines of 319.2 twips: 35 mm gives N = 5
    QStringList expected;
};

class LabelSlotsCases : public LabelSheet, public ::testing::WithParamInterface<SlotCase> {};

// Checks three things for each case: which lines are printed and in what order, the size they
// share, and that they follow one another without a gap down to the label's foot.
TEST_P(LabelSlotsCases, PrintsTheLinesOfTheTable) {
    const SlotCase& c = GetParam();
    AddMember({{"ID", 1},
               {"family", "כהן"},
               {"woman", c.married ? QVariant("שרה") : QVariant()},
               {"dat_married", c.married ? QVariant("1990-01-01") : QVariant()}});
    // The row names a wife in every case, married or not. Where the expected lines lack her, it is
    // the member's record that left her out.
    AddTmpRow({{"ID", c.id},
               {"privt", "דוד"},
               {"family", "כהן"},
               {"woman", "שרה"},
               {"nam_av", c.navAv},
               {"nam_av1", c.namAv1},
               {"min", c.min},
               {"telephone", "03-1234567"},
               {"address", "הרצל 5"},
               {"city", "חיפה"}});
    setSetting("מדבקה_לכבוד", c.toLine ? 1 : 0);
    setSetting("מדבקה_ומשפ", c.andFamily ? 1 : 0);
    setSetting("גובה_תווית", c.labelHeightMm);
    RecordingTarget t;
    t.setPrinter(true);
    t.setFixedMetrics(100, 266);
    run(t, 1);
    QStringList printed;
    QVector<const DrawItem*> lines;
    for (const DrawItem& it : t.texts())
        if (it.fontSize > 7) { // the institution's line is 7 pt
            printed << it.text;
            lines << &it;
        }
    EXPECT_EQ(printed, c.expected);
    // Each printed line takes the next line, one step apart, 12 pt where
    // the lines end inside the label (7 mm from the paper's top) at that
    // size, else smaller.
    ASSERT_FALSE(lines.isEmpty());
    const double size = lines[0]->fontSize;
    // The height left for lines on a printer, which starts half the inner margin, 2 mm, below the
    // top: for 35 mm it is 33 x 56.7 = 1871.1 twips.
    const double room = (c.labelHeightMm - kM / kMm / 2) * kMm;
    // Five lines of 319.2 twips are 1596 and stay at 12 points. Six would be 1915.2, so the size
    // becomes 1871.1 / 6 / 26.6 = 11.72, cut down to 11.7; rounding up could push the last line
    // over the foot. 26.6 is the line height for one point.
    EXPECT_EQ(size, c.expected.size() * 266 * 1.2 <= room
                        ? 12
                        : std::floor(room / c.expected.size() / 26.6 * 10) / 10);
    for (int k = 1; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k]->fontSize, size);
        EXPECT_NEAR(lines[k]->y - lines[k - 1]->y, 26.6 * size, 1e-6);
    }
    EXPECT_LE(lines.last()->y + lines.last()->height, (7 + c.labelHeightMm) * kMm + 1e-6);
}

// At 35 mm a label has six places, 0 to 5. The "to" line switched off and an empty father each use
// up a place though nothing is printed for them, while a missing wife does not, so without her the
// address still gets in. At 60 mm all the lines have room. A min of 1 gives the son's wording, 0
// the daughter's.
INSTANTIATE_TEST_SUITE_P(
    Table, LabelSlotsCases,
    ::testing::Values(SlotCase{"ToLineOffNEqualsFive",
                               false,
                               true,
                               true,
                               1,
                               "אברהם",
                               QVariant(),
                               1,
                               35,
                               {"דוד", "שרה", "כהן", "בן אברהם", "03-1234567"}},
                      SlotCase{"ToLineAndFamilyOnMarried",
                               true,
                               true,
                               true,
                               1,
                               "אברהם",
                               QVariant(),
                               1,
                               35,
                               {"לכבוד", "דוד", "שרה", "כהן ומשפחתו", "בן אברהם", "03-1234567"}},
                      SlotCase{
                          "AndFamilyNeedsTheToLine",
                          false,
                          true,
                          true,
                          1,
                          "אברהם",
                          "לוי",
                          1,
                          60,
                          {"דוד", "שרה", "כהן", "בן אברהם לוי", "03-1234567", "הרצל 5", "חיפה"}},
                      SlotCase{"NoWifeNoSpouseLine",
                               true,
                               true,
                               false,
                               1,
                               "אברהם",
                               QVariant(),
                               1,
                               35,
                               {"לכבוד", "דוד", "כהן", "בן אברהם", "03-1234567", "הרצל 5"}},
                      SlotCase{"DaughterOfAFatherWithOneName",
                               false,
                               false,
                               false,
                               0,
                               "משה",
                               QVariant(),
                               1,
                               60,
                               {"דוד", "כהן", "בת משה", "03-1234567", "הרצל 5", "חיפה"}},
                      SlotCase{"EmptyFatherTakesItsSlot",
                               false,
                               false,
                               false,
                               1,
                               QVariant(),
                               "",
                               1,
                               35,
                               {"דוד", "כהן", "03-1234567", "הרצל 5"}},
                      SlotCase{"RowWithoutAMemberHasNoWife",
                               true,
                               true,
                               true,
                               QVariant(),
                               QVariant(),
                               QVariant(),
                               QVariant(),
                               35,
                               {"לכבוד", "דוד", "כהן", "03-1234567", "הרצל 5"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Needs no fixture, since LabelSlots works out its texts from its arguments alone, without
// settings, tables or a target.
TEST(LabelSlotsFunction, SlotsBeyondTheLinesStayEmpty) {
    bool all[kLineSwitches];
    for (bool& b : all)
        b = true;
    LabelRow row;
    row.privt = "א";
    row.family = "ב";
    row.min = true;
    row.nam_av = "ג";
    const QStringList slotTexts = LabelSlots(row, all, true);
    // Stops the test before the indexing below if the list is shorter than eight.
    ASSERT_EQ(slotTexts.size(), 8);
    EXPECT_EQ(slotTexts[0], "לכבוד");
    // A switched-on spouse line without a wife yields one blank and not an empty string, so code
    // that drops unused lines has to treat both as nothing to print.
    EXPECT_EQ(slotTexts[2], " ");
    EXPECT_EQ(slotTexts[3], QStringLiteral("ב ומשפחתו"));
    // The blank at the end is the one that would part the father's two names; the second is
    // missing here. The printed lines in the table above come out without it.
    EXPECT_EQ(slotTexts[4], QStringLiteral("בן ג "));
    EXPECT_EQ(slotTexts[7], "");
}

} // namespace
