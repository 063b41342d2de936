// The money-table page with the centred head, closing lines under the last
// row, amounts printed whole and rows read a page at a time, drawn through
// the report window on a recording target.
#include "reportsfixture.h"

#include "db/settings.h"
#include "finance/moneypage.h"
#include "reports/engine/listpage.h"
#include "reports/engine/paintertarget.h"
#include "reports/engine/reportregistry.h"

#include <QLineEdit>
#include <QSqlField>
#include <QToolButton>

using namespace financetest;
using namespace tovel::finance;
using tovel::reports::DrawItem;
using tovel::reports::RecordingTarget;
using tovel::reports::report;

namespace {

const QString kKey = QStringLiteral("ledger_frame_test");
const QString kTitle = QStringLiteral("דוח פעולות בנק מ 01/01/2024 עד 31/12/2024");
const QString kClosing = QStringLiteral("סגירה");

QSqlRecord Row(int i) {
    QSqlRecord r;
    QSqlField f(QStringLiteral("v"), QMetaType(QMetaType::Int));
    f.setValue(i);
    r.append(f);
    return r;
}

class LedgerFrame : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        spec.head = MoneyHead::B;
        spec.columns = {{QStringLiteral("מספר"), 1200}, {QStringLiteral("סכום"), 1500}};
        spec.rowNumbers = true;
        spec.moneyColumns = {1};
        spec.closingSlots = 3;
        spec.closing = [this](tovel::reports::DrawTarget& t, const MoneyPageGeometry& g, int k) {
            closingRows = k;
            t.setFontBold(true);
            t.setFontSize(12 * g.z);
            t.setCurrentX(g.mx + g.x[0]);
            t.setCurrentY(g.my + (k + 3) * g.rowH);
            t.Print(kClosing);
        };
        spec.cells = [](const QSqlRecord& r, bool) {
            const int v = r.value(0).toInt();
            return QStringList{QString::number(v), v == 7
                                                       ? QStringLiteral("123,456,789,012,345,678")
                                                       : QString::number(v * 10)};
        };
        entry = std::make_unique<tovel::reports::ScopedReport>(tovel::reports::ReportEntry{
            kKey, 1, {}, [this](report& rep, tovel::reports::DrawTarget& t, int page) {
                MoneyPageSpec s = spec;
                s.recordCount = records;
                s.readPage = [this](int first, int count) {
                    reads << qMakePair(first, count);
                    QVector<QSqlRecord> out;
                    for (int i = first; i < first + count && i < records; ++i)
                        out << Row(i + 1);
                    return out;
                };
                return DrawMoneyPage(rep, t, page, s);
            }});
    }
    void TearDown() override {
        entry.reset();
        ReportsFixture::TearDown();
    }
    // Rows a page holds on this report window (after a first run).
    int rowsPerPage(report& rep) {
        RecordingTarget t;
        records = 1;
        run(rep, kKey, kTitle, 1, t);
        tovel::reports::ListPageOptions o;
        return tovel::reports::ListPage(rep, 1, o).rowsPerPage();
    }
    static double BottomRule(const RecordingTarget& t) {
        double y = -1;
        for (const DrawItem& it : t.itemsOf(DrawItem::Line))
            if (it.drawWidth == 5 && it.y == it.y2) y = std::max(y, it.y);
        return y;
    }

    MoneyPageSpec spec;
    int records = 0;
    int closingRows = -1;
    QVector<QPair<int, int>> reads;
    std::unique_ptr<tovel::reports::ScopedReport> entry;
};

} // namespace

// The centred head: the corner mark one twip in at any zoom, the institution
// and the whole title centred, the title in the page's colour, the further
// line under it.
TEST_F(LedgerFrame, CentredHead) {
    spec.titleColor = tovel::reports::kBlack;
    spec.headLine = QStringLiteral("ל - כהן יוסף");
    records = 3;
    report rep;
    rep.zoom->setEditText("200");
    RecordingTarget t;
    ASSERT_EQ(run(rep, kKey, kTitle, 1, t), 1);
    const DrawItem mark = TextItem(t, QStringLiteral("בס\"ד   "));
    EXPECT_DOUBLE_EQ(mark.x, 1);
    EXPECT_DOUBLE_EQ(mark.y, 1);
    const DrawItem inst = TextItem(t, QStringLiteral("בית כנסת אוהל משה"));
    EXPECT_TRUE(inst.bold);
    EXPECT_DOUBLE_EQ(inst.fontSize, 32);
    const double W = rep.Printer().ScaleWidth() * 2, mx = W / 30;
    EXPECT_NEAR(inst.x, (W - 2 * mx - inst.width) / 2, 0.01);
    const DrawItem title = TextItem(t, kTitle);
    EXPECT_DOUBLE_EQ(title.fontSize, 24);
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(title.color, tovel::reports::kBlack);
    EXPECT_NEAR(title.y, mx, 0.01);
    EXPECT_NEAR(title.x, (W - 2 * mx - title.width) / 2, 0.01);
    const DrawItem line = TextItem(t, spec.headLine);
    EXPECT_NEAR(line.y, 1.6 * mx, 0.01);
    // The default keeps the title navy.
    spec.titleColor = 0x800000;
    run(rep, kKey, kTitle, 1, t);
    EXPECT_EQ(TextItem(t, kTitle).color, tovel::reports::kNavy);
}

