// The members' balances report: the donors grid's rows by the grid's
// choices, their total with its words, and no SQL taken from the description.
#include "reportsfixture.h"

#include "common/vbvalue.h"
#include "db/lookups.h"
#include "db/settings.h"
#include "finance/donorquery.h"
#include "finance/statement.h"

#include <QLineEdit>

using namespace financetest;
using namespace tovel::finance;
using tovel::reports::DrawItem;
using tovel::reports::RecordingTarget;
using tovel::reports::report;

namespace {

// Each test writes members and ledger lines, draws the balances report onto a recording target,
// and checks the printed texts, total and page count. The fixture sets whole-number money,
// member() supplies the data, and all() supplies the default grid choices in the text form the
// report takes as its description. A run reads the tables as they stand, so tests change the data
// between runs and reuse the same target.
class BalanceReport : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        money(0, "ללא");
    }
    // A member with one line: owing (amount > 0, unpaid) or in credit (paid).
    static void member(long long id, const QString& family, double balance) {
        AddMember(id, family, "א");
        // The stored amount has no sign; the paid flag carries it. A balance of -200 becomes 200
        // marked paid, which the report counts as credit. The id keys both the member and the
        // line, so it can be used once until both tables are emptied.
        Insert("TBteromot", {{"ID", id},
                             {"IDחבר", id},
                             {"סכום", std::abs(balance)},
                             {"שולם", balance < 0},
                             {"תאריך_התחייבות", "2024-01-10"},
                             {"תאריך_תשלום", "2024-01-10"},
                             {"type", 1}});
    }
    static QString all() { return DonorChoicesText(DonorChoices{}); }
};

TEST_F(BalanceReport, TotalAndItsWords) {
    EXPECT_DOUBLE_EQ(BalanceValue("1,234"), 1234);
    EXPECT_DOUBLE_EQ(BalanceValue("(1,234)"), -1234);
    EXPECT_DOUBLE_EQ(BalanceValue("0"), 0);
    // The sums are 1000+500-200 = 1300 owing, 100-250 = -150 in credit, and 150-150 = 0. Empty
    // words mark the zero case, where neither phrase may appear and the amount is not compared.
    struct Case {
        QVector<double> balances;
        QString amount, words;
    } cases[] = {{{1000, 500, -200}, "1,300", "יתרת חובה"},
                 {{100, -250}, "(150)", "יתרת זכות"},
                 {{150, -150}, "", ""}};
    for (const Case& c : cases) {
        // Ids start again at 1 in each case, so rows left from the previous one would collide or
        // add to the total.
        Exec("DELETE FROM TBmitpall");
        Exec("DELETE FROM TBteromot");
        for (int i = 0; i < c.balances.size(); ++i)
            member(i + 1, QString("משפחה%1").arg(i), c.balances[i]);
        report rep;
        RecordingTarget t;
        ASSERT_EQ(run(rep, "Balance", all(), 1, t), 1);
        const QStringList texts = TextsOf(t);
        EXPECT_TRUE(texts.contains("דו\"ח יתרות חברים"));
        if (c.words.isEmpty()) {
            EXPECT_FALSE(texts.contains("יתרת חובה"));
            EXPECT_FALSE(texts.contains("יתרת זכות"));
        } else {
            const DrawItem w = TextItem(t, c.words);
            EXPECT_DOUBLE_EQ(w.fontSize, 12);
            EXPECT_TRUE(texts.contains(c.amount));
        }
    }
    // Each member's balance: owing plain, in credit in parentheses.
    report rep;
    // The tables still hold the last case, 150 and -150, so both rows must print although their
    // total is zero.
    RecordingTarget t;
    run(rep, "Balance", all(), 1, t);
    EXPECT_TRUE(TextsOf(t).contains("150"));
    EXPECT_TRUE(TextsOf(t).contains("(150)"));
}

