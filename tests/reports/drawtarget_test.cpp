#include "platform/twips.h"
#include "reportfixture.h"
#include "reports/engine/drawroutines.h"
#include "reports/engine/paintertarget.h"
#include "reports/engine/printers.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/wholetext.h"
#include "support/pdftext.h"

#include <QPrinter>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tovel::reports;
using tovel::vbColor;

namespace {

TEST(DrawTarget, TextPlacementCountsFromTheEdgeOfTheWritingDirection) {
    struct Case {
        bool rtl;
        double x;
    } cases[] = {{true, 0}, {true, 1440}, {false, 0}, {false, 1440}};
    for (const Case& c : cases) {
        RecordingTarget t(10000, 15000);
        t.setFixedMetrics(100, 200);
        t.setRightToLeft(c.rtl);
        t.setCurrentX(c.x);
        t.setCurrentY(300);
        t.Print("abcd"); // 400 twips wide at 10 points
        const DrawItem it = t.texts().at(0);
        EXPECT_DOUBLE_EQ(it.width, 400);
        EXPECT_DOUBLE_EQ(it.left, c.rtl ? 10000 - c.x - 400 : c.x) << c.rtl << " " << c.x;
        EXPECT_DOUBLE_EQ(it.y, 300);
    }
}

TEST(DrawTarget, LinesBoxesAndPicturesAreNeverMirrored) {
    RecordingTarget t(10000, 15000);
    t.setRightToLeft(true);
    t.Line(100, 200, 900, 200, kNavy);
    t.Box(10, 20, 30, 40, -1, true);
    QImage img(96, 48, QImage::Format_RGB32);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    t.PaintPicture(img, 500, 600);
    const auto items = t.items();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].kind, DrawItem::Line);
    EXPECT_DOUBLE_EQ(items[0].x, 100);
    EXPECT_DOUBLE_EQ(items[0].x2, 900);
    EXPECT_EQ(items[0].color, kNavy);
    EXPECT_TRUE(items[1].filled);
    EXPECT_DOUBLE_EQ(items[1].x, 10);
    // 96 x 48 pixels at 96 dpi are 1440 x 720 twips.
    EXPECT_NEAR(items[2].width, 1440, 1);
    EXPECT_NEAR(items[2].height, 720, 1);
    EXPECT_DOUBLE_EQ(items[2].x, 500);
}

TEST(DrawTarget, PrintEndsTheLineOrContinuesIt) {
    RecordingTarget t;
    t.setFixedMetrics(100, 200);
    t.setCurrentX(50);
    t.setCurrentY(70);
    t.Print("ab", false);
    EXPECT_DOUBLE_EQ(t.CurrentX(), 250);
    EXPECT_DOUBLE_EQ(t.CurrentY(), 70);
    t.Print("c");
    EXPECT_DOUBLE_EQ(t.texts().at(1).x, 250);
    EXPECT_DOUBLE_EQ(t.CurrentX(), 0);
    EXPECT_DOUBLE_EQ(t.CurrentY(), 270);
    // The item keeps the font of the moment it was drawn.
    t.setFontName("Narkisim");
    t.setFontSize(20);
    t.setFontBold(true);
    t.Print("x");
    const DrawItem last = t.texts().last();
    EXPECT_EQ(last.fontName, "Narkisim");
    EXPECT_DOUBLE_EQ(last.fontSize, 20);
    EXPECT_TRUE(last.bold);
    EXPECT_DOUBLE_EQ(last.height, 400);
}

