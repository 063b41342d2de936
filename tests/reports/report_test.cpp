#include "db/dbdef.h"
#include "db/membermarks.h"
#include "platform/mail.h"
#include "platform/stationfolder.h"
#include "platform/writeproblem.h"
#include "reportfixture.h"
#include "reports/engine/formmail.h"
#include "reports/engine/formsendto.h"
#include "reports/engine/pipedfile.h"
#include "reports/engine/previewbox.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/reportregistry.h"
#include "support/focus.h"
#include "support/pdftext.h"
#include "support/pictures.h"
#include "support/press.h"
#include "support/runprogresswatch.h"
#include "support/smalldisk.h"
#include "support/stations.h"
#include "support/typetext.h"
#include "support/wheel.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cerrno>
#include <gtest/gtest.h>
#include <optional>

using namespace tovel::reports;

namespace {

// Answers the next modal window once it is open: hands it to f, which closes it.
void whenModalOpens(std::function<void(QWidget*)> f) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, f] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            f(w);
        }
    });
    timer->start(10);
}

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Call {
    int page;
    bool printer;
    double zoom;
};

// A test report of five pages: each page prints its number.
class ReportWindowTest : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        entry_ = std::make_unique<ScopedReport>(
            ReportEntry{"Re_test", 1, {}, [this](report& rep, DrawTarget& t, int page) {
                            calls_.push_back({page, rep.objprn(t), rep.ZoomFactor()});
                            rep.SetPageButtons(page, pages_);
                            if (pages_ == 0) return 0;
                            t.setFontSize(14 * rep.ZoomFactor());
                            t.setCurrentX(1440 * rep.ZoomFactor());
                            t.setCurrentY(1440 * rep.ZoomFactor());
                            t.Print(QString("page %1 of %2").arg(page).arg(pages_));
                            t.Box(0, 0, 2000 * rep.ZoomFactor(), 500 * rep.ZoomFactor(), 0, true);
                            return pages_;
                        }});
        ASSERT_TRUE(entry_->registered());
        rep_ = std::make_unique<report>();
    }
    void TearDown() override {
        rep_.reset();
        entry_.reset();
        ReportFixture::TearDown();
    }
    // The launch protocol.
    void launch(const QString& key = "Re_test") {
        rep_->שם_דוח->setText(key);
        rep_->תיאור_דוח->setText("title");
        rep_->הפעל_דוח(rep_->הצג(), 1);
        rep_->מ_->setText("1");
        rep_->עד_->setText(rep_->מספר_הדפים->text());
        // On screen, as the program shows it, so its buttons are pressed
        // where a user presses them.
        rep_->show();
        ASSERT_TRUE(testsupport::Activate(rep_.get()));
    }
    struct Buttons {
        bool first, previous, next, last;
        bool operator==(const Buttons&) const = default;
    };
    Buttons buttons() const {
        return {rep_->cmdfirst->isEnabled(), rep_->cmdPrevious->isEnabled(),
                rep_->cmdnext->isEnabled(), rep_->cmdlast->isEnabled()};
    }

    int pages_ = 5;
    std::vector<Call> calls_;
    std::unique_ptr<ScopedReport> entry_;
    std::unique_ptr<report> rep_;
};

TEST_F(ReportWindowTest, WindowHasItsNamedControls) {
    for (const char* name : {"שם_דוח",  "תיאור_דוח", "מספר_הדפים",  "cmdStatus", "מ_",      "עד_",
                             "עותקים",  "cmdfirst",  "cmdPrevious", "cmdnext",   "cmdlast", "הדפס",
                             "הדפס_דף", "סגור",      "מאפיינים",    "zoom",      "סטטוס",   "המתן",
                             "תמונה",   "מודגש",     "הצג",         "סרגל"})
        EXPECT_NE(rep_->findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(rep_->windowTitle(), "דוחות");
    EXPECT_EQ(rep_->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(rep_->zoom->currentText(), "100");
    EXPECT_EQ(rep_->עותקים->text(), "1");
    EXPECT_FALSE(rep_->cmdlast->isEnabled());
    EXPECT_FALSE(rep_->שם_דוח->isVisible());
}

TEST_F(ReportWindowTest, DispatchDrawsThePageAndSetsTheControls) {
    launch();
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].page, 1);
    EXPECT_FALSE(calls_[0].printer);
    EXPECT_EQ(rep_->cmdStatus->text(), "1");
    EXPECT_EQ(rep_->מספר_הדפים->text(), "5");
    EXPECT_EQ(rep_->עד_->text(), "5");
    EXPECT_EQ(buttons(), (Buttons{false, false, true, true}));
    EXPECT_TRUE(rep_->הדפס->isEnabled());
    EXPECT_TRUE(rep_->מ_->isEnabled());
    EXPECT_EQ(rep_->סטטוס->text(), "210 x 297");
    EXPECT_EQ(FrmRprt(), rep_.get());
    // The preview is the printer page at zoom 1, drawn on.
    EXPECT_DOUBLE_EQ(rep_->previewTarget().ScaleWidth(), rep_->Printer().ScaleWidth());
    EXPECT_EQ(rep_->previewTarget().image().pixel(5, 5), qRgb(0, 0, 0));
}

TEST_F(ReportWindowTest, OnePageLeavesPrintingAndTheRangeDisabled) {
    pages_ = 1;
    launch();
    EXPECT_FALSE(rep_->הדפס->isEnabled());
    EXPECT_FALSE(rep_->מ_->isEnabled());
    EXPECT_FALSE(rep_->עד_->isEnabled());
    EXPECT_EQ(buttons(), (Buttons{false, false, false, false}));
}

TEST_F(ReportWindowTest, RecordingTargetIsSetUpLikeThePreview) {
    launch();
    RecordingTarget t(1, 1);
    rep_->zoom->setEditText("% 150");
    rep_->הפעל_דוח(t, 3);
    EXPECT_DOUBLE_EQ(t.ScaleWidth(), rep_->Printer().ScaleWidth() * 1.5);
    EXPECT_DOUBLE_EQ(rep_->previewTarget().ScaleWidth(), rep_->Printer().ScaleWidth() * 1.5);
    EXPECT_TRUE(t.RightToLeft()); // Hebrew
    EXPECT_EQ(t.clears(), 1);
    const auto texts = t.texts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].text, "page 3 of 5");
    EXPECT_DOUBLE_EQ(texts[0].x, 1440 * 1.5);
    EXPECT_DOUBLE_EQ(texts[0].fontSize, 14 * 1.5);
    EXPECT_DOUBLE_EQ(rep_->Printer().FontSize(), 10); // the printer's font stays 10
    EXPECT_EQ(buttons(), (Buttons{true, true, true, true}));
}

TEST_F(ReportWindowTest, EnglishWritesLeftToRight) {
    setSetting("Language", 1);
    RecordingTarget t;
    rep_->שם_דוח->setText("Re_test");
    rep_->הפעל_דוח(t, 1);
    EXPECT_FALSE(t.RightToLeft());
    EXPECT_FALSE(rep_->previewTarget().RightToLeft());
}

TEST_F(ReportWindowTest, ForcedTitleAndComputedOrientation) {
    int wide = 21, high = 20;
    ScopedReport forced(
        {"Re_forced", 1, "רשימת מתפללים", [](report&, DrawTarget&, int) { return 1; }});
    ScopedReport map({"Re_map",
                      1,
                      {},
                      [](report&, DrawTarget&, int) { return 1; },
                      [&](report&) { return high >= wide ? 1 : 2; }});
    rep_->שם_דוח->setText("Re_forced");
    rep_->תיאור_דוח->setText("something else");
    rep_->הפעל_דוח(rep_->הצג(), 1);
    EXPECT_EQ(rep_->תיאור_דוח->text(), "רשימת מתפללים");
    rep_->שם_דוח->setText("Re_map");
    rep_->הפעל_דוח(rep_->הצג(), 1);
    EXPECT_EQ(orientationCode(ProgramPrinter()), 2);
    EXPECT_EQ(rep_->סטטוס->text(), "297 x 210");
    EXPECT_GT(rep_->previewTarget().ScaleWidth(), rep_->previewTarget().ScaleHeight());
    wide = 20;
    rep_->הפעל_דוח(rep_->הצג(), 1);
    EXPECT_EQ(orientationCode(ProgramPrinter()), 1);
}

TEST_F(ReportWindowTest, UnknownKeyDrawsNothingAndKeepsThePreview) {
    launch();
    const QImage before = rep_->previewTarget().image();
    rep_->שם_דוח->setText("Re_alfon");
    rep_->מספר_הדפים->setText("5");
    rep_->הפעל_דוח(rep_->הצג(), 2);
    EXPECT_EQ(calls_.size(), 1u);
    EXPECT_EQ(rep_->previewTarget().image(), before);
    EXPECT_EQ(rep_->מספר_הדפים->text(), "5");
    EXPECT_TRUE(rep_->הדפס->isEnabled());
}

TEST_F(ReportWindowTest, NoPrinterDrawsNothing) {
    launch();
    const Buttons before = buttons();
    setPrinterListProvider([] { return PrinterList{{}, {}, false}; });
    boxes_.clear();
    testsupport::Press(rep_->cmdnext);
    EXPECT_EQ(calls_.size(), 1u);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].prompt, "התקן מדפסת");
    EXPECT_EQ(buttons(), before);
}

