// The page check of tests/support/pagecheck.h on small pages drawn for it:
// it finds texts that touch, texts on rules, rules through pictures and ink
// at the paper's edge, and keeps quiet where only the fonts' line boxes
// meet, where a ground covers a rule and where a text is its own shadow.
#include "reports/engine/recordingtarget.h"
#include "support/pagecheck.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>

using namespace tovel::reports;
using testsupport::PageFaults;
using testsupport::PaperPlace;

namespace {

constexpr double kMm = 1440 / 25.4;

void printAt(DrawTarget& t, double x, double y, const QString& text, bool endLine = true) {
    t.setCurrentX(x);
    t.setCurrentY(y);
    t.Print(text, endLine);
}

struct PageCase {
    const char* name;
    bool rightToLeft;
    std::function<void(DrawTarget&)> draw;
    // What every fault the check finds says (none: the page is sound).
    QStringList faults;
};

} // namespace

TEST(PageCheck, FindsWhatTouchesAndNothingElse) {
    const PageCase cases[] = {
        {"two texts a word apart",
         false,
         [](DrawTarget& t) {
             printAt(t, 2000, 2000, "Name", false);
             t.Print("   Cohen");
         },
         {}},
        {"two texts run together",
         false,
         [](DrawTarget& t) {
             printAt(t, 2000, 2000, "Name", false);
             t.Print("Cohen");
         },
         {"\"Name\"", "touches \"Cohen\""}},
        {"a text printed over another",
         true,
         [](DrawTarget& t) {
             printAt(t, 2000, 2000, "כהן משה");
             printAt(t, 2200, 2050, "לוי");
         },
         {"\"כהן משה\"", "touches \"לוי\""}},
        {"lines printed one under the other",
         true,
         [](DrawTarget& t) {
             printAt(t, 2000, 2000, "מספר עמותה:");
             t.setCurrentX(2000);
             t.Print("מלכ\"ר:");
             t.setCurrentX(2000);
             t.Print("קופת צדקה");
         },
         {}},
        {"a row between its rules",
         true,
         [](DrawTarget& t) {
             const double rh = 1.1 * t.TextHeight("א");
             t.Line(0, 2000, t.ScaleWidth(), 2000);
             printAt(t, 2000, 2000, "קהילת ציון");
             t.Line(0, 2000 + rh, t.ScaleWidth(), 2000 + rh);
         },
         {}},
        {"a rule through the line's room above the letters",
         false,
         [](DrawTarget& t) {
             printAt(t, 2000, 2000, "name");
             t.Line(1000, 2005, 5000, 2005);
         },
         {}},
        {"a text across a column rule",
         true,
         [](DrawTarget& t) {
             printAt(t, 2000, 2000, "כב - שבט ה'תשפד");
             const double right = t.ScaleWidth() - 2000;
             t.Line(right - 300, 1900, right - 300, 2600);
         },
         {"\"כב - שבט ה'תשפד\"", "touches the rule"}},
        {"a text standing on a thick rule",
         false,
         [](DrawTarget& t) {
             t.setFontBold(true);
             printAt(t, 2000, 2000, "Report");
             t.setDrawWidth(5);
             t.Line(0, 2000 + t.TextHeight(), t.ScaleWidth(), 2000 + t.TextHeight());
         },
         {"\"Report\"", "touches the rule"}},
        {"a tab over a frame, its ground covering the frame",
         true,
         [](DrawTarget& t) {
             t.Box(1000, 2100, 8000, 6000);
             const double w = t.TextWidth("ראשון");
             t.Box(7700 - w, 2000, 8300, 2400, kWhite, true);
             printAt(t, t.ScaleWidth() - 8200, 2050, "ראשון");
         },
         {}},
        {"the same tab without its ground",
         true,
         [](DrawTarget& t) {
             t.Box(1000, 2100, 8000, 6000);
             printAt(t, t.ScaleWidth() - 8200, 2050, "ראשון");
         },
         {"\"ראשון\"", "touches the box"}},
        {"a text and its shadow",
         false,
         [](DrawTarget& t) {
             t.setFontSize(20);
             printAt(t, 2000, 2000, "Title");
             t.setForeColor(kWhite);
             printAt(t, 2025, 2025, "Title");
         },
         {}},
        {"a rule through a picture, and a frame around it",
         false,
         [](DrawTarget& t) {
             QImage photo(20, 20, QImage::Format_RGB32);
             photo.fill(Qt::gray);
             t.PaintPicture(photo, 2000, 2000, 1000, 1000);
             t.Box(2000, 2000, 3000, 3000);
             t.Line(1500, 2500, 3500, 2500);
         },
         {"the picture", "crosses the rule"}},
        {"blanks after a Hebrew text stand at its left end",
         true,
         [](DrawTarget& t) {
             // The mark's trailing blanks lie to the left of its letters on a
             // right-to-left page: the next text begins in them.
             printAt(t, 2000, 2000, "בס\"ד          ", false);
             const double blanks = t.TextWidth("       ");
             printAt(t, t.CurrentX() - blanks, 2000, "בית הכנסת");
         },
         {}},
        {"blanks before an English text stand at its left end",
         false,
         [](DrawTarget& t) {
             printAt(t, 2000, 2000, "Cohen");
             printAt(t, 2000, 2000 + t.TextHeight() / 4, QString(20, u' ') + "Levi");
         },
         {}},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An A4 page inside margins of 5 mm.
        RecordingTarget t(200 * kMm, 287 * kMm);
        t.setRightToLeft(c.rightToLeft);
        t.setFontName("David");
        t.setFontSize(10);
        c.draw(t);
        const QStringList faults =
            PageFaults(t, PaperPlace{5 * kMm, 5 * kMm, 210 * kMm, 297 * kMm});
        if (c.faults.isEmpty()) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
            continue;
        }
        ASSERT_FALSE(faults.isEmpty());
        for (const QString& fault : faults)
            for (const QString& part : c.faults)
                EXPECT_TRUE(fault.contains(part)) << fault.toStdString();
    }
}