TEST(DrawTarget, ColourValuesAreRedGreenBlueFromTheLowByte) {
    EXPECT_EQ(vbColor(kNavy), QColor(0, 0, 128));
    EXPECT_EQ(vbColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(vbColor(kWhite), QColor(255, 255, 255));
}

// Preview and paper measure a text alike, so they break lines alike.
TEST(PainterTarget, PreviewAndPrinterMeasureAlike) {
    ImageTarget preview;
    preview.setScaleSize(11906, 16838);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    PrinterTarget paper(&printer);
    const QString text = "שים לב כי בכל שדה שלצידו מופיע חץ ניתן לבחור";
    for (DrawTarget* t : {static_cast<DrawTarget*>(&preview), static_cast<DrawTarget*>(&paper)}) {
        t->setFontName("David");
        t->setFontSize(12);
    }
    const double a = preview.TextWidth(text), b = paper.TextWidth(text);
    ASSERT_GT(a, 1000);
    EXPECT_NEAR(a / b, 1.0, 0.02) << a << " " << b;
    EXPECT_NEAR(preview.TextHeight() / paper.TextHeight(), 1.0, 0.05);
}

TEST(PainterTarget, HugeFontsMeasureInProportion) {
    // Beyond the font engine's pixel sizes a text still measures in
    // proportion to its font size, so that rows per page stay sound.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    PrinterTarget paper(&printer);
    RecordingTarget recording;
    for (DrawTarget* t : {static_cast<DrawTarget*>(&paper), static_cast<DrawTarget*>(&recording)}) {
        t->setFontName("David");
        t->setFontSize(100);
        const double h = t->TextHeight("א"), w = t->TextWidth("אבג");
        ASSERT_GT(h, 0);
        for (double size : {3000.0, 9999.0}) {
            t->setFontSize(size);
            EXPECT_NEAR(t->TextHeight("א") / h, size / 100, size / 1000) << size;
            EXPECT_NEAR(t->TextWidth("אבג") / w, size / 100, size / 1000) << size;
        }
    }
}

TEST(PainterTarget, PreviewSizeFollowsTheScaleAndRefusesAHugePage) {
    ImageTarget preview;
    ASSERT_TRUE(preview.setScaleSize(1500, 3000));
    EXPECT_EQ(preview.image().width(), int(1500 / tovel::twipsPerPixel() + 0.999));
    EXPECT_FALSE(preview.setScaleSize(0, 100));
    EXPECT_FALSE(preview.setScaleSize(1e7, 1e7));
    EXPECT_DOUBLE_EQ(preview.ScaleWidth(), 1500); // the failed sizes changed nothing
}

// Each page starts white, whether it keeps the size of the page before or
// not, and a copy of a drawn page taken earlier keeps that page.
TEST(PainterTarget, EveryPageStartsWhiteAndAKeptCopyKeepsItsPage) {
    const QColor red(255, 0, 0);
    auto redBox = [](ImageTarget& t) {
        t.Box(0, 0, t.ScaleWidth(), t.ScaleHeight(), 0x0000FF, true);
    };
    auto allOf = [](const QImage& img, const QColor& c) {
        for (int y = 0; y < img.height(); y += 7)
            for (int x = 0; x < img.width(); x += 7)
                if (img.pixelColor(x, y) != c) return false;
        return true;
    };
    ImageTarget preview;
    ASSERT_TRUE(preview.setScaleSize(3000, 4500));
    redBox(preview);
    ASSERT_TRUE(allOf(preview.image(), red));
    const QImage kept = preview.image();
    for (const QSizeF size : {QSizeF(3000, 4500), QSizeF(3000, 4500), QSizeF(1500, 4500)}) {
        ASSERT_TRUE(preview.setScaleSize(size.width(), size.height()));
        EXPECT_TRUE(allOf(preview.image(), Qt::white)) << size.width();
        EXPECT_TRUE(allOf(kept, red)) << size.width();
        redBox(preview);
    }
    EXPECT_EQ(kept.size(), QSize(int(3000 / tovel::twipsPerPixel() + 0.999),
                                 int(4500 / tovel::twipsPerPixel() + 0.999)));
}

class PdfTargetTest : public ReportFixture {};

// A right-to-left text at x ends x twips from the right edge of the paper.
TEST_F(PdfTargetTest, RightToLeftTextEndsAtItsPositionFromTheRightEdge) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    const QString pdf = folder_.file("rtl.pdf");
    printer.setOutputFileName(pdf);
    {
        PrinterTarget t(&printer);
        t.setFontName("David");
        t.setFontSize(20);
        t.setRightToLeft(true);
        t.setCurrentX(1440);
        t.setCurrentY(2880);
        t.Print("שלום");
        t.setRightToLeft(false);
        t.setCurrentX(1440);
        t.setCurrentY(5760);
        t.Print("Left");
        t.EndDoc();
    }
    const QVector<testsupport::PdfWord> words = testsupport::PdfWords(pdf);
    // pdftotext gives each Hebrew letter as a word of its own: take the
    // extent of the words that belong to the text.
    auto box = [&](const QString& letters) {
        QVector<double> b;
        for (const testsupport::PdfWord& w : words) {
            if (w.text.isEmpty() || !letters.contains(w.text)) continue;
            if (b.isEmpty()) b = {1e9, 1e9, -1e9};
            b[0] = std::min(b[0], w.xMin);
            b[1] = std::min(b[1], w.yMin);
            b[2] = std::max(b[2], w.xMax);
        }
        return b;
    };
    const auto heb = box("שלום");
    const auto lat = box("Left");
    const std::string seen = testsupport::PdfWordTexts(pdf).join(' ').toStdString();
    ASSERT_EQ(heb.size(), 3) << seen;
    ASSERT_EQ(lat.size(), 3) << seen;
    const double pageWidth = 11906 / 20.0;  // points
    EXPECT_NEAR(heb[2], pageWidth - 72, 2); // right end 1 inch from the right edge
    EXPECT_NEAR(lat[0], 72, 2);             // left end 1 inch from the left edge
    EXPECT_NEAR(heb[1], 144, 6);            // top near 2 inches down
}

