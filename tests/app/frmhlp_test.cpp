#include "app/frmhlp.h"

#include "../reports/reportfixture.h"
#include "calendar/today.h"
#include "platform/fonts.h"
#include "platform/twips.h"
#include "reports/engine/previewbox.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/reportregistry.h"
#include "reports/engine/reportservices.h"
#include "support/press.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tovel;
using namespace tovel::reports;

namespace {

const QString kHebDat = QStringLiteral("כ\"ה כסלו התשפ\"ז");

class HelpPrintoutTest : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        installFontSubstitutions();
        setTodayOverride(CivilDate{2026, 12, 5});
        setHebDatTodayProvider([] { return kHebDat; });
        setCreditLine(QStringLiteral("טובלון - www.tovelon.co.il"));
        RegisterHelpReport();
        rep_ = std::make_unique<report>();
    }
    void TearDown() override {
        rep_.reset();
        setHebDatTodayProvider({});
        setTodayOverride(std::nullopt);
        ReportFixture::TearDown();
    }
    // The launch of the help window's print command, then one run on t.
    void run(DrawTarget& t, const QString& zoomText = "100") {
        frmhlp::PrepareHelpReport(*rep_);
        rep_->zoom->setEditText(zoomText);
        rep_->הפעל_דוח(t, 1);
    }
    std::unique_ptr<report> rep_;
};

TEST_F(HelpPrintoutTest, HelpTextHasItsLinesAndEmptyLines) {
    const QStringList rows = frmhlp::txt().split("\r\n");
    ASSERT_EQ(rows.size(), 41);
    EXPECT_EQ(rows.count(QString()), 12);
    EXPECT_EQ(rows.first(), "עזרה בסיסית בהפעלת הדורמן");
    EXPECT_EQ(rows.last(), "ת ה נ ו ! ! !");
    EXPECT_EQ(rows[2], "הדיסק מבצע התקנה אוטומטית, לאחר מכן אין עוד צורך בדיסק");
    EXPECT_TRUE(rows[3].isEmpty());
    EXPECT_EQ(rows[13], "לאחר מכן לחץ על כפתור \"קליטת חבר חדש\" והתחל בהכנסת שמות.");
    EXPECT_FALSE(frmhlp::txt().endsWith("\n"));
}

