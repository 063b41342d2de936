#include "reportfixture.h"
#include "reports/engine/listpage.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/reportregistry.h"
#include "reports/engine/reportservices.h"
#include "reports/engine/wholetext.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace tovel::reports;

namespace {

const QVector<ListColumn> kColumns = {{"שם", 2000, 0}, {"עיר", 1500, 2100}};

// A list report of `records` rows through the shared frame.
class ListPageTest : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        setSynTitleProvider([] { return QStringLiteral("בית הכנסת הגדול"); });
        entry_ = std::make_unique<ScopedReport>(ReportEntry{
            "Re_test", 1, {}, [this](report& rep, DrawTarget& t, int page) {
                const ListPage lp(rep, records_, options_);
                rows_ = lp.rowsPerPage();
                if (lp.pageCount() == 0) return 0;
                rep.SetPageButtons(page, lp.pageCount());
                lp.drawFrame(t, page, kColumns);
                int r = lp.firstRecord(page);
                for (int i = 1; i <= lp.recordsPerPage() && r <= records_; ++i, ++r)
                    lp.drawRow(t, (i - 1) % lp.rowsPerPage() + 1, kColumns,
                               {QString("חבר %1 עם שם ארוך מאוד מאוד מאוד").arg(r), "ירושלים"});
                return lp.pageCount();
            }});
        rep_ = std::make_unique<report>();
        rep_->שם_דוח->setText("Re_test");
        rep_->תיאור_דוח->setText("רשימת מתפללים");
    }
    void TearDown() override {
        rep_.reset();
        entry_.reset();
        setSynTitleProvider({});
        ReportFixture::TearDown();
    }
    RecordingTarget run(int page, const QString& zoom = "100") {
        RecordingTarget t;
        rep_->zoom->setEditText(zoom);
        rep_->הפעל_דוח(t, page);
        return t;
    }
    static bool has(const RecordingTarget& t, const QString& text) {
        for (const DrawItem& it : t.texts())
            if (it.text == text) return true;
        return false;
    }

    static const DrawItem* find(const RecordingTarget& t, const QString& text) {
        for (const DrawItem& it : t.items())
            if (it.kind == DrawItem::Text && it.text == text) return &it;
        return nullptr;
    }

    int records_ = 100;
    int rows_ = 0;
    ListPageOptions options_;
    std::unique_ptr<ScopedReport> entry_;
    std::unique_ptr<report> rep_;
};

TEST_F(ListPageTest, RowsPerPageAndPageCount) {
    run(1);
    const int rows = rows_;
    ASSERT_GT(rows, 10);
    const double H = rep_->Printer().ScaleHeight();
    // The row height is 1.1 times the height of "א" on the printer.
    rep_->Printer().setFontName("David");
    rep_->Printer().setFontSize(10);
    const double rh = 1.1 * rep_->Printer().TextHeight("א");
    // The last row's letters keep clear of the foot rule's pen (draw width
    // 5) by a pixel.
    EXPECT_EQ(rows, int((H - 2 * H / 17 - (5 * 15 / 2.0 + 15)) / rh) - 1);
    EXPECT_EQ(rep_->מספר_הדפים->text(), QString::number(1 + (records_ - 1) / rows));
    // The zoom does not change the rows on a page.
    run(1, "% 50");
    EXPECT_EQ(rows_, rows);
    struct Case {
        int records, pages;
    } cases[] = {{1, 1}, {rows, 1}, {rows + 1, 2}, {3 * rows, 3}};
    for (const Case& c : cases) {
        records_ = c.records;
        run(1);
        EXPECT_EQ(rep_->מספר_הדפים->text(), QString::number(c.pages)) << c.records;
    }
}

TEST_F(ListPageTest, NoRecordsDrawsNothing) {
    run(1);
    records_ = 0;
    rep_->מספר_הדפים->setText("7");
    RecordingTarget t = run(1);
    EXPECT_TRUE(t.texts().isEmpty());
    EXPECT_EQ(rep_->מספר_הדפים->text(), "7");
}