// A cut shows: what is left ends with the mark (100 twips wide too), and
// only blanks cut away need none. Where a line is broken, the start that
// fits comes without the mark.
TEST(DrawRoutines, FitTextCutsFromTheEndWithTheMark) {
    RecordingTarget t;
    t.setFixedMetrics(100, 200);
    struct Case {
        QString text;
        double width;
        QString expected;
        QString start; // FittingStart
    } cases[] = {
        {"", 500, "", ""},
        {"abc", 300, "abc", "abc"},
        {"abcdef", 350, "ab…", "abc"},
        {"abcdef", 400, "abc…", "abcd"},
        {"abcdef", 100, "…", "a"},
        {"abcdef", 0, "", ""},
        {"abcdef", -10, "", ""},
        {"ab cd", 399, "ab…", "ab "},
        {"ab     ", 300, "ab ", "ab "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitText(t, c.text, c.width), c.expected) << c.text.toStdString();
        EXPECT_EQ(FittingStart(t, c.text, c.width), c.start) << c.text.toStdString();
    }
    QVariant null = QVariant::fromValue(nullptr);
    EXPECT_EQ(FitText(t, null, 100), "");
    EXPECT_FALSE(null.isValid()); // written back as the empty value
}

// Every character is 100 twips wide at 10 points; each figure's room holds
// it at the legible size or more.
TEST(DrawRoutines, DatesNumbersAndPhonesPrintWholeTextIsCut) {
    struct Case {
        QString text;
        double width;
        bool whole;
    } cases[] = {
        {"19/09/1945", 900, true}, {"050-200000", 800, true}, {"12:30", 400, true},
        {"(1,250)", 500, true},    {"-227", 300, true},       {"19/09/1945", 2000, true},
        {"כהן משה", 400, false},   {"X*", 100, false},        {"abc 12", 300, false},
    };
    for (const Case& c : cases) {
        RecordingTarget t;
        t.setFixedMetrics(100, 200);
        t.setFontSize(10);
        EXPECT_EQ(ReadsWhole(c.text), c.whole) << c.text.toStdString();
        PrintCell(t, 500, 700, c.text, c.width, kLegibleSize);
        ASSERT_EQ(t.texts().size(), 1) << c.text.toStdString();
        const DrawItem& it = t.texts()[0];
        EXPECT_EQ(it.x, 500);
        EXPECT_EQ(it.y, 700);
        EXPECT_LE(it.width, c.width + 1e-6) << c.text.toStdString();
        if (c.whole) {
            EXPECT_EQ(it.text, c.text);
            // Smaller only where it must be, and as large as fits.
            const double natural = 100.0 * c.text.size();
            if (natural <= c.width)
                EXPECT_DOUBLE_EQ(it.fontSize, 10);
            else
                EXPECT_GT(it.width, 0.85 * c.width) << c.text.toStdString();
        } else {
            // Cut, with the mark that shows it.
            EXPECT_EQ(it.fontSize, 10);
            EXPECT_TRUE(it.text.endsWith(kCutMark)) << it.text.toStdString();
            EXPECT_TRUE(c.text.startsWith(it.text.chopped(1))) << it.text.toStdString();
            EXPECT_LE(it.text.size(), c.text.size());
        }
        // The font is put back for what follows.
        EXPECT_DOUBLE_EQ(t.FontSize(), 10);
    }
}