TEST_F(HelpPrintoutTest, DrawsThePageOfTheHelpText) {
    RecordingTarget t;
    run(t);
    const double W = rep_->Printer().ScaleWidth(), H = rep_->Printer().ScaleHeight();
    const double mx = W / 30, my = H / 17;
    // A4 portrait on the PDF printer, inside its 5 mm margins.
    ASSERT_NEAR(W, 11906 - 2 * 5 * 1440 / 25.4, 1);
    const QVector<DrawItem> texts = t.itemsOf(DrawItem::Text);
    // The set-up's empty print, mark, title, date, 41 body rows, foot.
    ASSERT_EQ(texts.size(), 1 + 3 + 41 + 1);

    const DrawItem& mark = texts[1];
    EXPECT_EQ(mark.text, "בס\"ד   ");
    EXPECT_EQ(mark.fontName, "David");
    EXPECT_DOUBLE_EQ(mark.fontSize, 12);
    EXPECT_DOUBLE_EQ(mark.x, 10);
    EXPECT_DOUBLE_EQ(mark.y, 10);
    EXPECT_TRUE(mark.rightToLeft);

    const DrawItem& title = texts[2];
    EXPECT_EQ(title.text, "עזרה");
    EXPECT_DOUBLE_EQ(title.x, mark.width);
    EXPECT_DOUBLE_EQ(title.y, 0);
    EXPECT_DOUBLE_EQ(title.fontSize, 16);
    EXPECT_TRUE(title.bold);

    const DrawItem& date = texts[3];
    EXPECT_EQ(date.text, kHebDat + "  05-12-2026");
    EXPECT_DOUBLE_EQ(date.fontSize, 10);
    EXPECT_FALSE(date.bold);
    EXPECT_NEAR(date.x, W - date.width - mx, 1e-6);
    EXPECT_NEAR(date.y, mx / 4, 1e-6);

    const QStringList rows = frmhlp::txt().split("\r\n");
    for (int k = 0; k < 41; ++k) {
        const DrawItem& row = texts[4 + k];
        EXPECT_EQ(row.text, rows[k]);
        EXPECT_NEAR(row.x, 2 * mx, 1e-6);
        EXPECT_NEAR(row.y, 1.2 * my + mx / 10 + (5 + k) * row.height, 1e-6) << k;
        EXPECT_DOUBLE_EQ(row.fontSize, 10); // the report's base size
        EXPECT_EQ(row.color, kBlack);
        EXPECT_FALSE(row.bold);
    }

    const DrawItem& foot = texts.last();
    EXPECT_EQ(foot.text, "טובלון - www.tovelon.co.il");
    EXPECT_NEAR(foot.x, mx, 1e-6);
    EXPECT_NEAR(foot.y, H - my + mx / 1.4, 1e-6);
    EXPECT_DOUBLE_EQ(foot.fontSize, 10);

    const QVector<DrawItem> rules = t.itemsOf(DrawItem::Line);
    ASSERT_EQ(rules.size(), 2);
    const double ruleY[] = {my, H - my};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rules[i].color, kNavy);
        EXPECT_EQ(rules[i].drawWidth, 5);
        EXPECT_DOUBLE_EQ(rules[i].x, 0);
        EXPECT_NEAR(rules[i].x2, W, 1e-6);
        EXPECT_NEAR(rules[i].y, ruleY[i], 1e-6);
        EXPECT_NEAR(rules[i].y2, ruleY[i], 1e-6);
    }
    EXPECT_EQ(t.DrawWidth(), 1);

    // One page: the counts and every page button off, printing by "הדפס דף".
    EXPECT_EQ(rep_->cmdStatus->text(), "1");
    EXPECT_EQ(rep_->מספר_הדפים->text(), "1");
    EXPECT_EQ(rep_->מ_->text(), "1");
    EXPECT_EQ(rep_->עד_->text(), "1");
    for (QToolButton* b : {rep_->cmdfirst, rep_->cmdPrevious, rep_->cmdnext, rep_->cmdlast})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(rep_->הדפס->isEnabled());
}

TEST_F(HelpPrintoutTest, BodyFollowsTheReportsBaseSize) {
    setSetting("דוח_עזרה", "0014          David0009000100000");
    RecordingTarget t;
    run(t);
    EXPECT_DOUBLE_EQ(t.texts()[3].fontSize, 14);
    EXPECT_DOUBLE_EQ(t.texts()[1].fontSize, 16); // the title keeps its own size
}

// At zoom 2 every size and position doubles, except the page mark's
// position and the line widths.
TEST_F(HelpPrintoutTest, ZoomTwoDoublesSizesAndPositions) {
    RecordingTarget one, two;
    one.setFixedMetrics(90, 230);
    two.setFixedMetrics(90, 230);
    run(one, "100");
    run(two, "200");
    ASSERT_EQ(one.items().size(), two.items().size());
    for (int i = 0; i < one.items().size(); ++i) {
        const DrawItem& a = one.items()[i];
        const DrawItem& b = two.items()[i];
        ASSERT_EQ(a.kind, b.kind);
        if (a.kind == DrawItem::Clear) continue;
        const bool isMark = a.kind == DrawItem::Text && a.text.startsWith("בס");
        if (isMark) {
            EXPECT_DOUBLE_EQ(b.x, 10);
            EXPECT_DOUBLE_EQ(b.y, 10);
        } else {
            EXPECT_NEAR(b.x, 2 * a.x, 1e-6) << i << " " << a.text.toStdString();
            EXPECT_NEAR(b.y, 2 * a.y, 1e-6) << i << " " << a.text.toStdString();
            EXPECT_NEAR(b.x2, 2 * a.x2, 1e-6) << i;
        }
        if (a.kind == DrawItem::Text && !a.text.isEmpty()) {
            EXPECT_DOUBLE_EQ(b.fontSize, 2 * a.fontSize) << a.text.toStdString();
        }
        EXPECT_EQ(b.drawWidth, a.drawWidth);
    }
}