TEST_F(ReportWindowTest, AFailingProcedureIsReportedAndTheWindowGoesOn) {
    ScopedReport bad({"Re_bad", 1, {}, [](report&, DrawTarget&, int) -> int {
                          throw std::runtime_error("הטבלה הזמנית חסרה");
                      }});
    rep_->שם_דוח->setText("Re_bad");
    rep_->הפעל_דוח(rep_->הצג(), 1);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].prompt, "הטבלה הזמנית חסרה");
    EXPECT_EQ(rep_->סטטוס->text(), "210 x 297");
}

TEST_F(ReportWindowTest, PageButtonsAndThePageBox) {
    launch();
    testsupport::Press(rep_->cmdnext);
    EXPECT_EQ(rep_->cmdStatus->text(), "2");
    testsupport::Press(rep_->cmdlast);
    EXPECT_EQ(rep_->cmdStatus->text(), "5");
    EXPECT_EQ(buttons(), (Buttons{true, true, false, false}));
    const size_t n = calls_.size();
    rep_->cmdnext_Click(); // disabled on the last page: nothing, not even a redraw
    EXPECT_EQ(calls_.size(), n);
    testsupport::Press(rep_->cmdPrevious);
    EXPECT_EQ(rep_->cmdStatus->text(), "4");
    testsupport::Press(rep_->cmdfirst);
    EXPECT_EQ(rep_->cmdStatus->text(), "1");
    rep_->cmdPrevious_Click();
    EXPECT_EQ(rep_->cmdStatus->text(), "1");
    struct Case {
        QString typed, shown;
    } cases[] = {{"99", "5"}, {"0", "1"}, {"abc", "1"}, {"3", "3"}};
    for (const Case& c : cases) {
        rep_->cmdStatus->setText(c.typed);
        rep_->cmdStatusEntered();
        EXPECT_EQ(rep_->cmdStatus->text(), c.shown) << c.typed.toStdString();
        EXPECT_EQ(calls_.back().page, c.shown.toInt());
    }
    // The pop-up's page items do as the buttons.
    rep_->mnuדף(0);
    EXPECT_EQ(rep_->cmdStatus->text(), "4");
    rep_->mnuדף(3);
    EXPECT_EQ(rep_->cmdStatus->text(), "5");
}

TEST_F(ReportWindowTest, RangeBoxesKeepWithinThePages) {
    launch();
    struct Case {
        QLineEdit* box;
        QString typed, kept;
    } cases[] = {
        {rep_->מ_, "0", "1"}, {rep_->עד_, "12", "5"}, {rep_->עד_, "3", "3"}, {rep_->מ_, "x", "1"}};
    const size_t n = calls_.size();
    for (const Case& c : cases) {
        c.box->setText(c.typed);
        rep_->rangeEntered(c.box);
        EXPECT_EQ(c.box->text(), c.kept) << c.typed.toStdString();
    }
    EXPECT_EQ(calls_.size(), n); // nothing redrawn
}

TEST_F(ReportWindowTest, ZoomSteps) {
    launch();
    struct Case {
        QString before;
        int command; // 0 "-", 1 "+", 2 "% 100"
        QString after;
    } cases[] = {{"15", 0, "10"},
                 {"300", 1, "300"},
                 {"% 25", 1, "35"},
                 {"% 75", 0, "65"},
                 {"250", 2, "100"}};
    for (const Case& c : cases) {
        rep_->zoom->setEditText(c.before);
        rep_->previewBox()->move(40, 50);
        rep_->הגדל_הקטן_Click(c.command == 2 ? 0 : c.command);
        if (c.command == 2) rep_->mnuגודל(2);
        EXPECT_EQ(rep_->zoom->currentText(), c.after) << c.before.toStdString();
        EXPECT_DOUBLE_EQ(calls_.back().zoom, c.after.toDouble() / 100);
        // The page is home: at the top, centred across the area when narrower.
        const QRect page = rep_->previewBox()->geometry();
        const int area = rep_->findChild<QWidget*>("pageArea")->width();
        EXPECT_EQ(page.top(), 0) << c.before.toStdString();
        EXPECT_EQ(page.left(), std::max(0, (area - page.width()) / 2)) << c.before.toStdString();
    }
    // Enter clamps and redraws without moving the page.
    rep_->zoom->setEditText("500");
    rep_->previewBox()->move(40, 50);
    rep_->zoomEntered();
    EXPECT_EQ(rep_->zoom->currentText(), "300");
    EXPECT_DOUBLE_EQ(calls_.back().zoom, 3.0);
    EXPECT_EQ(rep_->previewBox()->pos(), QPoint(40, 50));
}

TEST_F(ReportWindowTest, APreviewThatCannotBeMadeFallsBackToFifty) {
    launch();
    rep_->zoom->setEditText("abc"); // reads 0: no page can be made at that size
    rep_->Redraw();
    EXPECT_EQ(rep_->zoom->currentText(), "50");
    EXPECT_DOUBLE_EQ(calls_.back().zoom, 0.5);
    EXPECT_DOUBLE_EQ(rep_->previewTarget().ScaleWidth(), rep_->Printer().ScaleWidth() * 0.5);
}

TEST_F(ReportWindowTest, DraggingMovesThePage) {
    launch();
    auto* box = rep_->previewBox();
    box->move(0, 0);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), box->mapToGlobal(QPointF(10, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 25), box->mapToGlobal(QPointF(30, 25)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    EXPECT_EQ(box->pos(), QPoint(20, 15));
    EXPECT_EQ(box->cursor().shape(), Qt::SizeAllCursor);
}

// The page stands centred across its area on a large and a small screen and
// stays so when the window changes size, measured in the window's picture:
// the grey bands on either side of the white page are alike.
TEST_F(ReportWindowTest, ThePageStandsCentredAcrossTheWindow) {
    launch();
    rep_->setWindowState(Qt::WindowNoState);
    auto* area = rep_->findChild<QWidget*>("pageArea");
    ASSERT_NE(area, nullptr);
    struct Case {
        QSize window;
        const char* zoom;
    };
    const Case cases[] = {{{1280, 1024}, "100"},
                          {{1024, 768}, "100"},
                          {{1280, 1024}, "50"},
                          {{1024, 768}, "50"},
                          {{1280, 1024}, "100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1x%2 at %3%")
                         .arg(c.window.width())
                         .arg(c.window.height())
                         .arg(c.zoom)
                         .toStdString());
        rep_->zoom->setEditText(c.zoom);
        rep_->zoomChosen();
        rep_->resize(c.window);
        QApplication::processEvents();
        ASSERT_EQ(rep_->width(), c.window.width());
        const QImage shot = area->grab().toImage();
        const int y = std::min(shot.height(), rep_->previewBox()->height()) / 2;
        auto grey = [&](int x) { return shot.pixelColor(x, y) == QColor(128, 128, 128); };
        int left = 0, right = 0;
        while (left < shot.width() && grey(left))
            ++left;
        while (right < shot.width() && grey(shot.width() - 1 - right))
            ++right;
        ASSERT_LT(left, shot.width()) << "no page in the window's picture";
        EXPECT_EQ(shot.pixelColor(left, y), QColor(Qt::white));
        // 794 pixels of page at 100 %: a band of some 240 pixels each side
        // in 1280, 115 in 1024.
        EXPECT_GT(left, 100);
        EXPECT_LE(std::abs(left - right), 1)
            << left << " grey at the left, " << right << " at the right";
    }
}

// The mouse wheel over the page, or over the grey beside it, scrolls a page
// taller than the window, as far as the page's ends and no further; a page
// that fits stays where it is.
TEST_F(ReportWindowTest, TheWheelScrollsThePage) {
    launch();
    rep_->setWindowState(Qt::WindowNoState);
    rep_->resize(1024, 768);
    QApplication::processEvents();
    auto* area = rep_->findChild<QWidget*>("pageArea");
    auto* box = rep_->previewBox();
    ASSERT_GT(box->height(), area->height());
    ASSERT_EQ(box->y(), 0);
    const int x = box->x();
    testsupport::Wheel(box, QPoint(0, -120));
    EXPECT_LT(box->y(), 0);
    EXPECT_EQ(box->x(), x);
    for (int i = 0; i < 60; ++i)
        testsupport::Wheel(box, QPoint(0, -120));
    EXPECT_EQ(box->y() + box->height(), area->height());
    // Over the grey band at the window's side.
    testsupport::Wheel(area, QPoint(0, 120), {}, QPoint(5, area->height() / 2));
    EXPECT_GT(box->y() + box->height(), area->height());
    for (int i = 0; i < 60; ++i)
        testsupport::Wheel(box, QPoint(0, 120));
    EXPECT_EQ(box->y(), 0);
    // At 25 % the page fits the window.
    rep_->zoom->setEditText("% 25");
    rep_->zoomChosen();
    const QPoint home = box->pos();
    ASSERT_LT(box->height(), area->height());
    testsupport::Wheel(box, QPoint(0, -120));
    EXPECT_EQ(box->pos(), home);
}