// Paging with closing lines: they stay on the page of the last row while
// they and their text end above the bottom rule, and otherwise stand alone on
// one more page; the page marks and buttons follow the count.
TEST_F(LedgerFrame, ClosingLinesNeverReachTheBottomRule) {
    report rep;
    const int rows = rowsPerPage(rep);
    ASSERT_GT(rows, 10);
    int lastFitting = 0;
    for (int n = rows - 6; n <= rows + 1; ++n) {
        SCOPED_TRACE(n);
        records = n;
        RecordingTarget t;
        const int pages = run(rep, kKey, kTitle, 1, t);
        const int k = n > rows ? n - rows : n;
        RecordingTarget last;
        run(rep, kKey, kTitle, pages, last);
        EXPECT_EQ(CountText(last, kClosing), 1);
        const DrawItem c = TextItem(last, kClosing);
        EXPECT_LE(c.y + c.height, BottomRule(last));
        if (pages == (n > rows ? 2 : 1)) {
            EXPECT_EQ(closingRows, k);
            lastFitting = std::max(lastFitting, n <= rows ? n : 0);
        } else {
            EXPECT_EQ(pages, (n > rows ? 2 : 1) + 1);
            EXPECT_EQ(closingRows, 0); // alone on its page
            EXPECT_EQ(CountText(last, QString::number(n)), 0);
        }
        EXPECT_EQ(rep.cmdnext->isEnabled(), false);
        EXPECT_EQ(rep.cmdPrevious->isEnabled(), pages > 1);
        EXPECT_EQ(CountText(last, "<<<<<"), pages > 1 ? 1 : 0);
    }
    // Exactly a page of rows: the closing lines go to page 2.
    EXPECT_LT(lastFitting, rows);
    EXPECT_GE(lastFitting, rows - 4);
    records = rows;
    RecordingTarget one;
    EXPECT_EQ(run(rep, kKey, kTitle, 1, one), 2);
    EXPECT_EQ(CountText(one, ">>>>>"), 1);
    EXPECT_EQ(CountText(one, kClosing), 0);
    EXPECT_TRUE(rep.cmdnext->isEnabled());
}

// The same rows, page count and page contents at zoom 50, 100 and 200; the
// rows are read a page at a time; the running number goes on across pages.
TEST_F(LedgerFrame, ZoomKeepsPagesAndRowsAreReadByPage) {
    report rep;
    const int rows = rowsPerPage(rep);
    records = 2 * rows + 5;
    for (const char* zoom : {"50", "100", "200"}) {
        SCOPED_TRACE(zoom);
        rep.zoom->setEditText(zoom);
        RecordingTarget t;
        reads.clear();
        EXPECT_EQ(run(rep, kKey, kTitle, 2, t), 3);
        ASSERT_EQ(reads.size(), 1);
        EXPECT_EQ(reads[0], qMakePair(rows, rows));
        // The row number mark of the first row of page 2 and its cell.
        EXPECT_EQ(CountText(t, QString::number(rows + 1)), 2);
        EXPECT_EQ(CountText(t, QString::number(2 * rows)), 2);
        EXPECT_EQ(CountText(t, QString::number(2 * rows + 1)), 0);
        EXPECT_EQ(rep.cmdStatus->text(), "2");
    }
}

// A page beyond the report is drawn as its last page; an amount too wide
// for its column prints whole in a smaller font.
TEST_F(LedgerFrame, PageHeldInRangeAndAmountsWhole) {
    records = 8;
    report rep;
    RecordingTarget t;
    EXPECT_EQ(run(rep, kKey, kTitle, 9, t), 1);
    EXPECT_EQ(rep.cmdStatus->text(), "1");
    const DrawItem wide = TextItem(t, QStringLiteral("123,456,789,012,345,678"));
    const DrawItem plain = TextItem(t, QStringLiteral("80"));
    EXPECT_LT(wide.fontSize, plain.fontSize);
    EXPECT_LE(wide.width, 1500 + 0.01);
    EXPECT_DOUBLE_EQ(wide.y, TextItem(t, QStringLiteral("7")).y);
}

// English mirrors the page: the column rules lie 50 twips (at any zoom)
// before each column's start, counted from the left edge; in Hebrew from the
// right edge.
TEST_F(LedgerFrame, EnglishMirrorsTheColumnRules) {
    records = 2;
    for (int lang : {0, 1}) {
        SCOPED_TRACE(lang);
        ASSERT_TRUE(tovel::SetSetting(DbMain(), QStringLiteral("Language"), lang));
        report rep;
        rep.zoom->setEditText("200");
        RecordingTarget t;
        run(rep, kKey, kTitle, 1, t);
        const double W = rep.Printer().ScaleWidth() * 2, mx = W / 30;
        QVector<double> xs;
        for (const DrawItem& it : t.itemsOf(DrawItem::Line))
            if (it.x == it.x2) xs << it.x;
        ASSERT_EQ(xs.size(), 2);
        const double second = mx + 1200 * 2 - 50;
        EXPECT_NEAR(xs[1], lang == 0 ? W - second : second, 0.01);
        const DrawItem later = TextItem(t, QStringLiteral("סכום"));
        EXPECT_EQ(later.rightToLeft, lang == 0);
    }
}
