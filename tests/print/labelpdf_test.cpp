// A label page printed to a PDF file and read back with pdftotext.
#include "printfixture.h"

#include "print/labelsheet.h"
#include "print/print.h"
#include "reports/engine/reportregistry.h"
#include "support/pdftext.h"
#include "support/press.h"

#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <cmath>
#include <memory>

using namespace tovel::print;
using tovel::reports::report;

namespace {

using testsupport::PdfWord;

// The words of page 1 with their boxes, in points from the top-left corner.
QVector<PdfWord> pdfWords(const QString& pdf) {
    QVector<PdfWord> words;
    for (const PdfWord& w : testsupport::PdfWords(pdf))
        if (w.page == 1) words << w;
    return words;
}

class LabelPdf : public PrintFixture {};

TEST_F(LabelPdf, OnePageHoldsTwentyFourNamesOnTheGrid) {
    tovel::reports::ScopedReport entry(LabelSheetEntry());
    setSetting(QStringLiteral("דוח_מדבקות"), QStringLiteral("0012          David0009000100000"));
    labelLinesOff();
    setSetting("lin", 1);
    MakeTBtmp();
    QStringList names;
    for (int i = 0; i < 30; ++i) {
        names << QStringLiteral("לוי") + QChar(0x05D0 + i % 27);
        AddTmpRow({{"ID", 100 + i}, {"family", names.last()}});
    }
    const QString pdf = folder_.file("labels.pdf");
    tovel::reports::ProgramPrinter().setOutputFileName(pdf);
    report rep;
    rep.שם_דוח->setText(QStringLiteral("דוח_מדבקות"));
    rep.הפעל_דוח(rep.הצג(), 1);
    ASSERT_EQ(rep.מספר_הדפים->text(), "2");
    ASSERT_TRUE(activate(&rep));
    testsupport::Press(rep.הדפס_דף);
    ASSERT_EQ(testsupport::PdfPages(pdf), 1);

    const QVector<PdfWord> words = pdfWords(pdf);
    ASSERT_FALSE(words.isEmpty());
    // Each label (row r, column c) of 70 x 35 mm from (0, 7 mm): the name's
    // right end on the label's right edge, its top half the inner margin
    // below the label's top. Letters may come out as several words.
    const double pt = 1 / 20.0, mm = 56.7;
    int found = 0;
    for (int i = 0; i < 24; ++i) {
        const int r = i / 3, c = i % 3;
        const double left = c * 70 * mm * pt, right = (c + 1) * 70 * mm * pt;
        const double top = (7 + r * 35) * mm * pt + 113.4 * pt;
        QVector<PdfWord> line;
        for (const PdfWord& w : words)
            if (w.xMin >= left - 1 && w.xMax <= right + 1 && w.yMin >= top - 2 &&
                w.yMin <= top + 8 && w.yMax - w.yMin > 9)
                line << w;
        ASSERT_FALSE(line.isEmpty()) << "label " << i;
        double xMax = 0;
        QString letters;
        for (const PdfWord& w : line) {
            xMax = std::max(xMax, w.xMax);
            letters += w.text;
        }
        QString expected = names[i];
        std::sort(letters.begin(), letters.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(letters, expected) << "label " << i;
        EXPECT_NEAR(xMax, right, 1.0) << "label " << i;
        double yTop = 1e9;
        for (const PdfWord& w : line)
            yTop = std::min(yTop, w.yMin);
        // The line's box starts at the text's top.
        EXPECT_NEAR(yTop, top, 1.0) << "label " << i;
        ++found;
    }
    EXPECT_EQ(found, 24);
    // The page is rendered for a look: a PNG beside the PDF.
    QProcess render;
    render.start("pdftoppm", {"-png", "-r", "50", "-f", "1", "-l", "1", pdf, folder_.file("page")});
    ASSERT_TRUE(render.waitForFinished(30000));
    EXPECT_EQ(render.exitCode(), 0);
    if (!qEnvironmentVariableIsEmpty("TOVEL_KEEP_PDF")) {
        QFile::copy(pdf, qEnvironmentVariable("TOVEL_KEEP_PDF"));
    }
}

} // namespace

namespace {

// Printing a range makes one document: the report never ends it itself.
TEST_F(LabelPdf, ARangeOfPagesIsOneDocument) {
    tovel::reports::ScopedReport entry(LabelSheetEntry());
    MakeTBtmp();
    for (int i = 0; i < 30; ++i)
        AddTmpRow({{"ID", 100 + i}, {"family", QStringLiteral("לוי")}});
    const QString pdf = folder_.file("range.pdf");
    tovel::reports::ProgramPrinter().setOutputFileName(pdf);
    report rep;
    rep.שם_דוח->setText(QStringLiteral("דוח_מדבקות"));
    rep.הפעל_דוח(rep.הצג(), 1);
    rep.מ_->setText("1");
    rep.עד_->setText(rep.מספר_הדפים->text());
    ASSERT_TRUE(activate(&rep));
    testsupport::Press(rep.הדפס);
    EXPECT_EQ(testsupport::PdfPages(pdf), 2);
}

} // namespace

namespace {

// A layout made for a landscape page prints on a landscape page: every label
// of the sheet is on the paper, none lost past a portrait page's edge.
TEST_F(LabelPdf, ALandscapeLayoutPrintsOnALandscapePage) {
    tovel::reports::ScopedReport entry(LabelSheetEntry());
    // As the label layout window stores it: 31 characters, orientation 2.
    setSetting(QStringLiteral("דוח_מדבקות"), QStringLiteral("0012          David000900020000"));
    labelLinesOff();
    setSetting("תויות_לגובה", 5);
    setSetting("תויות_לרוחב", 6);
    setSetting("גובה_תווית", 42);
    setSetting("רוחב_תווית", 49);
    setSetting("רווח_על", 0);
    setSetting("רווח_צד", 0);
    setSetting("שוליים_עליון", 0);
    setSetting("שוליים_שמאל", 0);
    MakeTBtmp();
    for (int i = 0; i < 30; ++i)
        AddTmpRow({{"ID", 100 + i}, {"family", QStringLiteral("כהן")}});
    const QString pdf = folder_.file("landscape.pdf");
    tovel::reports::ProgramPrinter().setOutputFileName(pdf);
    report rep;
    rep.שם_דוח->setText(QStringLiteral("דוח_מדבקות"));
    rep.הפעל_דוח(rep.הצג(), 1);
    ASSERT_EQ(rep.מספר_הדפים->text(), "1");
    // The preview is the landscape sheet too.
    EXPECT_GT(rep.previewTarget().ScaleWidth(), rep.previewTarget().ScaleHeight());
    rep.הדפס_דף_Click();
    const auto size =
        QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+))").match(testsupport::PdfInfo(pdf));
    ASSERT_TRUE(size.hasMatch());
    EXPECT_NEAR(size.captured(1).toDouble(), 841.89, 1);
    EXPECT_NEAR(size.captured(2).toDouble(), 595.28, 1);
    const QVector<PdfWord> words = pdfWords(pdf);
    const double pt = 1 / 20.0, mm = 56.7;
    for (int i = 0; i < 30; ++i) {
        const int r = i / 6, c = i % 6;
        const double left = c * 49 * mm * pt, right = (c + 1) * 49 * mm * pt;
        const double top = r * 42 * mm * pt, bottom = (r + 1) * 42 * mm * pt;
        int inLabel = 0;
        for (const PdfWord& w : words)
            if (w.xMin >= left - 1 && w.xMax <= right + 1 && w.yMin >= top && w.yMax <= bottom &&
                w.yMax - w.yMin > 9)
                ++inLabel;
        EXPECT_GT(inLabel, 0) << "label " << i;
    }
}

} // namespace