TEST_F(ReportWindowTest, PrintingARangeInCopiesToPdf) {
    launch();
    testsupport::Press(rep_->cmdnext);
    testsupport::Press(rep_->cmdnext); // page 3 shown
    rep_->zoom->setEditText("% 75");
    const QString pdf = folder_.file("out.pdf");
    ProgramPrinter().setOutputFileName(pdf);
    rep_->מ_->setText("2");
    rep_->עד_->setText("3");
    rep_->עותקים->setText("2");
    calls_.clear();
    testsupport::Press(rep_->הדפס);
    // Collated copies on the printer at zoom 1, then the page shown again.
    ASSERT_EQ(calls_.size(), 5u);
    const int order[] = {2, 3, 2, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(calls_[i].page, order[i]);
        EXPECT_TRUE(calls_[i].printer);
        EXPECT_DOUBLE_EQ(calls_[i].zoom, 1.0);
    }
    EXPECT_EQ(calls_[4].page, 3);
    EXPECT_FALSE(calls_[4].printer);
    EXPECT_EQ(rep_->zoom->currentText(), "100");
    const QStringList pages = PdfPageTexts(pdf, PdfLayout::Columns);
    ASSERT_EQ(pages.size(), 4) << PdfInfo(pdf).toStdString();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pages[i].contains(QString("page %1 of 5").arg(order[i])))
            << pages[i].toStdString();
    EXPECT_TRUE(PdfInfo(pdf).contains("(A4)")) << PdfInfo(pdf).toStdString();
}

// A print run of three parts of two, no and three pages: each page is drawn
// once, on the printer, in one document; the part without pages opens no
// sheet of its own.
TEST_F(ReportWindowTest, APrintRunDrawsEachPageOnceOnThePrinter) {
    rep_->שם_דוח->setText("Re_test");
    const QString pdf = folder_.file("run.pdf");
    ProgramPrinter().setOutputFileName(pdf);
    const int partPages[] = {2, 0, 3};
    const report::RunResult run = rep_->PrintRun(
        [&](int part) {
            pages_ = partPages[part];
            return true;
        },
        3, QStringLiteral("הדפסה"));
    EXPECT_TRUE(run.handedOver);
    EXPECT_EQ(run.printed, 2);
    EXPECT_EQ(run.reached, 3);
    EXPECT_FALSE(run.cancelled);
    std::vector<int> drawn;
    for (const Call& c : calls_) {
        EXPECT_TRUE(c.printer) << "page " << c.page << " drawn on the preview";
        drawn.push_back(c.page);
    }
    EXPECT_EQ(drawn, (std::vector<int>{1, 2, 1, 1, 2, 3}));
    const QStringList pages = PdfPageTexts(pdf, PdfLayout::Columns);
    const char* const texts[] = {"page 1 of 2", "page 2 of 2", "page 1 of 3", "page 2 of 3",
                                 "page 3 of 3"};
    ASSERT_EQ(pages.size(), 5) << PdfInfo(pdf).toStdString();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(pages[i].contains(texts[i])) << pages[i].toStdString();
}

// Cancel in the progress window while the report's pages are printed: the
// pages printed are whole and in the file, none after them, and the window
// says how many went out.
TEST_F(ReportWindowTest, CancelWhilePrintingKeepsThePagesPrintedWholeAndSaysSo) {
    launch();
    const QString pdf = folder_.file("stopped.pdf");
    ProgramPrinter().setOutputFileName(pdf);
    {
        testsupport::RunProgressWatch watch(QStringLiteral("2 מתוך 5"));
        testsupport::Press(rep_->הדפס);
        EXPECT_TRUE(watch.cancelled) << watch.counts.join('|').toStdString();
    }
    const QStringList pages = PdfPageTexts(pdf, PdfLayout::Columns);
    ASSERT_EQ(pages.size(), 2) << PdfInfo(pdf).toStdString();
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(pages[i].contains(QString("page %1 of 5").arg(i + 1)))
            << pages[i].toStdString();
    EXPECT_FALSE(QFile::exists(pdf + ".part"));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].prompt, "ההדפסה הופסקה. דפים שהודפסו: 2 מתוך 5 (דפים 1 עד 2); הדפים "
                                "שהודפסו שלמים, השאר לא הודפסו.");
}

TEST_F(ReportWindowTest, NothingToPrintStillRedrawsThePageShown) {
    launch();
    ProgramPrinter().setOutputFileName(folder_.file("none.pdf"));
    struct Case {
        QString copies, from, to;
    } cases[] = {{"0", "1", "2"}, {"1", "3", "2"}};
    for (const Case& c : cases) {
        rep_->עותקים->setText(c.copies);
        rep_->מ_->setText(c.from);
        rep_->עד_->setText(c.to);
        calls_.clear();
        rep_->הדפס_Click();
        ASSERT_EQ(calls_.size(), 1u);
        EXPECT_FALSE(calls_[0].printer);
    }
    EXPECT_FALSE(QFile::exists(folder_.file("none.pdf")));
}

TEST_F(ReportWindowTest, PrintMenuItemsSetTheRange) {
    launch();
    ProgramPrinter().setOutputFileName(folder_.file("menu.pdf"));
    testsupport::Press(rep_->cmdlast);
    rep_->mnuהדפס(0);
    EXPECT_EQ(rep_->מ_->text(), "5");
    EXPECT_EQ(rep_->עד_->text(), "5");
    EXPECT_EQ(PdfPageTexts(folder_.file("menu.pdf"), PdfLayout::Columns).size(), 1);
    rep_->mnuהדפס(1);
    EXPECT_EQ(rep_->מ_->text(), "1");
    EXPECT_EQ(rep_->עד_->text(), "5");
    EXPECT_EQ(PdfPageTexts(folder_.file("menu.pdf"), PdfLayout::Columns).size(), 5);
}

TEST_F(ReportWindowTest, GraphicPrintingPaintsThePreviewAndIsStored) {
    launch();
    EXPECT_FALSE(rep_->printG->isChecked());
    rep_->printG_Click();
    EXPECT_TRUE(rep_->printG->isChecked());
    EXPECT_EQ(setting("printg"), "1");
    ProgramPrinter().setOutputFileName(folder_.file("graphic.pdf"));
    rep_->מ_->setText("1");
    rep_->עד_->setText("2");
    calls_.clear();
    rep_->הדפס_Click();
    ASSERT_EQ(calls_.size(), 3u);
    EXPECT_FALSE(calls_[0].printer); // drawn on the preview, painted onto the paper
    EXPECT_EQ(PdfPageTexts(folder_.file("graphic.pdf"), PdfLayout::Columns).size(), 2);
    // The next run reads the check mark from the settings row.
    setSetting("printg", 0);
    rep_->Redraw();
    EXPECT_FALSE(rep_->printG->isChecked());
}

TEST_F(ReportWindowTest, CopyingPutsThePageOnTheClipboardAndInTmpBmp) {
    launch();
    rep_->העתק_הדבק(0);
    testsupport::Press(rep_->cmdnext);
    rep_->העתק_הדבק(0);
    const QString bmp = report::picFolder() + "tmp.bmp";
    ASSERT_TRUE(QFile::exists(bmp));
    EXPECT_EQ(QImage(bmp), rep_->previewTarget().image().convertToFormat(QImage(bmp).format()));
    const QImage clip = QGuiApplication::clipboard()->image();
    EXPECT_EQ(clip.size(), rep_->previewTarget().image().size());
    // Paste: the picture stays under the pages drawn later.
    QImage red(50, 50, QImage::Format_RGB32);
    red.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(red);
    rep_->העתק_הדבק(1);
    pages_ = 0; // a page that draws nothing shows the picture alone
    rep_->Redraw();
    EXPECT_EQ(rep_->previewTarget().image().pixel(20, 20), qRgb(255, 0, 0));
    EXPECT_EQ(rep_->previewTarget().image().pixel(60, 60), qRgb(255, 255, 255));
}

// The export writes exactly the pages of this export and hands exactly those
// files to the mail window.
TEST_F(ReportWindowTest, ExportOfPagesTwoToThree) {
    launch();
    testsupport::Press(rep_->cmdnext);
    testsupport::Press(rep_->cmdnext);
    testsupport::Press(rep_->cmdnext); // page 4 shown
    rep_->zoom->setEditText("% 50");
    // A file of an earlier export that must not be attached.
    QFile stale(report::picFolder() + "4.jpg");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("old");
    stale.close();
    rep_->מ_->setText("2");
    rep_->עד_->setText("3");
    QStringList attached;
    whenModalOpens([&](QWidget* w) {
        if (auto* mail = qobject_cast<tovel::FormSendTo*>(w)) attached = mail->attachments();
        static_cast<QDialog*>(w)->reject();
    });
    rep_->SendAll(1);
    const QString pic = report::picFolder();
    // In a folder of this export's own, in the station's temporary folder.
    ASSERT_EQ(rep_->exportedFiles().size(), 2);
    const QString folder = QFileInfo(rep_->exportedFiles()[0]).absolutePath();
    EXPECT_TRUE(folder.startsWith(tovel::StationTempFolder() + "/")) << folder.toStdString();
    EXPECT_EQ(rep_->exportedFiles(), (QStringList{folder + "/2.jpg", folder + "/3.jpg"}));
    EXPECT_EQ(attached, rep_->exportedFiles());
    for (const QString& f : rep_->exportedFiles()) {
        QImageReader r(f);
        EXPECT_EQ(r.format(), "jpeg") << f.toStdString();
        // Drawn at zoom 100: the page's full size.
        EXPECT_EQ(r.size(), rep_->previewTarget().image().size());
    }
    EXPECT_FALSE(QFile::exists(folder + "/tmp.bmp"));
    // Nothing of it in the shared data folder.
    EXPECT_FALSE(QFile::exists(pic + "2.jpg"));
    EXPECT_FALSE(QFile::exists(pic + "tmp.bmp"));
    // The range, the page and the zoom afterwards.
    EXPECT_EQ(rep_->מ_->text(), "2");
    EXPECT_EQ(rep_->עד_->text(), "3");
    EXPECT_EQ(rep_->cmdStatus->text(), "4");
    EXPECT_EQ(rep_->zoom->currentText(), "100");
}