TEST_F(HelpPrintoutTest, PrintsOneA4PageToPdfThatReadsBack) {
    const QString pdf = folder_.file("help.pdf");
    ProgramPrinter().setOutputFileName(pdf);
    frmhlp::PrepareHelpReport(*rep_);
    rep_->show();
    testsupport::Press(rep_->הדפס_דף);
    if (!qEnvironmentVariable("TOVEL_SHOT_DIR").isEmpty())
        QFile::copy(pdf, qEnvironmentVariable("TOVEL_SHOT_DIR") + "/help.pdf");
    const QString info = PdfInfo(pdf);
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains("(A4)")) << info.toStdString();
    // Words of a right-to-left line may come out in either order: look for
    // single words and for a line with no bidi at all.
    const QString text = PdfText(pdf);
    for (const char* word : {"עזרה", "בסיסית", "הדורמן", "תוכניות", "tovel", "600/800",
                             "www.tovelon.co.il", "05-12-2026"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << "\n" << text.toStdString();
}

// The report window with the help page, as a user sees it: the page lies in
// the preview at the top left and the toolbar runs along the bottom. With
// TOVEL_SHOT_DIR set, the picture is kept there for a look.
TEST_F(HelpPrintoutTest, ReportWindowShowsTheHelpPage) {
    frmhlp::PrepareHelpReport(*rep_);
    rep_->setWindowState(Qt::WindowNoState);
    rep_->resize(1000, 760);
    rep_->show();
    QCoreApplication::processEvents();
    const QImage shot = rep_->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(1000, 760));
    // The page: white with black text near its right edge (right to left).
    const QImage& page = rep_->previewTarget().image();
    auto inkIn = [&](const QRect& r) {
        int ink = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(page.pixel(x, y)) < 128) ++ink;
        return ink;
    };
    const int w = page.width(), h = page.height();
    EXPECT_GT(inkIn(QRect(w / 2, h / 5, w / 2 - 1, h / 2)), 500); // body text, right half
    EXPECT_EQ(inkIn(QRect(0, h / 3, w / 20, h / 3)), 0);          // blank left margin
    // The page stands at the window's top, centred across it: its corner is
    // white, with as much grey to its left as to the right of the page.
    const QRect onWindow(rep_->previewBox()->mapTo(rep_.get(), QPoint(0, 0)),
                         rep_->previewBox()->size());
    EXPECT_EQ(onWindow.top(), 0);
    EXPECT_EQ(QColor(shot.pixel(onWindow.topLeft() + QPoint(5, 5))), QColor(Qt::white));
    EXPECT_EQ(QColor(shot.pixel(onWindow.left() - 1, 5)), QColor(128, 128, 128));
    EXPECT_LE(std::abs(onWindow.left() - (shot.width() - 1 - onWindow.right())), 1);
    const QString dir = qEnvironmentVariable("TOVEL_SHOT_DIR");
    if (!dir.isEmpty()) {
        shot.save(dir + "/report_help.png");
        page.save(dir + "/report_help_page.png");
    }
}

TEST(FrmHlpWindow, LayoutAndResize) {
    frmhlp w;
    EXPECT_EQ(w.windowTitle(), ProductWebAddress());
    EXPECT_EQ(w.size(), QSize(twipsToPixels(6180), twipsToPixels(3615)));
    EXPECT_EQ(w.Picture1->pixmap().size(), QSize(411, 246));
    EXPECT_FALSE(w.הצג->isVisibleTo(&w));
    EXPECT_EQ(w.הצג->toPlainText(), frmhlp::txt().replace("\r\n", "\n"));
    EXPECT_EQ(w.הצג->layoutDirection(), Qt::RightToLeft);
    EXPECT_FALSE(w.הדפס->isVisibleTo(&w));
    EXPECT_EQ(w.הדפס->text(), "הצג");
    w.show();
    EXPECT_EQ(w.הצג->geometry(),
              QRect(0, 0, w.width() - twipsToPixels(100), w.height() - twipsToPixels(400)));
}

} // namespace