// The same page on the paper: the margin between the paper's edge and the
// drawing area counts, so a page drawn from its (0, 0) lies clear of the
// edge on a printer with margins, and not on a sheet used from its edge.
TEST(PageCheck, MeasuresTheEdgeOnThePaper) {
    struct EdgeCase {
        double marginMm;
        double x, y;
        bool faulty;
    } cases[] = {
        {5, 0, 0, false},
        {0, 0, 0, true},
        {0, 5 * kMm, 5 * kMm, false},
        {0, 5 * kMm, 2 * kMm, true},
        {5, 196 * kMm, 100 * kMm, true},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.marginMm << " mm, at " << c.x << "," << c.y);
        RecordingTarget t(210 * kMm - 2 * c.marginMm * kMm, 297 * kMm - 2 * c.marginMm * kMm);
        t.setFontName("David");
        t.setFontSize(10);
        printAt(t, c.x, c.y, "Edge");
        const double m = c.marginMm * kMm;
        const QStringList faults = PageFaults(t, PaperPlace{m, m, 210 * kMm, 297 * kMm});
        EXPECT_EQ(!faults.isEmpty(), c.faulty) << faults.join('\n').toStdString();
    }
}

// Texts keep a wider margin where one is set while rules run to the
// printer's; margins set side by side (a label sheet's) hold each side to
// its own.
TEST(PageCheck, TextsKeepTheirOwnMarginAndEachSideItsOwn) {
    struct MarginCase {
        const char* name;
        std::optional<double> textMarginMm;
        std::optional<QMarginsF> marginsMm; // left, top, right, bottom
        bool rule;                          // a rule, not a text, 4.5 mm from the top
        double x, y;                        // the text's or rule's place, mm
        bool faulty;
    } cases[] = {
        {"a text 4.5 mm in: the printer's 4 mm kept", {}, {}, false, 4.5, 100, false},
        {"a text 4.5 mm in: 5 mm for texts", 5, {}, false, 4.5, 100, true},
        {"a text 5.5 mm in: 5 mm for texts", 5, {}, false, 5.5, 100, false},
        {"a rule 4.5 mm in: 5 mm for texts only", 5, {}, true, 0, 4.5, false},
        {"a rule 3 mm in: the printer's 4 mm", 5, {}, true, 0, 3, true},
        {"a text 3 mm from the left: that side's 2 mm",
         {},
         QMarginsF(2, 12, 2, 10),
         false,
         3,
         100,
         false},
        {"a text 11 mm from the top: that side's 12 mm",
         {},
         QMarginsF(2, 12, 2, 10),
         false,
         50,
         11,
         true},
    };
    for (const MarginCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTarget t(210 * kMm, 297 * kMm);
        t.setPrinter(true);
        t.setFontName("David");
        t.setFontSize(10);
        if (c.rule) {
            t.setDrawWidth(1);
            t.Line(20 * kMm, c.y * kMm, 190 * kMm, c.y * kMm, 0);
        } else {
            printAt(t, c.x * kMm, c.y * kMm, "Edge");
        }
        testsupport::PageCheckOptions o;
        o.textMarginMm = c.textMarginMm;
        o.marginsMm = c.marginsMm;
        const QStringList faults = PageFaults(t, PaperPlace{0, 0, 210 * kMm, 297 * kMm}, o);
        EXPECT_EQ(!faults.isEmpty(), c.faulty) << faults.join('\n').toStdString();
    }
}

