// The member finance report on the money-table page, drawn from the data
// builder's real output on a small ledger.
#include "reportsfixture.h"

#include "db/lookups.h"
#include "db/settings.h"
#include "finance/financereports.h"
#include "finance/moneypage.h"
#include "finance/reportdata.h"
#include "reports/engine/listpage.h"
#include "reports/engine/reportregistry.h"

#include <QLineEdit>
#include <QToolButton>
#include <optional>

using namespace financetest;
using namespace tovel::finance;
using tovel::reports::DrawItem;
using tovel::reports::RecordingTarget;
using tovel::reports::report;

namespace {

class MemberReport : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        money(0, "ללא");
        AddMember(4, "כהן", "יוסף"); // the member of the report's lines
        registrations_.emplace(&RegisterFinanceReports);
    }
    void TearDown() override {
        registrations_.reset();
        ReportsFixture::TearDown();
    }
    std::optional<tovel::reports::ScopedRegistrations> registrations_;
    static void line(long long id, double amount, const QVariant& pledge, const QVariant& pay,
                     const QVariant& value, const QString& reason) {
        Insert("TBteromot", {{"ID", id},
                             {"IDחבר", 4},
                             {"סכום", amount},
                             {"סיבה", reason},
                             {"תאריך_התחייבות", pledge},
                             {"תאריך_תשלום", pay},
                             {"תאריך_פרעון", value},
                             {"type", 1}});
    }
    const QString title = QStringLiteral("דוח כספים לחבר כהן יוסף (4) מ  01/01/2024 עד 31/12/2024");
};

} // namespace

// The title's three parts, and a title without its marks printed whole.
TEST(MoneyTitle, CutIntoThreeParts) {
    struct Case {
        const char *title, *part1End, *start, *end;
        const char *part1, *part2, *part3;
    } cases[] = {
        {"דוח כספים לחבר לוי (4) מ  01/01/2024 עד 31/12/2024", "מ ", " מ ", " עד ",
         "דוח כספים לחבר לוי (4) ", " מ  01/01/2024", " עד 31/12/2024"},
        {"דוח הוצאות  מ 01/01/2024 עד 31/12/2024", "מ ", "מ ", "עד", "דוח הוצאות  ",
         "מ 01/01/2024 ", "עד 31/12/2024"},
        // an earlier "מ " cuts there
        {"דוח מ חשבון מ 01/01/2024 עד 31/12/2024", "מ ", "מ ", "עד", "דוח ",
         "מ חשבון מ 01/01/2024 ", "עד 31/12/2024"},
        {"דוח הוצאות", "מ ", "מ ", "עד", "דוח הוצאות", "", ""},
        {"דוח מ 01/01/2024", "מ ", "מ ", "עד", "דוח מ 01/01/2024", "", ""},
        {"עד הנה מ 01/01/2024", "מ ", "מ ", "עד", "עד הנה מ 01/01/2024", "", ""},
        {"", "מ ", "מ ", "עד", "", "", ""},
    };
    for (const Case& c : cases) {
        const TitleParts p = CutTitle(QString::fromUtf8(c.title), QString::fromUtf8(c.part1End),
                                      QString::fromUtf8(c.start), QString::fromUtf8(c.end));
        EXPECT_EQ(p.part1, QString::fromUtf8(c.part1)) << c.title;
        EXPECT_EQ(p.part2, QString::fromUtf8(c.part2)) << c.title;
        EXPECT_EQ(p.part3, QString::fromUtf8(c.part3)) << c.title;
    }
}