TEST_F(ReportWindowTest, ExportOfThePageShownAndItsNotice) {
    launch();
    testsupport::Press(rep_->cmdlast);
    rep_->מ_->setText("1");
    rep_->עד_->setText("5");
    QString notice;
    QStringList attached;
    whenModalOpens([&](QWidget* w) {
        if (auto* mail = qobject_cast<tovel::FormSendTo*>(w)) attached = mail->attachments();
        static_cast<QDialog*>(w)->reject();
    });
    rep_->SendAll(0);
    notice = rep_->המתן->text();
    EXPECT_EQ(notice, "המתן... דף 1");
    EXPECT_FALSE(rep_->המתן->isVisible());
    ASSERT_EQ(attached.size(), 1);
    EXPECT_EQ(QFileInfo(attached[0]).fileName(), "5.jpg");
    EXPECT_EQ(rep_->מ_->text(), "1");
    EXPECT_EQ(rep_->עד_->text(), "5");
    // The next export has a folder of its own: the file of this one, which
    // a mail program may still read, stays as it was.
    const QByteArray first = FileBytes(attached[0]);
    testsupport::Press(rep_->cmdfirst);
    whenModalOpens([&](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    rep_->SendAll(0);
    ASSERT_EQ(rep_->exportedFiles().size(), 1);
    EXPECT_NE(rep_->exportedFiles()[0], attached[0]);
    EXPECT_TRUE(FileBytes(attached[0]) == first) << "the first export's file changed";
}

TEST_F(ReportWindowTest, PropertiesCommandOpensTheWindowForThisReport) {
    launch();
    setSetting("Re_test", "0012       Narkisim0009000100000");
    QString caption, font;
    whenModalOpens([&](QWidget* w) {
        caption = w->windowTitle();
        if (auto* p = dynamic_cast<Proprtis*>(w)) font = p->שם_גופן->text();
        static_cast<QDialog*>(w)->reject();
    });
    testsupport::Press(rep_->מאפיינים);
    EXPECT_EQ(caption, "מאפיינים לדוח title");
    EXPECT_EQ(font, "Narkisim"); // read afresh for the report shown
    EXPECT_EQ(FrmRprt(), rep_.get());
}

TEST_F(ReportWindowTest, LabelSheetPropertiesRedrawOnlyWhenConfirmed) {
    ScopedReport labels({"דוח_מדבקות", 1, {}, [this](report& rp, DrawTarget&, int page) {
                             calls_.push_back({page, false, 1});
                             rp.SetPageButtons(page, 2);
                             return 2;
                         }});
    launch("דוח_מדבקות");
    for (const QString& answer : {QString("0"), QString("1")}) {
        QString tagSeen;
        setLabelLayoutOpener([&](report& rp) {
            tagSeen = rp.Tag();
            if (answer == "1") rp.setTag("1");
        });
        const size_t n = calls_.size();
        rep_->מאפיינים_Click();
        EXPECT_EQ(tagSeen, "0");
        EXPECT_EQ(calls_.size(), n + (answer == "1" ? 1 : 0));
    }
    setLabelLayoutOpener({});
}

TEST_F(ReportWindowTest, OpensAtASizeThatShowsThePage) {
    report rep;
    EXPECT_TRUE(rep.windowState() & Qt::WindowMaximized);
    // A window manager that does not maximise (or none at all) leaves the
    // window at the size it was made with: nearly the whole free screen.
    rep.setWindowState(Qt::WindowNoState);
    rep.show();
    QApplication::processEvents();
    const QRect free = rep.screen()->availableGeometry();
    EXPECT_GE(rep.width(), free.width() * 0.85) << rep.width() << " of " << free.width();
    EXPECT_GE(rep.height(), free.height() * 0.85) << rep.height() << " of " << free.height();
    // It never grows past the screen, but for a toolbar wider than a small
    // screen.
    EXPECT_LE(rep.width(), std::max(free.width(), rep.minimumSizeHint().width()));
    EXPECT_LE(rep.height(), free.height());
    // The page area under the toolbar is most of it.
    EXPECT_GE(rep.findChild<QWidget*>("pageArea")->height(), free.height() / 2);
}

TEST_F(ReportWindowTest, TheRangeFollowsEveryNewPageCount) {
    pages_ = 1;
    launch();
    EXPECT_FALSE(rep_->הדפס->isEnabled());
    EXPECT_FALSE(rep_->עד_->isEnabled());
    rep_->show();
    // The report grows to two pages (a label layout redrawn through the
    // report window): the range is the two pages, and printing prints both.
    pages_ = 2;
    rep_->Redraw();
    EXPECT_EQ(rep_->מ_->text(), "1");
    EXPECT_EQ(rep_->עד_->text(), "2");
    const QString pdf = folder_.file("two.pdf");
    ProgramPrinter().setOutputFileName(pdf);
    testsupport::Press(rep_->הדפס);
    const QStringList pages = PdfPageTexts(pdf, PdfLayout::Columns);
    ASSERT_EQ(pages.size(), 2) << PdfInfo(pdf).toStdString();
    EXPECT_TRUE(pages[1].contains("page 2 of 2"));
    // Back to one page: the range with it, printing disabled again.
    pages_ = 1;
    rep_->Redraw();
    EXPECT_EQ(rep_->עד_->text(), "1");
    EXPECT_FALSE(rep_->הדפס->isEnabled());
    EXPECT_FALSE(rep_->מ_->isEnabled());
    // A range the user chose stays while the count stays.
    pages_ = 5;
    rep_->Redraw();
    rep_->מ_->setText("2");
    rep_->עד_->setText("3");
    rep_->zoom->setEditText("75");
    rep_->Redraw();
    EXPECT_EQ(rep_->מ_->text(), "2");
    EXPECT_EQ(rep_->עד_->text(), "3");
}

TEST_F(ReportWindowTest, PdfPagesKeepAnOfficePrintersMargins) {
    launch();
    const QString pdf = folder_.file("margins.pdf");
    ProgramPrinter().setOutputFileName(pdf);
    rep_->הדפס_דף_Click();
    // The box at the page's (0, 0) lies 5 mm in from the paper's corner:
    // a printer that cannot print the paper's edge loses nothing of it.
    const QImage page = testsupport::PdfPageImage(pdf, 1, 72);
    ASSERT_FALSE(page.isNull());
    const double mm = 72 / 25.4;
    EXPECT_EQ(page.pixel(int(3 * mm), int(3 * mm)), qRgb(255, 255, 255));
    EXPECT_EQ(qGray(page.pixel(int(7 * mm), int(7 * mm))), 0);
    // The page set-up measures the page inside the margins.
    EXPECT_NEAR(rep_->Printer().ScaleWidth(), (210 - 10) * 1440 / 25.4, 1);
    EXPECT_NEAR(rep_->Printer().Width(), 210 * 1440 / 25.4, 1);
    // A page of the whole paper (a label sheet) takes it from the edge.
    ReportEntry whole{"Re_other", 1, {}, [](report& rep, DrawTarget& t, int page) {
                          rep.SetPageButtons(page, 1);
                          t.Box(0, 0, 500, 500, 0, true);
                          return 1;
                      }};
    whole.wholePaper = true;
    ScopedReport other(whole);
    launch("Re_other");
    EXPECT_NEAR(rep_->Printer().ScaleWidth(), 210 * 1440 / 25.4, 1);
    const QString pdf2 = folder_.file("whole.pdf");
    ProgramPrinter().setOutputFileName(pdf2);
    rep_->הדפס_דף_Click();
    const QImage sheet = testsupport::PdfPageImage(pdf2, 1, 72);
    ASSERT_FALSE(sheet.isNull());
    EXPECT_EQ(qGray(sheet.pixel(int(2 * mm), int(2 * mm))), 0);
    // And the next report has its margins again.
    launch();
    EXPECT_NEAR(rep_->Printer().ScaleWidth(), (210 - 10) * 1440 / 25.4, 1);
}

TEST_F(ReportWindowTest, MemberPictureFromThePictureFile) {
    {
        QSqlDatabase pic = QSqlDatabase::addDatabase("QSQLITE", kPicDbConnection);
        pic.setDatabaseName(folder_.file("Tovel.pic"));
        ASSERT_TRUE(pic.open());
        QSqlQuery q(pic);
        ASSERT_TRUE(q.exec("CREATE TABLE TBmitpall (ID INTEGER, \"תמונה\" BLOB)"));
        q.prepare("INSERT INTO TBmitpall VALUES (?, ?)");
        q.addBindValue(7);
        q.addBindValue(testsupport::PlainPng({30, 40}, Qt::blue));
        ASSERT_TRUE(q.exec());
    }
    EXPECT_EQ(rep_->LoadMemberPicture(7).size(), QSize(30, 40));
    EXPECT_FALSE(rep_->תמונה->pixmap().isNull());
    EXPECT_TRUE(rep_->LoadMemberPicture(8).isNull());
    EXPECT_TRUE(rep_->תמונה->pixmap().isNull());
    QSqlDatabase::removeDatabase(kPicDbConnection);
}

TEST(BmpToJpg, ConvertsAndDeletesTheBitmap) {
    TempFolder folder;
    std::vector<std::string> boxes;
    tovel::setMsgBoxHandler([&](const tovel::MsgBoxCall& c) {
        boxes.push_back(c.prompt.toStdString());
        return vb::vbOK;
    });
    struct Case {
        QImage::Format format;
    } cases[] = {{QImage::Format_Mono}, {QImage::Format_RGB16}, {QImage::Format_RGB32}};
    for (const Case& c : cases) {
        QImage img(40, 30, c.format);
        img.fill(0);
        const QString bmp = folder.file("tmp.bmp"), jpg = folder.file("p.jpg");
        ASSERT_TRUE(img.save(bmp, "BMP"));
        int quality = 0;
        EXPECT_TRUE(BmpToJpg(bmp, jpg, quality));
        EXPECT_EQ(quality, 75);
        EXPECT_FALSE(QFile::exists(bmp));
        EXPECT_EQ(QImageReader(jpg).size(), QSize(40, 30));
        QFile::remove(jpg);
    }
    // A missing bitmap: the message, no file.
    int q = 70;
    EXPECT_FALSE(BmpToJpg(folder.file("none.bmp"), folder.file("x.jpg"), q));
    EXPECT_EQ(boxes, std::vector<std::string>{"error: Unable to get file info"});
    EXPECT_FALSE(QFile::exists(folder.file("x.jpg")));
    // A damaged bitmap stays in place.
    QFile bad(folder.file("bad.bmp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("BM not really a bitmap");
    bad.close();
    EXPECT_FALSE(BmpToJpg(folder.file("bad.bmp"), folder.file("y.jpg"), q));
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(QFile::exists(folder.file("bad.bmp")));
    tovel::setMsgBoxHandler({});
}

} // namespace

// ---- failures said, never told as success ----

namespace {

// Answers each file dialog that comes up with the next name, typed into its
// name box and confirmed with Enter; a dialog beyond the names is cancelled.
// Counts the dialogs.
class FileDialogAnswers {
public:
    explicit FileDialogAnswers(QStringList names) : names_(std::move(names)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog == last_) return;
            last_ = dialog;
            ++shown;
            if (names_.isEmpty()) {
                dialog->reject();
                return;
            }
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            if (!name) {
                dialog->reject();
                return;
            }
            name->setFocus();
            name->selectAll();
            testsupport::TypeText(name, names_.takeFirst());
            // The name's completion list comes up over the dialog a moment
            // after typing: it goes, as with Escape, and the Save button is
            // pressed.
            QTest::qWait(100);
            if (QWidget* popup = QApplication::activePopupWidget())
                QTest::keyClick(popup, Qt::Key_Escape);
            auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
            QPushButton* save = box ? box->button(QDialogButtonBox::Save) : nullptr;
            if (!save) {
                ADD_FAILURE() << "the file dialog has no Save button";
                dialog->reject();
                return;
            }
            testsupport::Press(save);
            // Under the offscreen platform the dialog nested in this timer
            // does not take the press; its own accept is what the press does.
            if (dialog->isVisible()) QMetaObject::invokeMethod(dialog, "accept");
        });
        timer_.start(20);
    }
    int shown = 0;

private:
    QStringList names_;
    QTimer timer_;
    QPointer<QFileDialog> last_;
};

// Presses an item of the report window's pop-up menu, opened by a right
// click on the page, and then the item of its sub-menu (none when empty).
void ChooseFromPopup(report& rep, const QString& item, const QString& subItem = {}) {
    testsupport::Press(rep.previewBox(), Qt::RightButton);
    QMenu* menu = rep.mnu;
    ASSERT_TRUE(menu->isVisible());
    QAction* first = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == item) first = a;
    ASSERT_NE(first, nullptr) << item.toStdString();
    testsupport::Press(menu, Qt::LeftButton, {}, menu->actionGeometry(first).center());
    if (subItem.isEmpty()) return;
    QMenu* sub = first->menu();
    ASSERT_NE(sub, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(sub->isVisible(), 2000);
    for (QAction* a : sub->actions())
        if (a->text() == subItem) {
            testsupport::Press(sub, Qt::LeftButton, {}, sub->actionGeometry(a).center());
            return;
        }
    FAIL() << "no item " << subItem.toStdString();
}

// The reason a folder that cannot be written gives: read-only for root
// (a read-only file system), no permission for another user.
QString ReadOnlyReason(const testsupport::ReadOnlyFolder& folder, bool english) {
    if (folder.errorNumber() == EROFS)
        return english ? "the folder is read-only" : "התיקייה לקריאה בלבד";
    return english ? "there is no permission to write in the folder" : "אין הרשאה לכתוב בתיקייה";
}

// The reason a write past the file size limit gives (the full disk of
// testsupport::FileSizeLimit).
QString FullReason(bool english) {
    return english ? "the file is larger than this disk allows" : "הקובץ גדול מהמותר בדיסק זה";
}

// Below the size of a PDF of the test report's five pages.
constexpr rlim_t kFullDiskBytes = 8192;

} // namespace

