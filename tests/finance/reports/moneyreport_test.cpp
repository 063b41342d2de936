// The member finance report on the money-table page, drawn from the data
// builder's real output on a small ledger.
#include "reportsfixture.h"

#include "db/lookups.h"
#include "db/settings.h"
#include "finance/financereports.h"
#include "finance/moneypage.h"
#include "finance/reportdata.h"
#include "reports/engine/reportregistry.h"

#include <QLineEdit>

using namespace financetest;
using namespace tovel::finance;
using tovel::reports::RecordingTarget;
using tovel::reports::report;

namespace {

class MemberReport : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        ASSERT_TRUE(tovel::SetSetting(DbMain(), "עשרוני", 0));
        ASSERT_TRUE(tovel::SetSetting(DbMain(), "money_symbol", "ללא"));
        tovel::SetMoneyFrmt();
        RegisterFinanceReports();
    }
    void TearDown() override {
        tovel::reports::UnregisterReport(QStringLiteral("דוח_כספים_חבר"));
        ReportsFixture::TearDown();
    }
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

TEST(MoneyTitle, CutIntoThreeParts) {
    const TitleParts p =
        CutTitle(QStringLiteral("דוח כספים לחבר לוי (4) מ  01/01/2024 עד 31/12/2024"),
                 QStringLiteral("מ "), QStringLiteral(" מ "), QStringLiteral(" עד "));
    EXPECT_EQ(p.part1, QStringLiteral("דוח כספים לחבר לוי (4) "));
    EXPECT_EQ(p.part2, QStringLiteral(" מ  01/01/2024"));
    EXPECT_EQ(p.part3, QStringLiteral(" עד 31/12/2024"));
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
    EXPECT_EQ(CountText(t, "20"), 2); // the line and the unpaid sum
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