// A figure shrinks to fit its room down to the legible size and no further:
// one that does not fit there prints at that size cut, with the mark, keeping
// the whole figures that fit before it (every character is 100 twips wide at
// 10 points, 70 at 7).
TEST(DrawRoutines, AFigurePrintsNoSmallerThanTheLegibleSize) {
    const QString phones = QStringLiteral("050-1234567 / 052-7654321 / 054-1111111 / 058-2222");
    const struct {
        QString text;
        double width;
        double size; // the size it prints at
        QString shown;
    } cases[] = {
        // Fits at 10 points: as it is.
        {"050-1234567", 1100, 10, "050-1234567"},
        // Fits at 8 points: whole and smaller.
        {"050-1234567", 880, 8, "050-1234567"},
        // 50 characters in 2000 twips would take 4 points: at 7 the first
        // two numbers, then the mark.
        {phones, 2000, 7, "050-1234567 / 052-7654321…"},
        // Room for less than the first number: it is cut at a digit.
        {phones, 710, 7, "050-12345…"},
        // One long figure.
        {"12345678901234567890", 1000, 7, "1234567890123…"},
        // A cut inside the second figure drops what it kept of it.
        {"12345 67890", 600, 7, "12345…"},
    };
    for (const auto& c : cases) {
        for (const bool cell : {true, false}) {
            RecordingTarget t;
            t.setFixedMetrics(100, 200);
            t.setFontSize(10);
            if (cell)
                PrintCell(t, 500, 700, c.text, c.width, kLegibleSize);
            else
                PrintWhole(t, 500, 700, c.text, c.width, kLegibleSize);
            ASSERT_EQ(t.texts().size(), 1) << c.text.toStdString();
            const DrawItem& it = t.texts()[0];
            EXPECT_NEAR(it.fontSize, c.size, 0.5) << c.text.toStdString() << " in " << c.width;
            EXPECT_GE(it.fontSize, kLegibleSize - 1e-9) << c.text.toStdString();
            EXPECT_EQ(it.text, c.shown) << c.text.toStdString() << " in " << c.width;
            EXPECT_LE(it.width, c.width + 1e-6) << c.text.toStdString();
            EXPECT_DOUBLE_EQ(t.FontSize(), 10);
        }
    }
    // A font already below the floor prints in its own size, not larger.
    RecordingTarget t;
    t.setFixedMetrics(100, 200);
    t.setFontSize(5);
    PrintWhole(t, 0, 0, phones, 1000, kLegibleSize);
    ASSERT_EQ(t.texts().size(), 1);
    EXPECT_DOUBLE_EQ(t.texts()[0].fontSize, 5);
    EXPECT_TRUE(t.texts()[0].text.endsWith(kCutMark));
}