TEST_F(ListPageTest, FrameOfFirstMiddleAndLastPage) {
    records_ = 1;
    run(1);
    records_ = 3 * rows_; // three full pages
    RecordingTarget first = run(1);
    EXPECT_TRUE(has(first, "בית הכנסת הגדול"));
    EXPECT_TRUE(has(first, "רשימת מתפללים"));
    EXPECT_TRUE(has(first, ListPage::pageLine(1, 3)));
    EXPECT_EQ(ListPage::pageLine(2, 3), "דף 2 מ 3 דפים   ");
    EXPECT_FALSE(has(first, "<<<<<"));
    EXPECT_TRUE(has(first, ">>>>>"));
    EXPECT_TRUE(has(first, "שם"));
    RecordingTarget last = run(3);
    EXPECT_TRUE(has(last, "<<<<<"));
    EXPECT_FALSE(has(last, ">>>>>"));
    RecordingTarget middle = run(2);
    EXPECT_TRUE(has(middle, "<<<<<"));
    EXPECT_TRUE(has(middle, ">>>>>"));
    // Page 2 starts with record rows + 1.
    bool found = false;
    for (const DrawItem& it : middle.texts())
        if (it.text.startsWith(QString("חבר %1 ").arg(rows_ + 1))) found = true;
    EXPECT_TRUE(found);
}

TEST_F(ListPageTest, TitlesRulesAndCells) {
    RecordingTarget t = run(1, "200");
    const double z = 2, W = rep_->Printer().ScaleWidth() * z, H = rep_->Printer().ScaleHeight() * z;
    const double mx = W / 30, my = H / 17;
    for (const DrawItem& it : t.texts()) {
        if (it.text == "רשימת מתפללים") {
            EXPECT_DOUBLE_EQ(it.y, 300 * z);
            EXPECT_EQ(it.color, kNavy);
            EXPECT_TRUE(it.bold);
            EXPECT_DOUBLE_EQ(it.fontSize, 14 * z);
            EXPECT_NEAR(it.x, (W - 2 * mx - it.width) / 2, 1e-6);
        }
        if (it.text.startsWith("חבר ")) {
            EXPECT_LE(it.width, 2000 * z); // kept to its column
            EXPECT_NEAR(it.x, mx, 1e-6);
            // Smaller, down to the legible size; cut, with the mark, only
            // there.
            EXPECT_LE(it.fontSize, 10 * z);
            EXPECT_GE(it.fontSize, kLegibleSize * z - 1e-6);
            if (it.text.endsWith(kCutMark)) {
                EXPECT_NEAR(it.fontSize, kLegibleSize * z, 1e-6) << it.text.toStdString();
            }
        }
        if (it.text == "ירושלים") {
            EXPECT_NEAR(it.x, mx + 2100 * z, 1e-6);
        }
    }
    int navy = 0;
    bool separator = false;
    for (const DrawItem& l : t.itemsOf(DrawItem::Line)) {
        if (l.color == kNavy) {
            ++navy;
            EXPECT_EQ(l.drawWidth, 5);
        }
        // Right to left: the second column starts at W - (mx + offset); its
        // separator stands 50 twips to the right of that.
        if (l.x == l.x2 && std::abs(l.x - (W - mx - 2100 * z + 50 * z)) < 1e-6) {
            separator = true;
            EXPECT_NEAR(l.y2, H - my, 1e-6);
        }
    }
    EXPECT_EQ(navy, 2);
    EXPECT_TRUE(separator);
}