// A PDF that cannot be written into the folder chosen (read-only, full) is
// said, in the windows' language, and the dialog comes again; the second
// folder takes the whole document.
TEST_F(ReportWindowTest, APdfThatCannotBeWrittenIsSaidAndTheDialogComesAgain) {
    struct Case {
        bool full;
        int language;
        const char* said;
    } cases[] = {
        {false, 0, "לא ניתן לכתוב את הקובץ"},
        {false, 1, "could not be written"},
        {true, 0, "לא ניתן לכתוב את הקובץ"},
        {true, 1, "could not be written"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.said) + (c.full ? " full" : " read-only"));
        setSetting("Language", c.language);
        const QString bad = folder_.file(QString("bad%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(bad));
        std::optional<testsupport::ReadOnlyFolder> readOnly;
        std::optional<testsupport::FileSizeLimit> full;
        QString why;
        if (c.full) {
            why = FullReason(c.language == 1);
        } else {
            readOnly.emplace(bad);
            if (!readOnly->ready()) GTEST_SKIP() << "this user writes through permissions";
            why = ReadOnlyReason(*readOnly, c.language == 1);
        }
        launch();
        ProgramPrinter().setOutputFileName(QString());
        const QString good = folder_.file(QString("good%1.pdf").arg(n));
        boxes_.clear();
        // The disk has room again once the failure is said.
        tovel::setMsgBoxHandler([&](const tovel::MsgBoxCall& call) {
            boxes_.append(call);
            full.reset();
            return vb::vbOK;
        });
        if (c.full) {
            full.emplace(kFullDiskBytes);
            ASSERT_TRUE(full->set());
        }
        bool handed = false;
        {
            FileDialogAnswers answers({bad + "/report.pdf", good});
            rep_->show();
            handed = rep_->הדפס_Click();
            EXPECT_EQ(answers.shown, 2);
        }
        full.reset();
        EXPECT_TRUE(handed);
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_TRUE(boxes_[0].prompt.contains(QString::fromUtf8(c.said)))
            << boxes_[0].prompt.toStdString();
        EXPECT_TRUE(boxes_[0].prompt.contains(why)) << boxes_[0].prompt.toStdString();
        EXPECT_TRUE(boxes_[0].prompt.contains(bad + "/report.pdf"));
        EXPECT_FALSE(QFile::exists(bad + "/report.pdf"));
        EXPECT_FALSE(QFile::exists(bad + "/report.pdf.part"));
        EXPECT_EQ(PdfPageTexts(good, PdfLayout::Columns).size(), 5);
        rep_->hide();
    }
}

// A PDF that cannot be written where the caller named the file: said, and
// the print reports that it did not go out.
TEST_F(ReportWindowTest, APrintIntoAFolderThatCannotBeWrittenReportsFailure) {
    const QString bad = folder_.file("ro");
    ASSERT_TRUE(QDir().mkpath(bad));
    testsupport::ReadOnlyFolder readOnly(bad);
    if (!readOnly.ready()) GTEST_SKIP() << "this user writes through permissions";
    launch();
    ProgramPrinter().setOutputFileName(bad + "/named.pdf");
    EXPECT_FALSE(rep_->הדפס_Click());
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].prompt.contains(ReadOnlyReason(readOnly, false)))
        << boxes_[0].prompt.toStdString();
    // Cancelling the file dialog is no success either.
    ProgramPrinter().setOutputFileName(QString());
    FileDialogAnswers none({});
    rep_->show();
    EXPECT_FALSE(rep_->הדפס_Click());
    EXPECT_EQ(none.shown, 1);
}