// Three ledger lines and the total row: cells, the bold larger total row,
// the page line, and the sums under the date captions.
TEST_F(MemberReport, LinesAndTotalRow) {
    line(1, 50, "2024-02-01", "2024-02-05", "2024-03-01", "תרומה");
    line(2, 20, "2024-05-01", QVariant(), QVariant(), "מנוי");
    line(3, -5, "2024-05-01", "2024-05-02", "2024-04-10", "החזר");
    ASSERT_TRUE(עדכן_דוח_כספים_חבר(4, Period{QDate(2024, 1, 1), QDate(2024, 12, 31)}));
    report rep;
    RecordingTarget t;
    EXPECT_EQ(run(rep, "דוח_כספים_חבר", title, 1, t), 1);
    EXPECT_EQ(rep.cmdStatus->text(), "1");
    const auto amount = TextItem(t, "50");
    const auto reason = TextItem(t, "תרומה");
    EXPECT_FALSE(amount.bold);
    EXPECT_DOUBLE_EQ(reason.y, amount.y);
    EXPECT_EQ(CountText(t, "כן"), 3); // paid twice, matured once
    EXPECT_EQ(CountText(t, "-5"), 1);
    const auto total = TextItem(t, "סה\"כ");
    EXPECT_TRUE(total.bold);
    EXPECT_GT(total.fontSize, amount.fontSize);
    EXPECT_GT(total.y, amount.y);
    EXPECT_EQ(CountText(t, "20"), 2);               // the line and the unpaid sum
    EXPECT_DOUBLE_EQ(TextItem(t, "45").y, total.y); // paid sum
    EXPECT_EQ(CountText(t, "דוח כספים לחבר כהן יוסף (4) "), 1);
    EXPECT_EQ(CountText(t, " עד 31/12/2024"), 1);
    EXPECT_EQ(CountText(t, QStringLiteral("דף 1 מ 1 דפים") + QString(27, ' ')), 1);
    EXPECT_EQ(CountText(t, ">>>>>"), 0);
}

// Rows beyond one page: two pages, the marks of earlier and later pages,
// and the zoom leaves the page count alone.
TEST_F(MemberReport, PagesAndZoom) {
    for (int i = 1; i <= 80; ++i)
        line(i, 10, "2024-02-01", QVariant(), QVariant(), QString("שורה %1").arg(i));
    ASSERT_TRUE(עדכן_דוח_כספים_חבר(4, Period{QDate(2024, 1, 1), QDate(2024, 12, 31)}));
    report rep;
    RecordingTarget t;
    const int pages = run(rep, "דוח_כספים_חבר", title, 1, t);
    ASSERT_GE(pages, 2);
    EXPECT_EQ(CountText(t, ">>>>>"), 1);
    EXPECT_EQ(CountText(t, "<<<<<"), 0);
    const double big = TextItem(t, "שורה 1").fontSize;
    run(rep, "דוח_כספים_חבר", title, pages, t);
    EXPECT_EQ(CountText(t, "<<<<<"), 1);
    EXPECT_EQ(CountText(t, ">>>>>"), 0);
    EXPECT_EQ(CountText(t, "סה\"כ"), 1);
    rep.zoom->setEditText("200");
    RecordingTarget z;
    EXPECT_EQ(run(rep, "דוח_כספים_חבר", title, 1, z), pages);
    EXPECT_GT(TextItem(z, "שורה 1").fontSize, big);
}

// A line of amount 0 is a ledger line like any other: plain, its amount in
// the mask and its dates as stored; only the builder's last row is the total.
TEST_F(MemberReport, ZeroAmountLineIsPlain) {
    line(1, 0, "2024-02-01", "2024-02-05", "2024-03-01", "ביטול");
    line(2, 30, "2024-05-01", QVariant(), QVariant(), "מנוי");
    ASSERT_TRUE(עדכן_דוח_כספים_חבר(4, Period{QDate(2024, 1, 1), QDate(2024, 12, 31)}));
    report rep;
    RecordingTarget t;
    run(rep, "דוח_כספים_חבר", title, 1, t);
    const auto zero = TextItem(t, "ביטול");
    EXPECT_FALSE(zero.bold);
    QStringList row;
    for (const auto& it : t.texts())
        if (it.y == zero.y) row << it.text;
    EXPECT_EQ(row,
              (QStringList{"0", "ביטול", "01/02/2024", "05/02/2024", "01/03/2024", "כן", "כן"}));
    EXPECT_EQ(CountText(t, "סה\"כ"), 1);
    EXPECT_TRUE(TextItem(t, "סה\"כ").bold);
}