TEST_F(BalanceReport, FollowsTheGridsChoicesAndRunsNoSqlFromTheDescription) {
    member(1, "כהן", 100);
    member(2, "לוי", -50);
    member(3, "אברהם", 70);
    DonorChoices owing;
    // Debit keeps 100 and 70, so the total is 170; the member in credit leaves both the rows and
    // the sum.
    owing.balance = BalanceFilter::Debit;
    report rep;
    RecordingTarget t;
    ASSERT_EQ(run(rep, "Balance", DonorChoicesText(owing), 1, t), 1);
    QStringList texts = TextsOf(t);
    EXPECT_TRUE(texts.contains("100"));
    EXPECT_TRUE(texts.contains("70"));
    EXPECT_FALSE(texts.contains("(50)"));
    EXPECT_TRUE(texts.contains("170"));
    // A description that holds SQL is read as choices only.
    run(rep, "Balance", "SELECT 1; DELETE FROM TBmitpall", 1, t);
    // Three members left shows the DELETE did not run, and the credit row's return shows the
    // earlier debit filter did not carry over.
    EXPECT_EQ(Value("SELECT count(*) FROM TBmitpall").toInt(), 3);
    EXPECT_TRUE(TextsOf(t).contains("(50)"));
    Exec("DELETE FROM TBteromot");
    // Without ledger lines nothing is drawn and the page count is left alone; the preset 4 makes
    // an overwrite visible.
    rep.מספר_הדפים->setText("4");
    EXPECT_EQ(run(rep, "Balance", all(), 1, t), 4);
    EXPECT_TRUE(TextsOf(t).isEmpty());
}

// The membership column prints each member's tariff price in the money
// format, as every amount of the page; a price stored as words prints as
// stored.
TEST_F(BalanceReport, TariffPricesInTheMoneyFormat) {
    // Replaces the whole-number format from SetUp, so 1250.5 prints as 1,250.50.
    money(2, "ללא");
    struct Case {
        const char* stored;
        const char* printed;
    } cases[] = {{"100", "100.00"}, {"1250.5", "1,250.50"}, {"חינם", "חינם"}};
    // The new file's own tariff 1 makes way for the cases.
    Exec("DELETE FROM TBtarifdemihaver");
    long long id = 1;
    for (const Case& c : cases) {
        Insert("TBtarifdemihaver", {{"ID", id}, {"שם", "תעריף"}, {"מחיר", c.stored}});
        member(id, QString("משפחה%1").arg(id), 10);
        // One id keys the tariff and the member, so each member shows a different case's price.
        Exec("UPDATE TBmitpall SET tariff = ? WHERE ID = ?", {id, id});
        ++id;
    }
    report rep;
    RecordingTarget t;
    ASSERT_EQ(run(rep, "Balance", all(), 1, t), 1);
    const QStringList texts = TextsOf(t);
    for (const Case& c : cases) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.printed))) << c.printed;
        // A reformatted price must not also appear raw; the price in words is skipped because both
        // forms are equal.
        if (QString::fromUtf8(c.stored) != QString::fromUtf8(c.printed)) {
            EXPECT_FALSE(texts.contains(QString::fromUtf8(c.stored))) << c.stored;
        }
    }
}

TEST_F(BalanceReport, FullPageGivesASecondPageWithTheTotal) {
    report rep;
    member(1, "כהן", 10);
    RecordingTarget t;
    run(rep, "Balance", all(), 1, t);
    // The page's own row capacity sets the member count, so the rows fill page one exactly and the
    // report needs a second page.
    const int r = StatementFrame(rep, 1, {}).rows();
    Exec("BEGIN");
    for (int i = 2; i <= r; ++i)
        member(i, QString("משפחה%1").arg(i), 10);
    Exec("COMMIT");
    ASSERT_EQ(run(rep, "Balance", all(), 1, t), 2);
    // Every member owes 10, so 30 rows would give "300"; the same total is expected on both pages.
    const QString total = tovel::FormatNumber(10.0 * r, "#,##0");
    EXPECT_TRUE(TextsOf(t).contains(total));
    EXPECT_TRUE(TextsOf(t).contains("יתרת חובה"));
    run(rep, "Balance", all(), 2, t);
    EXPECT_TRUE(TextsOf(t).contains(total));
    EXPECT_TRUE(TextsOf(t).contains("<<<<<"));
}

} // namespace