TEST(DrawRoutines, DrawBoxRoundedCornersAndWhiteInside) {
    RecordingTarget t;
    t.setDrawWidth(3);
    double x = 1000, y = 2000;
    DrawBox(t, x, y, 150, 60, kNavy, 2, -1, 0);
    const auto boxes = t.itemsOf(DrawItem::Box);
    const auto lines = t.itemsOf(DrawItem::Line);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].color, kWhite);
    EXPECT_TRUE(boxes[0].filled);
    EXPECT_DOUBLE_EQ(boxes[0].x, 1025);
    EXPECT_DOUBLE_EQ(boxes[0].y2, 2035);
    ASSERT_EQ(lines.size(), 12);
    // s = 60, R = 30, r = 10.
    EXPECT_DOUBLE_EQ(lines[0].x, 1030);
    EXPECT_DOUBLE_EQ(lines[0].x2, 1120);
    EXPECT_DOUBLE_EQ(lines[1].x2, 1140);
    EXPECT_DOUBLE_EQ(lines[1].y2, 2010);
    EXPECT_DOUBLE_EQ(lines[11].x2, 1030);
    EXPECT_DOUBLE_EQ(lines[11].y2, 2000);
    EXPECT_EQ(lines[0].drawWidth, 2);
    EXPECT_EQ(lines[0].color, kNavy);
    EXPECT_EQ(t.DrawWidth(), 3);
}

TEST(DrawRoutines, DrawBoxStylesAndCornerSizes) {
    {
        // Style 2 fills with the fill colour and leaves the fill transparent.
        RecordingTarget t;
        double x = 0, y = 0;
        DrawBox(t, x, y, 1000, 800, 0, 1, 2, 0x00FF00);
        const auto boxes = t.itemsOf(DrawItem::Box);
        ASSERT_EQ(boxes.size(), 2);
        EXPECT_EQ(boxes[1].color, 0x00FF00);
        EXPECT_DOUBLE_EQ(t.itemsOf(DrawItem::Line)[0].x, 120); // R = 120
        EXPECT_EQ(t.FillStyle(), kFillTransparent);
    }
    {
        RecordingTarget t;
        double x = 0, y = 0;
        DrawBox(t, x, y, 1000, 800, 0, 1, 8, 0);
        const auto lines = t.itemsOf(DrawItem::Line);
        ASSERT_EQ(lines.size(), 8);
        EXPECT_DOUBLE_EQ(lines[0].x, 60); // C = 60
        EXPECT_DOUBLE_EQ(lines[0].x2, 940);
        EXPECT_TRUE(t.itemsOf(DrawItem::Box).isEmpty());
    }
    {
        RecordingTarget t;
        double x = 0, y = 0;
        DrawBox(t, x, y, 100, 100, 0, 1, 0, 0);
        ASSERT_EQ(t.items().size(), 1);
        EXPECT_TRUE(t.items()[0].filled);
    }
    {
        RecordingTarget t;
        t.setDrawWidth(4);
        double x = 0, y = 0;
        DrawBox(t, x, y, 100, 100, 0, 9, 5, 0);
        EXPECT_TRUE(t.items().isEmpty());
        EXPECT_EQ(t.DrawWidth(), 4);
    }
}

TEST(DrawRoutines, DrawBoxWithNegativeWidthWritesTheLeftBack) {
    RecordingTarget a, b;
    double x1 = 1000, y1 = 500;
    DrawBox(a, x1, y1, -400, 300, 0, 1, -1, 0);
    EXPECT_DOUBLE_EQ(x1, 600);
    EXPECT_DOUBLE_EQ(y1, 500);
    double x2 = 600, y2 = 500;
    DrawBox(b, x2, y2, 400, 300, 0, 1, -1, 0);
    ASSERT_EQ(a.items().size(), b.items().size());
    for (int i = 0; i < a.items().size(); ++i) {
        EXPECT_DOUBLE_EQ(a.items()[i].x, b.items()[i].x);
        EXPECT_DOUBLE_EQ(a.items()[i].x2, b.items()[i].x2);
    }
}

TEST(DrawRoutines, ShadowPrintDrawsBlackThenWhiteOffsetCopy) {
    RecordingTarget t;
    ShadowPrint(t, "שבת מברכים");
    EXPECT_EQ(t.items().first().kind, DrawItem::Clear);
    const auto texts = t.texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0].color, kBlack);
    EXPECT_DOUBLE_EQ(texts[0].x, 0);
    EXPECT_EQ(texts[1].color, kWhite);
    EXPECT_DOUBLE_EQ(texts[1].x, 25);
    EXPECT_DOUBLE_EQ(texts[1].y, 25);
    EXPECT_EQ(t.ForeColor(), kWhite);
}

} // namespace