// A large report that fills the disk leaves the printer as good as new:
// the next PDF, into another folder, is written whole, and so is one from a
// report window opened afresh.
TEST_F(ReportWindowTest, APdfAfterOneThatFilledTheDiskIsWritten) {
    launch();
    const QString full = folder_.file("full");
    ASSERT_TRUE(QDir().mkpath(full));
    ProgramPrinter().setOutputFileName(full + "/large.pdf");
    rep_->עותקים->setText("40"); // 200 pages
    {
        testsupport::FileSizeLimit limit(kFullDiskBytes);
        ASSERT_TRUE(limit.set());
        EXPECT_FALSE(rep_->הדפס_Click());
    }
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].prompt.contains("לא ניתן לכתוב את הקובץ"))
        << boxes_[0].prompt.toStdString();
    EXPECT_TRUE(boxes_[0].prompt.contains(full + "/large.pdf")) << boxes_[0].prompt.toStdString();
    EXPECT_TRUE(boxes_[0].prompt.contains(FullReason(false))) << boxes_[0].prompt.toStdString();
    // There was no file of that name to keep.
    EXPECT_FALSE(boxes_[0].prompt.contains("נשמר")) << boxes_[0].prompt.toStdString();
    EXPECT_FALSE(QFile::exists(full + "/large.pdf"));
    EXPECT_FALSE(QFile::exists(full + "/large.pdf.part"));
    rep_->עותקים->setText("1");
    const QString after = folder_.file("after.pdf");
    ProgramPrinter().setOutputFileName(after);
    EXPECT_TRUE(rep_->הדפס_Click()) << boxes_.last().prompt.toStdString();
    EXPECT_EQ(PdfPageTexts(after, PdfLayout::Columns).size(), 5);
    rep_.reset();
    rep_ = std::make_unique<report>();
    launch();
    const QString reopened = folder_.file("reopened.pdf");
    ProgramPrinter().setOutputFileName(reopened);
    EXPECT_TRUE(rep_->הדפס_Click()) << boxes_.last().prompt.toStdString();
    EXPECT_EQ(PdfPageTexts(reopened, PdfLayout::Columns).size(), 5);
    EXPECT_EQ(boxes_.size(), 1);
}

// A PDF that is to replace a file of that name is written beside it: when
// the disk fills, the old file stays as it was and the message says so, in
// the windows' language; a replacement written whole takes its place.
TEST_F(ReportWindowTest, AReplacedPdfIsKeptWhenItsReplacementFails) {
    struct Case {
        int language;
        const char* kept;
    } cases[] = {
        {0, "הקובץ שכבר היה בשם זה נשמר כפי שהיה."},
        {1, "The file that already had this name is kept as it was."},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        setSetting("Language", c.language);
        const QString target = folder_.file(QString("kept%1.pdf").arg(c.language));
        ProgramPrinter().setOutputFileName(target);
        rep_->מ_->setText("2");
        rep_->עד_->setText("2");
        ASSERT_TRUE(rep_->הדפס_Click());
        const QByteArray old = FileBytes(target);
        ASSERT_EQ(PdfPageTexts(target, PdfLayout::Columns).size(), 1);
        boxes_.clear();
        rep_->מ_->setText("1");
        rep_->עד_->setText("5");
        rep_->עותקים->setText("40");
        {
            testsupport::FileSizeLimit limit(kFullDiskBytes);
            ASSERT_TRUE(limit.set());
            EXPECT_FALSE(rep_->הדפס_Click());
        }
        EXPECT_TRUE(FileBytes(target) == old) << "the old file changed";
        EXPECT_FALSE(QFile::exists(target + ".part"));
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_TRUE(boxes_[0].prompt.contains(target)) << boxes_[0].prompt.toStdString();
        EXPECT_TRUE(boxes_[0].prompt.contains(QString::fromUtf8(c.kept)))
            << boxes_[0].prompt.toStdString();
        rep_->עותקים->setText("1");
        EXPECT_TRUE(rep_->הדפס_Click());
        EXPECT_EQ(PdfPageTexts(target, PdfLayout::Columns).size(), 5);
        EXPECT_FALSE(QFile::exists(target + ".part"));
        EXPECT_EQ(boxes_.size(), 1);
    }
}

// A PDF that runs out of room part-way, on a small disk of its own that
// still takes a small probe file once the partial file is gone: the message
// says the disk is full, from the failed write itself, in the windows'
// language; nothing is left of the partial file, and a file of that name is
// kept as it was.
TEST_F(ReportWindowTest, APdfThatRunsOutOfRoomPartWaySaysTheDiskIsFull) {
    if (!testsupport::MountsHere()) return testsupport::RerunWithMounts();
    const QString small = folder_.file("small");
    ASSERT_TRUE(QDir().mkpath(small));
    testsupport::SmallDisk disk(small, 200 * 1024);
    ASSERT_TRUE(disk.mounted());
    // The folder takes the probe of some kilobytes that told the reason
    // before: only the write itself can tell that the disk is full.
    ASSERT_EQ(tovel::WhyFolderCannotBeWritten(small, false), QString());
    struct Case {
        int language;
        bool replacing;
        const char* full;
        const char* kept;
    } cases[] = {
        {0, false, "הדיסק מלא", "הקובץ שכבר היה בשם זה נשמר כפי שהיה."},
        {1, false, "the disk is full", "The file that already had this name is kept as it was."},
        {0, true, "הדיסק מלא", "הקובץ שכבר היה בשם זה נשמר כפי שהיה."},
        {1, true, "the disk is full", "The file that already had this name is kept as it was."},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + (c.replacing ? " replacing" : ""));
        setSetting("Language", c.language);
        const QString target = small + QString("/large%1%2.pdf").arg(c.language).arg(c.replacing);
        QByteArray old;
        if (c.replacing) {
            ProgramPrinter().setOutputFileName(target);
            rep_->מ_->setText("1");
            rep_->עד_->setText("1");
            ASSERT_TRUE(rep_->הדפס_Click());
            old = FileBytes(target);
            ASSERT_FALSE(old.isEmpty());
        }
        boxes_.clear();
        ProgramPrinter().setOutputFileName(target);
        rep_->מ_->setText("1");
        rep_->עד_->setText("5");
        rep_->עותקים->setText("100"); // 500 pages, far more than the disk holds
        EXPECT_FALSE(rep_->הדפס_Click());
        rep_->עותקים->setText("1");
        ASSERT_EQ(boxes_.size(), 1);
        const QString said = boxes_[0].prompt;
        EXPECT_TRUE(said.contains(target)) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.full))) << said.toStdString();
        EXPECT_EQ(said.contains(QString::fromUtf8(c.kept)), c.replacing) << said.toStdString();
        EXPECT_FALSE(QFile::exists(target + ".part"));
        EXPECT_EQ(QFile::exists(target), c.replacing);
        if (c.replacing) {
            EXPECT_TRUE(FileBytes(target) == old) << "the old file changed";
        }
    }
}

// A PDF whose last step, forcing it to disk, fails (as a network folder
// says only then that it is full) is no PDF written: the file of that name
// is kept, nothing is put in its place, and the reason is said.
TEST_F(ReportWindowTest, APdfWhoseSyncFailsIsNotPutInPlace) {
    launch();
    const QString target = folder_.file("synced.pdf");
    ProgramPrinter().setOutputFileName(target);
    ASSERT_TRUE(rep_->הדפס_Click());
    const QByteArray old = FileBytes(target);
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        setSetting("Language", language);
        boxes_.clear();
        setPipedFileSyncFault(ENOSPC);
        EXPECT_FALSE(rep_->הדפס_Click());
        setPipedFileSyncFault(0);
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_TRUE(boxes_[0].prompt.contains(language ? "the disk is full" : "הדיסק מלא"))
            << boxes_[0].prompt.toStdString();
        EXPECT_TRUE(FileBytes(target) == old) << "the old file changed";
        EXPECT_FALSE(QFile::exists(target + ".part"));
    }
    EXPECT_TRUE(rep_->הדפס_Click());
    EXPECT_EQ(PdfPageTexts(target, PdfLayout::Columns).size(), 5);
}

// A file name typed without ".pdf" gets it; one that ends in it, in any
// case, is kept as typed.
TEST_F(ReportWindowTest, APdfNameTypedWithoutItsEndingGetsIt) {
    struct Case {
        const char* typed;
        const char* written;
    } cases[] = {
        {"plain", "plain.pdf"},
        {"דוח.ינואר", "דוח.ינואר.pdf"},
        {"upper.PDF", "upper.PDF"},
        {"whole.pdf", "whole.pdf"},
    };
    launch();
    ProgramPrinter().setOutputFileName(QString());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        {
            FileDialogAnswers answers({folder_.file(QString::fromUtf8(c.typed))});
            rep_->show();
            EXPECT_TRUE(rep_->הדפס_Click());
            EXPECT_EQ(answers.shown, 1);
        }
        const QString written = folder_.file(QString::fromUtf8(c.written));
        EXPECT_EQ(PdfPageTexts(written, PdfLayout::Columns).size(), 5);
        if (QString::fromUtf8(c.typed) != QString::fromUtf8(c.written)) {
            EXPECT_FALSE(QFile::exists(folder_.file(QString::fromUtf8(c.typed))));
        }
    }
    EXPECT_TRUE(boxes_.isEmpty());
}