// A name cut at a word without the mark is a fault, unless its rest goes on
// in the line right below it (a long head broken over two lines); another
// text of the page that only starts with the same words is no going on.
TEST(PageCheck, ANameCutAtAWordGoesOnOnlyInTheLineBelowIt) {
    const QString name = QStringLiteral("רבי אברהם יצחק הכהן");
    const struct {
        const char* name;
        std::function<void(DrawTarget&)> draw;
        bool faulty;
    } cases[] = {
        {"the rest on the line below",
         [](DrawTarget& t) {
             printAt(t, 2000, 2000, "רבי אברהם");
             printAt(t, 2000, 2000 + t.TextHeight("רבי"), "יצחק הכהן");
         },
         false},
        {"the rest's words elsewhere on the page",
         [](DrawTarget& t) {
             printAt(t, 2000, 2000, "רבי אברהם");
             printAt(t, 6000, 9000, "יצחק הכהן");
         },
         true},
        {"the name whole", [](DrawTarget& t) { printAt(t, 2000, 2000, "רבי אברהם יצחק הכהן"); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTarget t(210 * kMm, 297 * kMm);
        t.setFontName("David");
        t.setFontSize(10);
        c.draw(t);
        const QStringList faults = testsupport::TextFaults(t, {name});
        EXPECT_EQ(!faults.isEmpty(), c.faulty) << faults.join('|').toStdString();
    }
}

// An amount cut with the mark is a fault whatever its value, also one the
// check was not told of (a balance summed on the page); a name, a phone
// list or a reference cut with the mark is not an amount.
TEST(PageCheck, AnAmountCutWithTheMarkIsAFaultWhateverItsValue) {
    const struct {
        const char* text;
        bool faulty;
    } cases[] = {
        {"(18,753,086…", true},        {"(18,753,086…)", true},  {"9,999,999…", true},
        {"-1,234.5…", true},           {"18,753,086.43", false}, {"(18,753,086.43)", false},
        {"050-1234567 / 052…", false}, {"רוזנצ…", false},        {"המחאה 1234…", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingTarget t(210 * kMm, 297 * kMm);
        t.setFontName("David");
        t.setFontSize(10);
        printAt(t, 2000, 2000, QString::fromUtf8(c.text));
        const QStringList faults = testsupport::TextFaults(t, {});
        EXPECT_EQ(!faults.isEmpty(), c.faulty) << faults.join('|').toStdString();
    }
}
