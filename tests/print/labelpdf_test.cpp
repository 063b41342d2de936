// A label page printed to a PDF file and read back with pdftotext.
#include "printfixture.h"

#include "print/labelsheet.h"
#include "print/print.h"
#include "reports/engine/reportregistry.h"
#include "reports/engine/reportservices.h"
#include "support/pdftext.h"
#include "support/press.h"

#include <QImage>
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
        // A printer prints nothing within 4 mm of the paper's edge: the
        // names of the column at the page's right edge end there.
        EXPECT_NEAR(xMax, std::min(right, 595.28 - 4 / 25.4 * 72), 1.0) << "label " << i;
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

namespace {

// Members with a tag each in the first-name line, so that every one of them
// can be found on the paper.
class LabelPdfMembers : public LabelPdf {
protected:
    void SetUp() override {
        LabelPdf::SetUp();
        tovel::reports::setSynTitleProvider([] { return QStringLiteral("בית כנסת אוהל משה"); });
        credit_ = tovel::reports::CreditLine();
        tovel::reports::setCreditLine(QStringLiteral("ניהול קהילה"));
        setSetting(QStringLiteral("דוח_מדבקות"), QStringLiteral("0012          David000900010000"));
        labelLinesOff();
        setSetting("מדבקה_שם", 1);
        MakeTBtmp();
    }
    void TearDown() override {
        tovel::reports::setCreditLine(credit_);
        tovel::reports::setSynTitleProvider({});
        LabelPdf::TearDown();
    }
    QString credit_;
    QStringList members(int n) {
        QStringList tags;
        for (int i = 1; i <= n; ++i) {
            tags << QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0'));
            AddTmpRow({{"ID", 100 + i}, {"family", QStringLiteral("כהן")}, {"privt", tags.last()}});
        }
        return tags;
    }
    // Prints every page of the report shown in rep through its buttons and
    // returns the PDF file.
    QString printAll(report& rep, const QString& name) {
        const QString pdf = folder_.file(name);
        tovel::reports::ProgramPrinter().setOutputFileName(pdf);
        rep.show();
        EXPECT_TRUE(activate(&rep));
        rep.הפעל_דוח(rep.הצג(), 1);
        rep.מ_->setText("1");
        rep.עד_->setText(rep.מספר_הדפים->text());
        if (rep.הדפס->isEnabled())
            testsupport::Press(rep.הדפס);
        else
            testsupport::Press(rep.הדפס_דף);
        // Kept for a look when TOVEL_SHOTS names a folder.
        if (const QString dir = qEnvironmentVariable("TOVEL_SHOTS"); !dir.isEmpty())
            QFile::copy(pdf, dir + QLatin1Char('/') + name);
        return pdf;
    }
    // The tags found on the paper, each once for every page it lies whole on.
    static QStringList tagsOnPaper(const QString& pdf) {
        const QRegularExpression tag(QStringLiteral("^M\\d\\d$"));
        QStringList found;
        for (const PdfWord& w : testsupport::PdfWords(pdf))
            if (tag.match(w.text).hasMatch() && w.yMin >= 0 && w.yMax <= 842 && w.xMin >= 0 &&
                w.xMax <= 595)
                found << w.text;
        found.sort();
        return found;
    }
};

// A label height typed without Enter and confirmed with "אשר" brings the
// page-fit warning; whatever the answer, every member is on the printed
// sheets, each once.
TEST_F(LabelPdfMembers, AHeightTypedWithoutEnterWarnsAndEveryMemberIsPrinted) {
    tovel::reports::ScopedReport entry(LabelSheetEntry());
    for (const int answer : {vb::vbNo, vb::vbYes}) {
        SCOPED_TRACE(answer == vb::vbNo ? "No" : "Yes");
        const LabelLayout defaults;
        for (int i = 0; i < kLayoutBoxes; ++i)
            setSetting(layoutField(i), defaults.value(i));
        Exec("DELETE FROM TBtmp");
        const QStringList tags = members(26);
        report rep;
        rep.שם_דוח->setText(QStringLiteral("דוח_מדבקות"));
        tovel::reports::setFrmRprt(&rep);
        auto w = std::make_unique<FrmTypTags>();
        w->Form_Load();
        ASSERT_TRUE(activate(w.get()));
        boxes_.clear();
        answer_ = [answer](const tovel::MsgBoxCall&) { return answer; };
        auto* height = w->findChild<QLineEdit*>(QStringLiteral("גובה_תווית"));
        testsupport::Press(height);
        QTest::keyClick(height, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(height, "45");
        testsupport::Press(w->findChild<QPushButton*>(QStringLiteral("אישור_0")));
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_EQ(boxes_[0].title, QStringLiteral("צלעון"));
        EXPECT_NE(setting("גובה_תווית").toDouble(), 45);
        w.reset();
        const QString pdf = printAll(rep, answer == vb::vbNo ? "no.pdf" : "yes.pdf");
        EXPECT_EQ(tagsOnPaper(pdf), tags);
        tovel::reports::setFrmRprt(nullptr);
    }
}

// A stored layout that runs past the paper (as a file may hold it) carries
// the labels that would fall off the page over to the next one.
TEST_F(LabelPdfMembers, ALayoutLongerThanThePageCarriesItsLastRowsOver) {
    tovel::reports::ScopedReport entry(LabelSheetEntry());
    setSetting("גובה_תווית", 45); // 8 rows of 45 mm from 7 mm: 6 fit an A4 page
    const QStringList tags = members(26);
    report rep;
    rep.שם_דוח->setText(QStringLiteral("דוח_מדבקות"));
    const QString pdf = printAll(rep, "overflow.pdf");
    EXPECT_EQ(rep.מספר_הדפים->text(), "2"); // 18 labels a page
    EXPECT_EQ(testsupport::PdfPages(pdf), 2);
    EXPECT_EQ(tagsOnPaper(pdf), tags);
}

// No ink of a label sheet within 4 mm of the paper's edge, where a printer
// cannot print: not the institution's line of a top row at the page's top
// edge, not a line or a frame of a column at the page's side.
TEST_F(LabelPdfMembers, NothingIsPrintedWithinThePrintersEdge) {
    tovel::reports::ScopedReport entry(LabelSheetEntry());
    struct Case {
        const char* name;
        int orientation;
        double down, across, height, width, top, left;
    };
    const Case cases[] = {
        {"landscape refit", 2, 5, 2, 42, 143, 0, 1},
        {"portrait default", 1, 8, 3, 35, 70, 7, 0},
        {"portrait refit", 1, 8, 3, 35.8, 70, 0.6, 0},
    };
    const QStringList tags = members(30);
    setSetting("lin", 1);
    setSetting("מדבקה_כתובת", 1);
    setSetting("מדבקה_עיר", 1);
    Exec("UPDATE TBtmp SET address = 'רחוב הנביאים 12', city = 'ירושלים'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSetting(QStringLiteral("דוח_מדבקות"),
                   QStringLiteral("0012          David0009") +
                       QStringLiteral("%1").arg(c.orientation, 4, 10, QLatin1Char('0')) +
                       QStringLiteral("0000"));
        setSetting("תויות_לגובה", c.down);
        setSetting("תויות_לרוחב", c.across);
        setSetting("גובה_תווית", c.height);
        setSetting("רוחב_תווית", c.width);
        setSetting("שוליים_עליון", c.top);
        setSetting("שוליים_שמאל", c.left);
        report rep;
        rep.שם_דוח->setText(QStringLiteral("דוח_מדבקות"));
        const QString pdf = printAll(rep, QString::fromUtf8(c.name) + ".pdf");
        const double paperW = c.orientation == 2 ? 841.89 : 595.28;
        const double paperH = c.orientation == 2 ? 595.28 : 841.89;
        // The sheet is laid out on 210 x 297 mm; the PDF's A4 page is a few
        // hundredths of a millimetre narrower.
        const double edge = 4 / 25.4 * 72 - 0.1;
        int words = 0;
        for (const PdfWord& w : testsupport::PdfWords(pdf)) {
            if (w.page != 1) continue;
            ++words;
            EXPECT_GE(w.xMin, edge) << w.text.toStdString();
            EXPECT_GE(w.yMin, edge) << w.text.toStdString();
            EXPECT_LE(w.xMax, paperW - edge) << w.text.toStdString();
            EXPECT_LE(w.yMax, paperH - edge) << w.text.toStdString();
        }
        EXPECT_GT(words, 0);
        // The ink of the page, frames included: nothing dark in the strip.
        const QImage page = testsupport::PdfPageImage(pdf, 1, 72);
        ASSERT_FALSE(page.isNull());
        const int strip = int(std::floor(edge * page.width() / paperW)) - 1;
        int inked = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if ((x < strip || y < strip || x >= page.width() - strip ||
                     y >= page.height() - strip) &&
                    qGray(page.pixel(x, y)) < 160)
                    ++inked;
        EXPECT_EQ(inked, 0);
        // Every member of the page is still on it.
        QStringList onPage;
        for (const PdfWord& w : testsupport::PdfWords(pdf))
            if (w.page == 1 && w.text.startsWith('M')) onPage << w.text;
        EXPECT_EQ(onPage.size(), std::min(30, int(c.down * c.across)));
    }
}

} // namespace