namespace {

// Rules and boxes reach the paper as thick as on the preview.
TEST_F(PdfTargetTest, LinesAndBoxesReachThePaper) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    const QString pdf = folder_.file("lines.pdf");
    printer.setOutputFileName(pdf);
    {
        PrinterTarget t(&printer);
        t.setDrawWidth(5);
        t.Line(0, 1440, 11906, 1440, kNavy); // 1 inch down, 75 twips thick
        t.Box(1440, 4320, 2880, 5760, 0, true);
        t.EndDoc();
    }
    QProcess p;
    p.start("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, folder_.file("lines")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QImage img(folder_.file("lines.png"));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(QColor(img.pixel(300, 72)).blue(), 128);
    EXPECT_EQ(QColor(img.pixel(300, 72)).red(), 0);
    EXPECT_EQ(QColor(img.pixel(300, 60)), QColor(Qt::white));
    EXPECT_EQ(QColor(img.pixel(108, 252)), QColor(Qt::black));
}

} // namespace

namespace {

TEST(LeftToRightRuns, NumbersAndReferencesBecomeOneLeftToRightRun) {
    const QString L = QString(QChar(0x2066)), P = QString(QChar(0x2069));
    struct Case {
        QString text, expected;
    } cases[] = {
        {"יתרה -227", "יתרה " + L + "-227" + P},
        {"(53)", L + "(53)" + P},
        {"אסמכתא X*", "אסמכתא " + L + "X*" + P},
        {"01/01/2024 - 31/12/2024", L + "01/01/2024" + P + " - " + L + "31/12/2024" + P},
        {"טלפון 050-200000.", "טלפון " + L + "050-200000" + P + "."},
        {"(ת.ז. 12345)", "(ת.ז. " + L + "12345" + P + ")"},
        {"Herzl 12 ירושלים", L + "Herzl 12" + P + " ירושלים"},
        // A dash between a Hebrew name and an address stays with the name.
        {"טובלון - www.tovelon.co.il", "טובלון - " + L + "www.tovelon.co.il" + P},
        {"Herzl 12 - ירושלים", L + "Herzl 12" + P + " - ירושלים"},
        {"שלום עולם", "שלום עולם"},
        {"10:30", L + "10:30" + P},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeftToRightRuns(c.text), c.expected) << c.text.toStdString();
}

// On a Hebrew page a number reads as written: its minus sign on the left,
// a reference's mark after it, a bracketed amount without a blank.
TEST_F(PdfTargetTest, NumbersOnARightToLeftPageReadAsWritten) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QString pdf = folder_.file("numbers.pdf");
    printer.setOutputFileName(pdf);
    const QStringList lines = {
        "יתרה -227 שקלים", "(53)", "אסמכתא X*", "-75", "נולד 19/09/1948 טלפון 050-2000000",
        "שעה 10:30"};
    {
        PrinterTarget t(&printer);
        t.setFontName("David");
        t.setFontSize(14);
        t.setRightToLeft(true);
        for (int i = 0; i < lines.size(); ++i) {
            t.setCurrentX(1440);
            t.setCurrentY(1440 + 600 * i);
            t.Print(lines[i]);
        }
        t.EndDoc();
    }
    // The words as they stand on the paper, from left to right.
    const QStringList words = testsupport::PdfWordTexts(pdf);
    const QString all = words.join(u' ');
    for (const char* expected : {"-227", "(53)", "X*", "-75", "19/09/1948", "050-2000000", "10:30"})
        EXPECT_TRUE(words.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                 << all.toStdString();
    for (const char* reversed : {"227-", "*X", "75-", ")53("})
        EXPECT_FALSE(words.contains(QString::fromUtf8(reversed))) << reversed;
}

} // namespace