// Copies or pages that are no count: "הדפס" says why and prints nothing.
TEST_F(ReportWindowTest, CopiesOrPagesThatAreNoCountAreSaid) {
    struct Case {
        const char* copies;
        const char* from;
        const char* to;
        const char* said;
    } cases[] = {
        {"ab", "1", "2", "מספר העותקים"},
        {"1.5", "1", "2", "מספר העותקים"},
        {"0", "1", "2", "מספר העותקים"},
        {"2", "x", "2", "מספרי הדפים"},
        {"1", "3", "2", "דף ההתחלה (3) בא אחרי דף הסיום (2)"},
    };
    launch();
    const QString pdf = folder_.file("none.pdf");
    rep_->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copies);
        ProgramPrinter().setOutputFileName(pdf);
        for (auto [box, text] :
             {std::pair{rep_->עותקים, c.copies}, {rep_->מ_, c.from}, {rep_->עד_, c.to}}) {
            box->setFocus();
            box->selectAll();
            testsupport::TypeText(box, QString::fromUtf8(text));
        }
        boxes_.clear();
        testsupport::Press(rep_->הדפס);
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_TRUE(boxes_[0].prompt.contains(QString::fromUtf8(c.said)))
            << boxes_[0].prompt.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
    setSetting("Language", 1);
    rep_->עותקים->setFocus();
    rep_->עותקים->selectAll();
    testsupport::TypeText(rep_->עותקים, "x");
    boxes_.clear();
    testsupport::Press(rep_->הדפס);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].prompt.contains("number of copies")) << boxes_[0].prompt.toStdString();
}

// A page that cannot be prepared for sending (the station's temporary
// folder read-only, or the disk full) is said in the windows' language, and
// the mail window never opens.
TEST_F(ReportWindowTest, APageThatCannotBePreparedSendsNothing) {
    struct Case {
        bool full;
        int language;
    } cases[] = {{false, 0}, {false, 1}, {true, 0}, {true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + (c.full ? " full" : " read-only"));
        setSetting("Language", c.language);
        const QString station = tovel::StationTempFolder();
        ASSERT_FALSE(station.isEmpty());
        std::optional<testsupport::ReadOnlyFolder> readOnly;
        QString why = FullReason(c.language == 1);
        if (!c.full) {
            readOnly.emplace(station);
            if (!readOnly->ready()) GTEST_SKIP() << "this user writes through permissions";
            why = ReadOnlyReason(*readOnly, c.language == 1);
        }
        launch();
        rep_->show();
        bool mailOpened = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* w = qobject_cast<tovel::FormSendTo*>(QApplication::activeModalWidget())) {
                mailOpened = true;
                w->reject();
            }
        });
        watch.start(10);
        boxes_.clear();
        {
            std::optional<testsupport::FileSizeLimit> limit;
            if (c.full) {
                limit.emplace(kFullDiskBytes);
                ASSERT_TRUE(limit->set());
            }
            ChooseFromPopup(*rep_, "שלח ל...", "דף נוכחי");
        }
        watch.stop();
        EXPECT_FALSE(mailOpened);
        ASSERT_EQ(boxes_.size(), 1) << boxes_.value(1).prompt.toStdString();
        EXPECT_TRUE(boxes_[0].prompt.contains(why)) << boxes_[0].prompt.toStdString();
        EXPECT_TRUE(boxes_[0].prompt.contains(station)) << boxes_[0].prompt.toStdString();
        EXPECT_FALSE(boxes_[0].prompt.contains("error:"));
        EXPECT_TRUE(rep_->exportedFiles().isEmpty());
        rep_->hide();
    }
}

// The boxes that say a print, an export or a mail failed, or that a mail's
// result is not known yet, shown for real in both languages: each lies
// inside the screen with its OK button. With TOVEL_PICTURES naming a folder
// the screen is saved there for a look.
TEST_F(ReportWindowTest, TheFailureBoxesLieInsideTheScreen) {
    const QString ro = folder_.file("ro");
    ASSERT_TRUE(QDir().mkpath(ro));
    testsupport::ReadOnlyFolder readOnly(ro);
    if (!readOnly.ready()) GTEST_SKIP() << "this user writes through permissions";
    const QString pictures = qEnvironmentVariable("TOVEL_PICTURES");
    tovel::setMsgBoxHandler({}); // the real boxes
    auto recorder = std::make_shared<tovel::RecordingMailSender>();
    recorder->setFailure(tovel::MailFailure{tovel::MailFailure::NoMailProgram, 3});
    QStringList seen;
    QTimer watch;
    // The full disk of a print, which has room again once its failure is said.
    std::optional<testsupport::FileSizeLimit> full;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        full.reset();
        const QRect screen = box->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(box->frameGeometry()))
            << box->text().toStdString() << " box " << box->frameGeometry().width() << "x"
            << box->frameGeometry().height();
        QAbstractButton* ok = box->buttons().value(0);
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
        if (!pictures.isEmpty()) {
            QTest::qWait(200); // drawn
            box->screen()->grabWindow(0).save(
                QString("%1/failure-%2.png").arg(pictures).arg(seen.size() + 1));
        }
        seen << box->text();
        testsupport::Press(ok);
    });
    watch.start(30);
    // A mail program that is still at it when the wait ends.
    TempFolder bin;
    {
        QFile tool(bin.file("slow-mail"));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\nsleep 2\n");
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The feedback recipients the mail program is to get.
    {
        QFile ini(tovel::FeedbackSettingsFile());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[feedback]\naddress1=gabbai@example.org\nname1=Gabbai\n");
    }
    for (int language : {0, 1}) {
        setSetting("Language", language);
        tovel::setMsgBoxesLeftToRight(language == 1);
        launch();
        rep_->show();
        // Copies that are no count.
        rep_->עותקים->setText("x");
        testsupport::Press(rep_->הדפס);
        rep_->עותקים->setText("1");
        // A PDF into a read-only folder.
        ProgramPrinter().setOutputFileName(ro + "/report.pdf");
        testsupport::Press(rep_->הדפס_דף);
        // A PDF that was to replace a file of that name, on a full disk.
        const QString kept = folder_.file("kept.pdf");
        ProgramPrinter().setOutputFileName(kept);
        testsupport::Press(rep_->הדפס_דף);
        rep_->עותקים->setText("40");
        full.emplace(kFullDiskBytes);
        ASSERT_TRUE(full->set());
        testsupport::Press(rep_->הדפס_דף);
        full.reset();
        rep_->עותקים->setText("1");
        ProgramPrinter().setOutputFileName(QString());
        // A page that cannot be prepared: the station's folder read-only.
        {
            testsupport::ReadOnlyFolder station(tovel::StationTempFolder());
            ASSERT_TRUE(station.ready());
            ChooseFromPopup(*rep_, "שלח ל...", "דף נוכחי");
        }
        rep_->hide();
        // No mail program.
        tovel::setMailSender(recorder);
        tovel::FormMail feedback;
        feedback.show();
        testsupport::PressMark(feedback.mail(0));
        testsupport::Press(feedback.findChild<QPushButton*>("שלח"));
        // A mail program still at it after the wait.
        tovel::setMailSender(std::make_shared<tovel::XdgEmailSender>(bin.file("slow-mail"), 700));
        testsupport::Press(feedback.findChild<QPushButton*>("שלח"));
    }
    watch.stop();
    tovel::setMsgBoxesLeftToRight(false);
    tovel::setMailSender(nullptr);
    EXPECT_EQ(seen.size(), 12) << seen.join('|').toStdString();
}

// Two stations on one data folder export the page shown at the same time,
// and each sends its mail once both have exported: each mail carries the
// page of its own station, byte for byte as its export wrote it.
namespace {
const char kExportStationTask[] = "TOVEL_EXPORT_STATION";
}