TEST_F(ListPageTest, OptionsChangeOnlyWhatTheyName) {
    run(1);
    const int plainRows = rows_;
    const double W = rep_->Printer().ScaleWidth(), H = rep_->Printer().ScaleHeight();
    options_.marginDivisor = 15;
    options_.rowLetter = "A";
    options_.columnsPerPage = 5;
    options_.cornerMarkX = 1;
    options_.dateLineEndMargins = 2;
    options_.dateLineTopMargins = 0;
    options_.titleSize = 20;
    options_.subtitleSize = 12;
    options_.subtitleStartMargins = 2;
    options_.subtitleTop = 30;
    options_.subtitleTopMargins = 1;
    options_.pageLineBlanks = 27;
    options_.columnsFromPageEdge = true;
    options_.captionIndentMargins = 0.5;
    options_.cellIndentMargins = 1.0 / 3;
    options_.captionColor = kNavy;
    options_.separatorBeforeFirstColumn = false;
    records_ = 1;
    run(1, "200");
    const int rows = rows_;
    // Rows: the other letter and the wider margins; five text columns a page.
    rep_->Printer().setFontName("David");
    rep_->Printer().setFontSize(10);
    const double rh = 1.1 * rep_->Printer().TextHeight("A");
    EXPECT_EQ(rows, int((H - 2 * H / 15) / rh) - 1);
    EXPECT_NE(rows, plainRows);
    records_ = 5 * rows;
    run(1);
    EXPECT_EQ(rep_->מספר_הדפים->text(), "1");
    records_ = 5 * rows + 1;
    RecordingTarget t = run(1, "200");
    EXPECT_EQ(rep_->מספר_הדפים->text(), "2");
    const double z = 2, Wz = W * z, Hz = H * z, mz = Wz / 30, tz = Hz / 15;
    const DrawItem* corner = find(t, "בס\"ד   ");
    ASSERT_TRUE(corner);
    EXPECT_DOUBLE_EQ(corner->x, 1 * z);
    const DrawItem* title = find(t, "בית הכנסת הגדול");
    ASSERT_TRUE(title);
    EXPECT_DOUBLE_EQ(title->fontSize, 20 * z);
    const DrawItem* sub = find(t, "רשימת מתפללים");
    ASSERT_TRUE(sub);
    EXPECT_DOUBLE_EQ(sub->fontSize, 12 * z);
    EXPECT_NEAR(sub->x, 2 * mz, 1e-6);
    EXPECT_NEAR(sub->y, 30 * z + mz, 1e-6);
    EXPECT_TRUE(find(t, ListPage::pageLine(1, 2, 27)));
    EXPECT_EQ(ListPage::pageLine(1, 2, 27), "דף 1 מ 2 דפים" + QString(27, ' '));
    const DrawItem* caption = find(t, "עיר");
    ASSERT_TRUE(caption);
    EXPECT_NEAR(caption->x, 2100 * z + mz / 2, 1e-6);
    EXPECT_EQ(caption->color, kNavy);
    for (const DrawItem& it : t.texts())
        if (it.text == "ירושלים") {
            EXPECT_NEAR(it.x, 2100 * z + mz / 3, 1e-6);
        }
    // One separator only (none before the first column), at the cell start
    // less 50 twips, counted from the right edge.
    int separators = 0;
    for (const DrawItem& l : t.itemsOf(DrawItem::Line))
        if (l.x == l.x2 && std::abs(l.y2 - (Hz - tz)) < 1e-6) {
            ++separators;
            EXPECT_NEAR(l.x, Wz - (2100 * z + mz / 3 - 50 * z), 1e-6);
        }
    EXPECT_EQ(separators, 1);
    // The date line: its top at 0 and its end two margin units from the far edge.
    bool dateLine = false;
    for (const DrawItem& it : t.texts())
        if (it.text.endsWith(TodayDashed())) {
            dateLine = true;
            EXPECT_DOUBLE_EQ(it.y, 0);
            EXPECT_NEAR(it.x, Wz - 2 * mz - it.width, 1e-6);
        }
    EXPECT_TRUE(dateLine);
}