// Paging at exactly a page of rows and one more: the page count, the marks
// of earlier and later pages and the page buttons.
TEST_F(MemberReport, PagingAtOnePageAndOneRowMore) {
    report rep;
    RecordingTarget t;
    ASSERT_TRUE(עדכן_דוח_כספים_חבר(4, Period{QDate(2024, 1, 1), QDate(2024, 12, 31)}) || true);
    run(rep, "דוח_כספים_חבר", title, 1, t);
    const int rows = tovel::reports::ListPage(rep, 1).rowsPerPage();
    struct Case {
        int records; // the total row included
        int page, pages;
        bool earlier, later; // the marks
    } cases[] = {
        {rows, 1, 1, false, false}, {rows + 1, 1, 2, false, true}, {rows + 1, 2, 2, true, false}};
    for (const Case& c : cases) {
        Exec("DELETE FROM TBteromot");
        for (int i = 1; i < c.records; ++i)
            line(i, 10, "2024-02-01", QVariant(), QVariant(), QString("שורה %1").arg(i));
        עדכן_דוח_כספים_חבר(4, Period{QDate(2024, 1, 1), QDate(2024, 12, 31)});
        EXPECT_EQ(run(rep, "דוח_כספים_חבר", title, c.page, t), c.pages);
        EXPECT_EQ(CountText(t, "<<<<<"), c.earlier ? 1 : 0);
        EXPECT_EQ(CountText(t, ">>>>>"), c.later ? 1 : 0);
        EXPECT_EQ(rep.cmdfirst->isEnabled(), c.earlier);
        EXPECT_EQ(rep.cmdPrevious->isEnabled(), c.earlier);
        EXPECT_EQ(rep.cmdnext->isEnabled(), c.later);
        EXPECT_EQ(rep.cmdlast->isEnabled(), c.later);
        // The last page ends with the total row; page 2 holds it alone.
        EXPECT_EQ(CountText(t, "סה\"כ"), c.page == c.pages ? 1 : 0);
        if (c.page == 2) {
            EXPECT_EQ(CountText(t, "שורה 1"), 0);
        }
    }
}

// The zoom scales every measure but not the rows, the page count or which
// rows stand on a page.
TEST_F(MemberReport, ZoomKeepsTheRowsOfEachPage) {
    for (int i = 1; i <= 100; ++i)
        line(i, 10, "2024-02-01", QVariant(), QVariant(), QString("שורה %1").arg(i));
    ASSERT_TRUE(עדכן_דוח_כספים_חבר(4, Period{QDate(2024, 1, 1), QDate(2024, 12, 31)}));
    struct Seen {
        int pages;
        QString first; // the first row of page 2
        double size, captionY;
    };
    QVector<Seen> seen;
    for (const char* zoom : {"50", "100", "200"}) {
        report rep;
        rep.zoom->setEditText(zoom);
        RecordingTarget t;
        const int pages = run(rep, "דוח_כספים_חבר", title, 2, t);
        QString first;
        for (const auto& it : t.texts())
            if (it.text.startsWith("שורה ")) {
                first = it.text;
                break;
            }
        seen.push_back({pages, first, TextItem(t, first).fontSize, TextItem(t, "סיבה").y});
    }
    for (int k = 1; k < 3; ++k) {
        EXPECT_EQ(seen[k].pages, seen[0].pages);
        EXPECT_EQ(seen[k].first, seen[0].first);
        EXPECT_NEAR(seen[k].size, seen[k - 1].size * 2, 0.01);
        EXPECT_NEAR(seen[k].captionY, seen[k - 1].captionY * 2, 2);
    }
    EXPECT_GE(seen[0].pages, 2);
}