TEST_F(ReportWindowTest, ExportStation) {
    const QString task = qEnvironmentVariable(kExportStationTask);
    if (task.isEmpty()) GTEST_SKIP() << "runs only as a station of TwoStationsEachMailTheirOwnPage";
    // task: station name | the shared program folder | the file to begin on
    const QStringList parts = task.split('|');
    ASSERT_EQ(parts.size(), 3);
    const QString me = parts[0], shared = parts[1], go = parts[2];
    const QString other = me == "A" ? "B" : "A";
    tovel::setProgramFolder(shared);
    // Each station's page: its own colour (red for A, blue for B, as the
    // drawing's colour numbers give them: blue, green, red from the top).
    const long colour = me == "A" ? 0x0000FF : 0xFF0000;
    ScopedReport own(ReportEntry{"Re_other", 1, {}, [colour](report& rep, DrawTarget& t, int page) {
                                     rep.SetPageButtons(page, 1);
                                     t.Box(0, 0, 6000 * rep.ZoomFactor(), 6000 * rep.ZoomFactor(),
                                           colour, true);
                                     return 1;
                                 }});
    ASSERT_TRUE(own.registered());
    auto recorder = std::make_shared<tovel::RecordingMailSender>();
    tovel::setMailSender(recorder);
    launch("Re_other");
    testsupport::WaitForGo(go);
    QByteArray exported;
    whenModalOpens([&](QWidget* w) {
        auto* mail = qobject_cast<tovel::FormSendTo*>(w);
        if (!mail) return static_cast<QDialog*>(w)->reject();
        const QStringList files = mail->attachments();
        if (files.size() == 1) exported = FileBytes(files[0]);
        // Exported: this station waits for the other's export, then sends.
        testsupport::WriteStationFile(shared + "/exported-" + me, "1");
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(shared + "/exported-" + other) && waited.elapsed() < 60000)
            QTest::qWait(5);
        auto* box = mail->findChild<QComboBox*>("כתובת");
        box->setFocus();
        testsupport::TypeText(box, "gabbai@example.org");
        testsupport::Press(mail->findChild<QPushButton*>("שלח"));
        mail->reject();
    });
    ChooseFromPopup(*rep_, "שלח ל...", "דף נוכחי");
    ASSERT_EQ(recorder->messages().size(), 1);
    const QStringList attached = recorder->messages()[0].attachments;
    ASSERT_EQ(attached.size(), 1);
    // What the mail carries, read once both stations have exported.
    const QByteArray carried = FileBytes(attached[0]);
    EXPECT_FALSE(exported.isEmpty());
    EXPECT_TRUE(carried == exported) << "the page carried is not the one exported";
    testsupport::WriteStationFile(shared + "/carried-" + me,
                                  QString::fromLatin1(carried.toBase64()));
    tovel::setMailSender(nullptr);
}

TEST_F(ReportWindowTest, TwoStationsEachMailTheirOwnPage) {
    const QString shared = folder_.path();
    const QString go = folder_.file("go");
    const auto stations = testsupport::StartStationsTogether(
        "ReportWindowTest.ExportStation", kExportStationTask,
        {"A|" + shared + "|" + go, "B|" + shared + "|" + go}, go);
    testsupport::ExpectStationsSucceed(stations);
    const QByteArray a =
        QByteArray::fromBase64(testsupport::ReadStationFile(shared + "/carried-A").toLatin1());
    const QByteArray b =
        QByteArray::fromBase64(testsupport::ReadStationFile(shared + "/carried-B").toLatin1());
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    EXPECT_FALSE(a == b) << "both mails carry the same page";
    // Each page in its station's colour (a JPEG's colours come back near).
    const QImage pageA = QImage::fromData(a, "JPG"), pageB = QImage::fromData(b, "JPG");
    ASSERT_FALSE(pageA.isNull());
    ASSERT_FALSE(pageB.isNull());
    const QRgb inA = pageA.pixel(20, 20), inB = pageB.pixel(20, 20);
    EXPECT_GT(qRed(inA), 200);
    EXPECT_LT(qBlue(inA), 60);
    EXPECT_GT(qBlue(inB), 200);
    EXPECT_LT(qRed(inB), 60);
    // Nothing of the exports in the shared folder.
    EXPECT_FALSE(QFile::exists(report::picFolder() + "1.jpg"));
    EXPECT_FALSE(QFile::exists(report::picFolder() + "tmp.bmp"));
}

namespace {
const char kCopyStationTask[] = "TOVEL_COPY_STATION";
} // namespace

// The other station of the copy test: its own page (blue) copied again and
// again into the shared folder's pic/tmp.bmp, until told to stop.
TEST_F(ReportWindowTest, CopyStation) {
    const QString task = qEnvironmentVariable(kCopyStationTask);
    if (task.isEmpty()) GTEST_SKIP() << "runs only as a station of TwoStationsCopyingAtOnce";
    // task: the shared program folder | the file it says it copies by | the stop file
    const QStringList parts = task.split('|');
    ASSERT_EQ(parts.size(), 3);
    tovel::setProgramFolder(parts[0]);
    ScopedReport own(ReportEntry{"Re_other", 1, {}, [](report& rep, DrawTarget& t, int page) {
                                     rep.SetPageButtons(page, 1);
                                     t.Box(0, 0, 6000 * rep.ZoomFactor(), 6000 * rep.ZoomFactor(),
                                           0xFF0000, true);
                                     return 1;
                                 }});
    ASSERT_TRUE(own.registered());
    launch("Re_other");
    rep_->העתק_הדבק(0);
    testsupport::WriteStationFile(parts[1], "1");
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(parts[2]) && t.elapsed() < 60000)
        rep_->העתק_הדבק(0);
}

// Two stations copying their pages at the same moment: each clipboard holds
// its own page, though both write the page into the shared pic/tmp.bmp.
TEST_F(ReportWindowTest, TwoStationsCopyingAtOnceEachGetTheirOwnPage) {
    launch();
    const QString ready = folder_.file("copying"), stop = folder_.file("stop");
    std::vector<std::unique_ptr<QProcess>> stations;
    stations.push_back(
        testsupport::StartStation("ReportWindowTest.CopyStation", kCopyStationTask,
                                  tovel::programFolder() + "|" + ready + "|" + stop));
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(ready) && t.elapsed() < 60000)
        QTest::qWait(5);
    ASSERT_TRUE(QFile::exists(ready));
    const QImage page = rep_->previewTarget().image().convertToFormat(QImage::Format_RGB32);
    int others = 0;
    for (int i = 0; i < 40; ++i) {
        ChooseFromPopup(*rep_, "העתק לזיכרון");
        const QImage clip =
            QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        if (clip != page) ++others;
    }
    testsupport::WriteStationFile(stop, "1");
    testsupport::ExpectStationsSucceed(stations);
    EXPECT_EQ(others, 0) << "of 40 copies, " << others << " held another page";
}

namespace {

// A report of this station's choice of members, one member to a page.
int ChosenMembersPage(report& rep, DrawTarget& t, int page) {
    const QVector<long long> ids = tovel::MarkedIds(DbMain());
    rep.SetPageButtons(page, int(ids.size()));
    if (page >= 1 && page <= ids.size()) {
        QSqlQuery q(DbMain());
        q.prepare("SELECT family FROM TBmitpall WHERE ID = ?");
        q.addBindValue(ids[page - 1]);
        if (q.exec() && q.next()) t.Print(q.value(0).toString());
    }
    return int(ids.size());
}

} // namespace

// The pages of a report of chosen members sent from its open window while a
// chosen member was deleted and his number given to a new member elsewhere:
// all the pages go for the members left, and he is said; the page shown,
// which now holds another member or none, is not sent, and that is said.
TEST_F(ReportWindowTest, ASendLeavesOutAChosenMemberGoneSinceTheReportWasShown) {
    ReportEntry chosen{"Re_chosen", 1, {}, &ChosenMembersPage};
    chosen.readsChosenMembers = true;
    ScopedReport entry(chosen);
    QSqlQuery q(DbMain());
    ASSERT_TRUE(q.exec("CREATE TABLE TBmitpall (ID INTEGER, family TEXT, privt TEXT)"));
    struct Case {
        const char* item;    // of the "שלח ל..." menu
        int shownPage;       // the page shown when it is chosen
        int sent;            // pages sent
        const char* nothing; // the word that nothing was sent
    };
    for (const Case& c : {Case{"הכל", 1, 2, ""}, Case{"דף נוכחי", 3, 0, "לא נשלח דבר"}}) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(q.exec("DELETE FROM TBmitpall"));
        ASSERT_TRUE(q.exec("INSERT INTO TBmitpall (ID, family, privt) VALUES (1, 'אבני', 'דן'), "
                           "(2, 'ברק', 'אבי'), (3, 'גל', 'נח')"));
        ASSERT_TRUE(tovel::SetMarks(DbMain(), {1, 2, 3}));
        rep_ = std::make_unique<report>();
        launch("Re_chosen");
        ASSERT_EQ(rep_->מספר_הדפים->text(), "3");
        for (int p = 1; p < c.shownPage; ++p)
            testsupport::Press(rep_->cmdnext);
        {
            // Member 2 deleted and a new member added under his number.
            tovel::ScopedDb other(DbMain().databaseName());
            QSqlQuery o(other.db());
            ASSERT_TRUE(o.exec("DELETE FROM TBmitpall WHERE ID = 2"));
            ASSERT_TRUE(o.exec("INSERT INTO TBmitpall (ID, family, privt) VALUES (2, 'חדשני', "
                               "'נכנס')"));
        }
        boxes_.clear();
        QStringList attached;
        whenModalOpens([&](QWidget* w) {
            if (auto* mail = qobject_cast<tovel::FormSendTo*>(w)) attached = mail->attachments();
            static_cast<QDialog*>(w)->reject();
        });
        ChooseFromPopup(*rep_, "שלח ל...", c.item);
        QTest::qWait(50);
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_TRUE(boxes_[0].prompt.contains("2 ברק אבי") &&
                    boxes_[0].prompt.contains("לא יודפסו"))
            << boxes_[0].prompt.toStdString();
        EXPECT_TRUE(boxes_[0].prompt.contains(QString::fromUtf8(c.nothing)))
            << boxes_[0].prompt.toStdString();
        EXPECT_EQ(attached.size(), c.sent) << attached.join('|').toStdString();
        EXPECT_EQ(rep_->מספר_הדפים->text(), "2");
        rep_->close();
    }
}