TEST_F(ListPageTest, DamagedFontSizeStillGivesRows) {
    struct Case {
        QString text;
    } cases[] = {{"0000          David0009000100000"}, {"9999          David0009000100000"}};
    for (const Case& c : cases) {
        setSetting("Re_test", c.text);
        run(1);
        EXPECT_GE(rows_, 1) << c.text.toStdString();
        EXPECT_GE(rep_->מספר_הדפים->text().toInt(), 1);
    }
}

} // namespace

namespace {

// Head lines longer than the page (three names of 50 letters in a subtitle,
// a long institution title) keep inside the usable width: the subtitle
// smaller down to the legible size and cut there with the mark, the title
// between the corner mark and the date line, smaller, on two lines or cut
// with its mark; short ones keep their sizes. Cells that read whole (dates,
// phones) print whole too, names are cut.
TEST_F(ListPageTest, LongHeadLinesAndCellsKeepToTheirRoom) {
    const QString name50 = QString(50, QChar(0x05D0));
    const QString subtitle = QStringLiteral("דו\"ח ארועים אישי ל") + name50 + u' ' + name50 + u' ' +
                             name50 + QStringLiteral(" ז\"ל לשנת תשפה");
    const QString institution = QStringLiteral("בית הכנסת ") + QString(245, QChar(0x05D1));
    setSynTitleProvider([&] { return institution; });
    for (const bool placed : {false, true}) {
        options_ = ListPageOptions();
        if (placed) options_.subtitleStartMargins = 2;
        options_.subtitleText = subtitle;
        RecordingTarget t = run(1);
        const double W = rep_->Printer().ScaleWidth(), mx = W / 30;
        const DrawItem* it = nullptr;
        for (const DrawItem& l : t.texts())
            if (l.text.startsWith(subtitle.left(20))) it = &l;
        ASSERT_NE(it, nullptr) << placed;
        EXPECT_GE(it->fontSize, kLegibleSize - 0.01) << placed;
        EXPECT_TRUE(it->text.endsWith(kCutMark) && subtitle.startsWith(it->text.chopped(1)))
            << it->text.toStdString();
        EXPECT_GE(it->left, mx - 1) << placed;
        EXPECT_LE(it->left + it->width, W - mx + 1) << placed;
        // The title's lines: its start, and the rest cut with the mark.
        const DrawItem* mark = find(t, QStringLiteral("בס\"ד   "));
        const QString date = ListPage::dateLine();
        const DrawItem* dates = find(t, date);
        ASSERT_NE(mark, nullptr);
        ASSERT_NE(dates, nullptr);
        int lines = 0;
        bool cut = false;
        for (const DrawItem& l : t.texts()) {
            if (l.y > mx || l.text.size() < 8 ||
                !institution.contains(QString(l.text).remove(kCutMark)))
                continue;
            ++lines;
            cut |= l.text.endsWith(kCutMark);
            EXPECT_GE(l.fontSize, kLegibleSize - 0.01) << placed;
            // Clear of the mark at the right (its blanks stand at its left
            // end) and of the dates at the left.
            EXPECT_LE(l.left + l.width, mark->left + mark->width - kHeadClear) << placed;
            EXPECT_GE(l.left, dates->left + dates->width - 0.5) << placed;
        }
        EXPECT_GE(lines, 1) << placed;
        EXPECT_TRUE(cut) << placed;
    }
    // A short subtitle keeps its 14 points.
    options_ = ListPageOptions();
    setSynTitleProvider([] { return QStringLiteral("בית הכנסת הגדול"); });
    RecordingTarget t = run(1);
    ASSERT_NE(find(t, "רשימת מתפללים"), nullptr);
    EXPECT_DOUBLE_EQ(find(t, "רשימת מתפללים")->fontSize, 14);
    EXPECT_DOUBLE_EQ(find(t, "בית הכנסת הגדול")->fontSize, 16);
}

} // namespace