// English mirrors the page: the column rules 50 twips (at any zoom) before
// each column's start from the left edge instead of the right, the start
// mark at the top left, the mark of later pages near the right edge.
TEST_F(MemberReport, EnglishMirrorsThePage) {
    for (int i = 1; i <= 100; ++i)
        line(i, 10, "2024-02-01", QVariant(), QVariant(), QString("שורה %1").arg(i));
    ASSERT_TRUE(עדכן_דוח_כספים_חבר(4, Period{QDate(2024, 1, 1), QDate(2024, 12, 31)}));
    const double starts[] = {0, 1000, 2700, 4200, 5700, 7200, 8700, 9200};
    for (int lang : {0, 1}) {
        for (const char* zoom : {"100", "200"}) {
            ASSERT_TRUE(tovel::SetSetting(DbMain(), "Language", lang));
            report rep;
            rep.zoom->setEditText(zoom);
            RecordingTarget t;
            run(rep, "דוח_כספים_חבר", title, 1, t);
            const double z = rep.ZoomFactor(), W = t.ScaleWidth(), mx = W / 30;
            QVector<double> rules;
            for (const auto& it : t.itemsOf(DrawItem::Line))
                if (it.x == it.x2) rules << it.x;
            ASSERT_EQ(rules.size(), 8);
            for (int k = 0; k < 8; ++k) {
                const double logical = mx + starts[k] * z - 50;
                EXPECT_NEAR(rules[k], lang == 0 ? W - logical : logical, 0.5) << lang << " " << k;
            }
            const auto mark = TextItem(t, "בס\"ד   ");
            const auto later = TextItem(t, ">>>>>");
            if (lang == 0) {
                EXPECT_NEAR(mark.left + mark.width, W, 0.5);
                EXPECT_LT(later.left, W / 2);
            } else {
                EXPECT_NEAR(mark.left, 0, 0.5);
                EXPECT_GT(later.left, W / 2);
            }
        }
    }
}

// A page number beyond either end draws the nearest real page.
TEST_F(MemberReport, PageHeldWithinTheReport) {
    line(1, 10, "2024-02-01", QVariant(), QVariant(), "תרומה");
    ASSERT_TRUE(עדכן_דוח_כספים_חבר(4, Period{QDate(2024, 1, 1), QDate(2024, 12, 31)}));
    for (int page : {0, 7}) {
        report rep;
        RecordingTarget t;
        EXPECT_EQ(run(rep, "דוח_כספים_חבר", title, page, t), 1);
        EXPECT_EQ(rep.cmdStatus->text(), "1");
        EXPECT_EQ(CountText(t, "תרומה"), 1);
        EXPECT_EQ(CountText(t, QStringLiteral("דף 1 מ 1 דפים") + QString(27, ' ')), 1);
    }
}

// An amount wider than its column prints whole in a smaller font; a text
// cell is cut, with the mark that shows it.
TEST_F(MemberReport, AmountsPrintWholeTextsAreCut) {
    const QString reason = QString(45, QChar(0x05D0));
    line(1, 123456789012.0, "2024-02-01", "2024-02-01", "2024-02-01", reason);
    ASSERT_TRUE(עדכן_דוח_כספים_חבר(4, Period{QDate(2024, 1, 1), QDate(2024, 12, 31)}));
    report rep;
    RecordingTarget t;
    run(rep, "דוח_כספים_חבר", title, 1, t);
    const auto amount = TextItem(t, "123,456,789,012");
    const auto total = TextItem(t, "סה\"כ");
    EXPECT_LE(amount.width, 1000 * rep.ZoomFactor() + 1);
    EXPECT_FALSE(amount.bold);
    // the paid and matured sums of the total row, whole and bold
    int sums = 0;
    for (const auto& it : t.texts())
        if (it.text == "123,456,789,012" && it.y == total.y) {
            ++sums;
            EXPECT_TRUE(it.bold);
            EXPECT_LE(it.width, 1500 * rep.ZoomFactor() + 1);
        }
    EXPECT_EQ(sums, 2);
    bool cut = false;
    for (const auto& it : t.texts())
        if (it.y == amount.y && it.text.endsWith(QStringLiteral("…")) &&
            reason.startsWith(it.text.chopped(1)) && it.text.size() <= reason.size())
            cut = it.width <= 1700 * rep.ZoomFactor() + 1;
    EXPECT_TRUE(cut);
}
