// The members, income, expenses, expenses-grid, investments and summaries
// reports on the money-table page, drawn from the data builders' real output
// on small data files.
#include "reportsfixture.h"

#include "db/lookups.h"
#include "db/settings.h"
#include "finance/expensegrid.h"
#include "finance/financereports.h"
#include "finance/moneypage.h"
#include "finance/reportdata.h"
#include "finance/statement.h"
#include "reports/engine/listpage.h"
#include "reports/engine/printsettings.h"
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

const Period k2024{QDate(2024, 1, 1), QDate(2024, 12, 31)};
const char* const kKeys[] = {"דוח_כספים_חבר",    "דוח_כספים_חברים",   "דוח_כספים_הכנסות",
                             "דוח_כספים_הוצאות", "דוח_הוצאות_השקעות", "דוח_כספים_השקעות",
                             "דוח_כספים_סיכומים"};

// The texts printed on the row of the first item reading `text`, in drawing
// order (row mark first, then the cells).
QStringList RowOf(const RecordingTarget& t, const QString& text) {
    const DrawItem item = TextItem(t, text);
    QStringList row;
    for (const auto& it : t.texts())
        if (it.y == item.y) row << it.text;
    return row;
}

class FinanceReports : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        money(0, "ללא");
        // The members the ledger lines are of.
        AddMember(4, "כהן", "משה");
        AddMember(5, "לוי", "דוד");
        registrations_.emplace(&RegisterFinanceReports);
        for (const char* key : kKeys)
            ASSERT_TRUE(registrations_->added().contains(QString::fromUtf8(key))) << key;
    }
    void TearDown() override {
        registrations_.reset();
        ReportsFixture::TearDown();
    }
    std::optional<tovel::reports::ScopedRegistrations> registrations_;
    static void income(long long id, const QString& source, double amount, const QVariant& pledge,
                       const QVariant& pay = {}, const QVariant& value = {}) {
        Insert("TBhacnasot", {{"ID", id},
                              {"מקור", source},
                              {"סכום", amount},
                              {"תאריך_התחייבות", pledge},
                              {"תאריך_תשלום", pay},
                              {"תאריך_פרעון", value}});
    }
    static void outgo(long long id, const QString& kind, double amount, const QString& item,
                      const QVariant& pay, const QVariant& value = {},
                      const QVariant& reference = {}) {
        Insert("TBhothahot", {{"ID", id},
                              {"typ", kind},
                              {"סכום", amount},
                              {"תיאור", item},
                              {"תאריך_תשלום", pay},
                              {"תאריך_פרעון", value},
                              {"אסמכתא", reference}});
    }
    static void ledger(long long id, long long member, double amount, const QVariant& pledge,
                       const QVariant& pay = {}, const QVariant& value = {}) {
        Insert("TBteromot", {{"ID", id},
                             {"IDחבר", member},
                             {"סכום", amount},
                             {"תאריך_התחייבות", pledge},
                             {"תאריך_תשלום", pay},
                             {"תאריך_פרעון", value},
                             {"type", 1}});
    }
    // The rows of one page of the report window's page (after a run).
    static int rowsPerPage(report& rep) { return tovel::reports::ListPage(rep, 1).rowsPerPage(); }

    const QString expensesTitle = QStringLiteral("דוח הוצאות  מ 01/01/2024 עד 31/12/2024");
    const QString kExpense = QStringLiteral("הוצאה");
    const QString kInvestment = QStringLiteral("השקעה");
};

} // namespace

// The members' row: "סה"כ", the builder's source and its three sums in the
// money mask (a period without lines: three formatted zeros), drawn plain.
TEST_F(FinanceReports, MembersRowWithItsThreeSums) {
    money(2, "₪");
    const QString title = QStringLiteral("דוח כספי חברים מ 01/01/2024 עד 31/12/2024");
    struct Case {
        bool withLines;
        QStringList row;
    } cases[] = {
        {true, {"סה\"כ", "סה\"כ תרומות חברים", "20.00 ₪", "1,250.50 ₪", "1,000.00 ₪"}},
        {false, {"סה\"כ", "סה\"כ תרומות חברים", "0.00 ₪", "0.00 ₪", "0.00 ₪"}},
    };
    for (const Case& c : cases) {
        Exec("DELETE FROM TBteromot");
        if (c.withLines) {
            ledger(1, 4, 20, "2024-02-01");
            ledger(2, 5, 1000, "2024-02-01", "2024-02-02", "2024-02-03");
            ledger(3, 5, 250.5, "2024-02-01", "2024-03-01", "2024-04-01");
            ledger(4, 5, 999, "2023-02-01"); // before the period
        }
        EXPECT_EQ(עדכן_דוח_כספים_חברים(k2024), c.withLines);
        report rep;
        RecordingTarget t;
        EXPECT_EQ(run(rep, "דוח_כספים_חברים", title, 1, t), 1);
        EXPECT_EQ(RowOf(t, "סה\"כ תרומות חברים"), c.row);
        EXPECT_FALSE(TextItem(t, "סה\"כ").bold);
        for (const char* caption : {"סכום", "מקור", "התחייבויות", "שולמו", "נפרעו"})
            EXPECT_EQ(CountText(t, QString::fromUtf8(caption)), 1) << caption;
    }
}

// Income: the lines, the members' row and the grand total; the grand total is
// the builder's last row, so an income source named like it prints plain.
TEST_F(FinanceReports, IncomeRowsMembersRowAndGrandTotal) {
    income(1, "סה\"כ כללי", 100, "2024-02-01");                            // pledged only
    income(2, "קופת צדקה", 300, "2024-02-01", "2024-02-05", "2024-03-01"); // matured
    income(3, "שכירות", 50, "2024-02-01", "2024-02-05", "2024-03-10");     // due today
    income(4, "ישן", 7, "2023-02-01");
    ledger(1, 4, 40, "2024-02-01", "2024-02-02", "2024-02-03");
    ASSERT_TRUE(עדכן_דוח_כספים_הכנסות(k2024));
    report rep;
    RecordingTarget t;
    EXPECT_EQ(
        run(rep, "דוח_כספים_הכנסות", "דוח הכנסות ממקורות שונים  מ 01/01/2024 עד 31/12/2024", 1, t),
        1);
    const QStringList total = RowOf(t, "סה\"כ כללי");
    // The source that happens to read like the total is row 1 and plain.
    EXPECT_EQ(total, (QStringList{"1", "סה\"כ כללי", "100", "0", "0"}));
    EXPECT_FALSE(TextItem(t, "100").bold);
    EXPECT_EQ(RowOf(t, "שכירות"), (QStringList{"3", "שכירות", "50", "50", "0"}));
    EXPECT_EQ(RowOf(t, "סה\"כ תרומות חברים"),
              (QStringList{"4", "סה\"כ תרומות חברים", "0", "40", "40"}));
    EXPECT_FALSE(TextItem(t, "סה\"כ תרומות חברים").bold);
    // The grand total: the last row, bold and larger.
    const auto texts = t.texts();
    const DrawItem grand = TextItem(t, "450");
    EXPECT_TRUE(grand.bold);
    EXPECT_GT(grand.fontSize, TextItem(t, "שכירות").fontSize);
    QStringList grandRow;
    for (const auto& it : texts)
        if (it.y == grand.y) grandRow << it.text;
    EXPECT_EQ(grandRow, (QStringList{"5", "סה\"כ כללי", "450", "390", "340"}));
    EXPECT_EQ(CountText(t, "דוח הכנסות ממקורות שונים  "), 1);
    EXPECT_EQ(CountText(t, "מ 01/01/2024 "), 1);
    EXPECT_EQ(CountText(t, "עד 31/12/2024"), 1);
}

// One row more than a page holds: the grand total stands alone on page 2
// with the row mark rows + 1, and the marks and buttons follow the pages.
TEST_F(FinanceReports, IncomeGrandTotalAloneOnTheNextPage) {
    report rep;
    RecordingTarget t;
    income(1, "א", 1, "2024-02-01");
    ASSERT_TRUE(עדכן_דוח_כספים_הכנסות(k2024));
    run(rep, "דוח_כספים_הכנסות", "דוח הכנסות  מ 01/01/2024 עד 31/12/2024", 1, t);
    const int rows = rowsPerPage(rep);
    ASSERT_GE(rows, 12); // row marks apart from the amounts
    // rows - 1 income lines, the members' row and the grand total.
    Exec("DELETE FROM TBhacnasot");
    for (int i = 1; i < rows; ++i)
        income(i, QStringLiteral("מקור %1").arg(i), 10, "2024-02-01", "2024-02-01", "2024-02-01");
    ledger(1, 4, 5, "2024-02-01");
    ASSERT_TRUE(עדכן_דוח_כספים_הכנסות(k2024));
    ASSERT_EQ(Value("SELECT count(*) FROM TBtmp1").toInt(), rows + 1);
    EXPECT_EQ(run(rep, "דוח_כספים_הכנסות", "דוח הכנסות  מ 01/01/2024 עד 31/12/2024", 1, t), 2);
    EXPECT_EQ(CountText(t, "סה\"כ כללי"), 0);
    EXPECT_EQ(CountText(t, QString::number(rows)), 1); // the members' row's mark
    EXPECT_EQ(CountText(t, ">>>>>"), 1);
    EXPECT_EQ(CountText(t, "<<<<<"), 0);
    EXPECT_TRUE(rep.cmdnext->isEnabled());
    EXPECT_FALSE(rep.cmdPrevious->isEnabled());
    EXPECT_EQ(run(rep, "דוח_כספים_הכנסות", "דוח הכנסות  מ 01/01/2024 עד 31/12/2024", 2, t), 2);
    const QString money = QString::number(10 * (rows - 1));
    const QString all = QString::number(10 * (rows - 1) + 5);
    EXPECT_EQ(RowOf(t, "סה\"כ כללי"),
              (QStringList{QString::number(rows + 1), "סה\"כ כללי", all, money, money}));
    EXPECT_TRUE(TextItem(t, "סה\"כ כללי").bold);
    EXPECT_EQ(CountText(t, ">>>>>"), 0);
    EXPECT_EQ(CountText(t, "<<<<<"), 1);
    EXPECT_FALSE(rep.cmdnext->isEnabled());
    EXPECT_TRUE(rep.cmdPrevious->isEnabled());
    EXPECT_EQ(CountText(t, QStringLiteral("דף 2 מ 2 דפים") + QString(27, ' ')), 1);
}

// The expenses and investments totals: the paid and the matured sums with
// their words, a formatted 0 when nothing was paid; a real line of amount 0
// prints as a plain line with its dates.
TEST_F(FinanceReports, ExpenseAndInvestmentTotals) {
    struct Case {
        const char* key;
        const char* kind;
        bool marks; // the row number mark
    } cases[] = {{"דוח_כספים_הוצאות", "הוצאה", true}, {"דוח_כספים_השקעות", "השקעה", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Exec("DELETE FROM TBhothahot");
        const QString kind = QString::fromUtf8(c.kind);
        const QString other = kind == kExpense ? kInvestment : kExpense;
        outgo(1, kind, 1000, "חשמל", "2024-02-01", "2024-02-15", "צ-17");
        outgo(2, kind, 250, "מים", "2024-02-01", "2024-04-01"); // not matured yet
        outgo(3, kind, 0, "ביטול", "2024-02-03", "2024-02-04");
        outgo(4, other, 5000, "אחר", "2024-02-01", "2024-02-01");
        const bool found =
            kind == kExpense ? עדכן_דוח_כספים_הוצאות(k2024) : עדכן_דוח_כספים_השקעות(k2024);
        ASSERT_TRUE(found);
        report rep;
        RecordingTarget t;
        EXPECT_EQ(run(rep, QString::fromUtf8(c.key), expensesTitle, 1, t), 1);
        QStringList first{"1,000", "חשמל", "01/02/2024", "15/02/2024", "צ-17"};
        QStringList zero{"0", "ביטול", "03/02/2024", "04/02/2024"};
        QStringList total{"סה\"כ", "1,250 שולם", "1,000 נפרע"};
        if (c.marks) {
            first.prepend("1");
            zero.prepend("3");
            total.prepend("4");
        }
        EXPECT_EQ(RowOf(t, "חשמל"), first);
        EXPECT_EQ(RowOf(t, "ביטול"), zero);
        EXPECT_FALSE(TextItem(t, "ביטול").bold);
        EXPECT_EQ(RowOf(t, "סה\"כ"), total);
        EXPECT_TRUE(TextItem(t, "1,250 שולם").bold);
        EXPECT_EQ(CountText(t, "אחר"), 0);

        // Nothing paid in the period: the payment sum reads 0.
        Exec("DELETE FROM TBhothahot");
        outgo(5, kind, 70, "שכר", QVariant(), "2024-02-01");
        if (kind == kExpense)
            עדכן_דוח_כספים_הוצאות(k2024);
        else
            עדכן_דוח_כספים_השקעות(k2024);
        run(rep, QString::fromUtf8(c.key), expensesTitle, 1, t);
        EXPECT_EQ(CountText(t, "0 שולם"), 1);
        EXPECT_EQ(CountText(t, "0 נפרע"), 1);
    }
}

// Investments that fill the pages exactly: the total row alone on the last.
TEST_F(FinanceReports, InvestmentTotalAloneOnTheLastPage) {
    report rep;
    RecordingTarget t;
    outgo(1, kInvestment, 1, "א", "2024-02-01");
    ASSERT_TRUE(עדכן_דוח_כספים_השקעות(k2024));
    run(rep, "דוח_כספים_השקעות", "דוח השקעות  מ 01/01/2024 עד 31/12/2024", 1, t);
    const int rows = rowsPerPage(rep);
    Exec("DELETE FROM TBhothahot");
    for (int i = 1; i <= 2 * rows; ++i)
        outgo(i, kInvestment, 3, QStringLiteral("פיקדון %1").arg(i), "2024-02-01");
    ASSERT_TRUE(עדכן_דוח_כספים_השקעות(k2024));
    EXPECT_EQ(run(rep, "דוח_כספים_השקעות", "דוח השקעות  מ 01/01/2024 עד 31/12/2024", 3, t), 3);
    EXPECT_EQ(RowOf(t, "סה\"כ"),
              (QStringList{"סה\"כ", QString::number(6 * rows) + " שולם", "0 נפרע"}));
    int cells = 0;
    for (const auto& it : t.texts())
        cells += it.y == TextItem(t, "סה\"כ").y;
    EXPECT_EQ(cells, 3);
    EXPECT_EQ(CountText(t, QStringLiteral("פיקדון %1").arg(2 * rows)), 0);
}

// The report of the expenses grid's rows: the title of each kind choice with
// its blanks, the grid's sort, no total row, and neither a "*" or a quote in
// the title nor a foreign text in the choices reaching the statement.
TEST_F(FinanceReports, ExpensesGridRows) {
    outgo(1, kExpense, 300, "חשמל", "2024-02-01", "2024-02-01", "א1");
    outgo(2, kInvestment, 900, "פיקדון", "2024-01-15", QVariant());
    outgo(3, kExpense, 0, "ביטול", "2024-02-20", "2024-02-21");
    outgo(4, kInvestment, 500, "אג\"ח", "2024-03-01", "2024-05-01");
    outgo(5, kExpense, 700, "מחוץ", "2023-03-01", "2024-05-01");
    const QString period = QStringLiteral(" מ 01/01/2024 עד 31/12/2024");
    struct Case {
        bool expenses, investments;
        const char* part1;
        QList<long long> ids; // in page order
    } cases[] = {
        {true, true, "דוח הוצאות השקעות ", {2, 4, 1, 3}},
        {false, true, "דוח  השקעות ", {2, 4}},
        {true, false, "דוח הוצאות  ", {1, 3}},
    };
    for (const Case& c : cases) {
        ExpenseGridChoice choice{k2024, c.expenses, c.investments, 5, true}; // by amount, down
        const QString title = QStringLiteral("דוח ") +
                              (c.expenses ? QStringLiteral("הוצאות") : QString()) + " " +
                              (c.investments ? QStringLiteral("השקעות") : QString()) + period;
        report rep;
        RecordingTarget t;
        EXPECT_EQ(run(rep, "דוח_הוצאות_השקעות", title + "*" + ExpenseChoiceText(choice), 1, t), 1);
        EXPECT_EQ(CountText(t, QString::fromUtf8(c.part1)), 1) << c.part1;
        EXPECT_EQ(CountText(t, "מ 01/01/2024 "), 1);
        EXPECT_EQ(CountText(t, "עד 31/12/2024"), 1);
        // Row marks and the stored IDs, largest amount first.
        QList<long long> ids;
        const auto texts = t.texts();
        for (int i = 0; i + 1 < texts.size(); ++i)
            if (texts[i].fontSize == 7 && texts[i + 1].y == texts[i].y)
                ids << texts[i + 1].text.toLongLong();
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(CountText(t, "סה\"כ"), 0);
    }
    // The line of amount 0 is a grid line like any other.
    report rep;
    RecordingTarget t;
    ExpenseGridChoice both{k2024, true, true, 8, false};
    run(rep, "דוח_הוצאות_השקעות",
        QStringLiteral("דוח הוצאות השקעות") + period + "*" + ExpenseChoiceText(both), 1, t);
    EXPECT_EQ(RowOf(t, "ביטול"), (QStringList{"3", "3", "0", "ביטול", "20/02/2024", "21/02/2024"}));
    EXPECT_FALSE(TextItem(t, "ביטול").bold);
    EXPECT_EQ(RowOf(t, "פיקדון"), (QStringList{"2", "2", "900", "פיקדון", "15/01/2024"}));
    const QStringList plain = TextsOf(t);

    // A "*" and a quote in the title: the title prints as given and the rows
    // are the same.
    const QString odd = QStringLiteral("דוח \"הוצאות\" * 'השקעות'") + period;
    run(rep, "דוח_הוצאות_השקעות", odd + "*" + ExpenseChoiceText(both), 1, t);
    EXPECT_EQ(CountText(t, "דוח \"הוצאות\" * 'השקעות' "), 1);
    QStringList rows = TextsOf(t), before = plain;
    rows.erase(rows.begin(), rows.begin() + rows.indexOf("ID"));
    before.erase(before.begin(), before.begin() + before.indexOf("ID"));
    EXPECT_EQ(rows, before);

    // Choices that are no choices (a quote or a statement in a date) draw
    // nothing and say why.
    boxes_.clear();
    for (const QString& bad : {QStringLiteral("01/01/2024' OR 1=1 --;31/12/2024;1;1;5;1"),
                               QStringLiteral("SELECT ID FROM TBhothahot"), QString()}) {
        run(rep, "דוח_הוצאות_השקעות", QStringLiteral("דוח") + period + "*" + bad, 1, t);
        EXPECT_EQ(CountText(t, "חשמל"), 0) << bad.toStdString();
    }
    ASSERT_EQ(boxes_.calls.size(), 3);
    EXPECT_TRUE(boxes_.prompts()[0].startsWith("לא ניתן לקרוא את נתוני הדוח"));
}

// The summaries: outgoing lines bracketed, the general line bracketed when
// negative, and a total of nothing plain, never "(0)"; every amount in the money mask, as the other
// rows and the income report print it; a long amount prints whole.
TEST_F(FinanceReports, SummaryAmountCells) {
    struct Case {
        const char* name;
        double income, expense;
        QStringList incomeRow, expenseRow, generalRow;
    } cases[] = {
        {"income only",
         1234567.25,
         0,
         {"סה\"כ הכנסות", "1,234,567", "1,234,567", "1,234,567"},
         {"סה\"כ הוצאות", "0", "0", "0"},
         {"סה\"כ כללי", "1,234,567", "1,234,567", "1,234,567"}},
        {"expenses above income",
         100,
         350,
         {"סה\"כ הכנסות", "100", "100", "100"},
         {"סה\"כ הוצאות", "(350)", "(350)", "(350)"},
         {"סה\"כ כללי", "(250)", "(250)", "(250)"}},
        {"balanced",
         100,
         100,
         {"סה\"כ הכנסות", "100", "100", "100"},
         {"סה\"כ הוצאות", "(100)", "(100)", "(100)"},
         {"סה\"כ כללי", "0", "0", "0"}},
        {"long amount",
         123456789012.25,
         0,
         {"סה\"כ הכנסות", "123,456,789,012", "123,456,789,012", "123,456,789,012"},
         {"סה\"כ הוצאות", "0", "0", "0"},
         {"סה\"כ כללי", "123,456,789,012", "123,456,789,012", "123,456,789,012"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("DELETE FROM TBhacnasot");
        Exec("DELETE FROM TBhothahot");
        income(1, "תרומות", c.income, "2024-02-01", "2024-02-01", "2024-02-01");
        if (c.expense != 0) outgo(1, kExpense, c.expense, "שכר", "2024-02-01", "2024-02-01");
        ASSERT_TRUE(עדכן_דוח_כספים_סיכומים(k2024));
        report rep;
        RecordingTarget t;
        EXPECT_EQ(run(rep, "דוח_כספים_סיכומים", "דוח סיכומים  מ 01/01/2024 עד 31/12/2024", 1, t),
                  1);
        EXPECT_EQ(RowOf(t, "סה\"כ הכנסות"), c.incomeRow);
        EXPECT_EQ(RowOf(t, "סה\"כ הוצאות"), c.expenseRow);
        EXPECT_EQ(RowOf(t, "סה\"כ השקעות"), (QStringList{"סה\"כ השקעות", "0", "0", "0"}));
        EXPECT_EQ(RowOf(t, "סה\"כ כללי"), c.generalRow);
        EXPECT_TRUE(TextItem(t, "סה\"כ כללי").bold);
        EXPECT_FALSE(TextItem(t, "סה\"כ הכנסות").bold);
        EXPECT_EQ(CountText(t, ">>>>>") + CountText(t, "<<<<<"), 0);
    }
    // The long amount does not fit its column (wide fixed letters): it prints
    // smaller, whole.
    report rep;
    RecordingTarget t;
    t.setFixedMetrics(200, 230);
    run(rep, "דוח_כספים_סיכומים", "דוח סיכומים  מ 01/01/2024 עד 31/12/2024", 1, t);
    const DrawItem label = TextItem(t, "סה\"כ הכנסות");
    const DrawItem amount = TextItem(t, "123,456,789,012");
    EXPECT_LT(amount.fontSize, label.fontSize);
    EXPECT_LE(amount.width, 2500 * rep.ZoomFactor() + 1);

    // Two decimals, as a new file has them: the income line and a positive
    // general line read as the other lines do.
    money(2, "ללא");
    Exec("DELETE FROM TBhacnasot");
    Exec("DELETE FROM TBhothahot");
    income(1, "תרומות", 17090.6, "2024-02-01", "2024-02-01", "2024-02-01");
    outgo(1, kExpense, 53, "שכר", "2024-02-01", "2024-02-01");
    ASSERT_TRUE(עדכן_דוח_כספים_סיכומים(k2024));
    report decimals;
    RecordingTarget d;
    run(decimals, "דוח_כספים_סיכומים", "דוח סיכומים  מ 01/01/2024 עד 31/12/2024", 1, d);
    EXPECT_EQ(RowOf(d, "סה\"כ הכנסות"),
              (QStringList{"סה\"כ הכנסות", "17,090.60", "17,090.60", "17,090.60"}));
    EXPECT_EQ(RowOf(d, "סה\"כ הוצאות"),
              (QStringList{"סה\"כ הוצאות", "(53.00)", "(53.00)", "(53.00)"}));
    EXPECT_EQ(RowOf(d, "סה\"כ כללי"),
              (QStringList{"סה\"כ כללי", "17,037.60", "17,037.60", "17,037.60"}));
}

// A bracketed amount follows the money mask of the settings.
TEST_F(FinanceReports, BracketedAmountFollowsTheMask) {
    EXPECT_EQ(BracketedAmount(-250), "(250)");
    EXPECT_EQ(BracketedAmount(1250), "(1,250)");
    money(2, "₪");
    EXPECT_EQ(BracketedAmount(-1250), "(1,250.00 ₪)");
    EXPECT_EQ(BracketedAmount(0), "(0.00 ₪)");
    // No currency text: the mask ends in a blank, which stays outside the
    // brackets of every bracketed amount.
    money(0, "");
    ASSERT_TRUE(tovel::MoneyFrmt().endsWith(u' '));
    EXPECT_EQ(BracketedAmount(-53), "(53)");
    EXPECT_EQ(AmountBySign(-1250), "(1,250)");
    EXPECT_EQ(StatementBalanceText(53), "(53)");
}

// A scratch table that is not there: a clear message, no total, nothing drawn.
TEST_F(FinanceReports, MissingScratchTableSaysSo) {
    struct Case {
        const char* key;
        const char* table;
    } cases[] = {{"דוח_כספים_חבר", "TBtmp"},     {"דוח_כספים_חברים", "TBtmp"},
                 {"דוח_כספים_הכנסות", "TBtmp1"}, {"דוח_כספים_הוצאות", "TBtmp2"},
                 {"דוח_כספים_השקעות", "TBtmp3"}, {"דוח_כספים_סיכומים", "TBtmp"}};
    for (const Case& c : cases) {
        Exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(c.table));
        boxes_.clear();
        report rep;
        RecordingTarget t;
        rep.מספר_הדפים->setText("");
        run(rep, QString::fromUtf8(c.key), expensesTitle, 1, t);
        ASSERT_EQ(boxes_.calls.size(), 1) << c.key;
        EXPECT_TRUE(boxes_.prompts()[0].startsWith("לא ניתן לקרוא את נתוני הדוח: ")) << c.key;
        EXPECT_TRUE(boxes_.prompts()[0].contains(c.table)) << c.key;
        EXPECT_EQ(CountText(t, "סה\"כ"), 0);
        EXPECT_TRUE(t.texts().isEmpty()) << c.key;
    }
}

// With the base font size at which a page holds 30 rows: 29 income lines,
// the members' row and the grand total; the grand total is row 31, alone on
// page 2.
TEST_F(FinanceReports, IncomeThirtyOneRowsAtThirtyAPage) {
    const QString key = QStringLiteral("דוח_כספים_הכנסות");
    const QString title = QStringLiteral("דוח הכנסות  מ 01/01/2024 עד 31/12/2024");
    income(1, "א", 1, "2024-02-01");
    ASSERT_TRUE(עדכן_דוח_כספים_הכנסות(k2024));
    report rep;
    RecordingTarget t;
    // Sizes are whole points: look for a size, paper and font giving 30.
    int rows = 0;
    for (int paper : {9, 1, 5})
        for (const char* font : {"David", "DejaVu Sans", "DejaVu Serif", "FreeSerif"})
            for (int size = 14; size <= 30 && rows != 30; ++size) {
                tovel::reports::PrintSettings s;
                s.fontSize = size;
                s.fontName = QString::fromUtf8(font);
                s.paperCode = paper;
                ASSERT_TRUE(tovel::reports::WriteSettingsField(
                    key, tovel::reports::FormatPrintSettings(s)));
                run(rep, key, title, 1, t);
                rows = rowsPerPage(rep);
            }
    ASSERT_EQ(rows, 30);
    Exec("DELETE FROM TBhacnasot");
    for (int i = 1; i <= 29; ++i)
        income(i, QStringLiteral("מקור %1").arg(i), 100, "2024-02-01");
    ledger(1, 4, 5, "2024-02-01");
    ASSERT_TRUE(עדכן_דוח_כספים_הכנסות(k2024));
    EXPECT_EQ(run(rep, key, title, 1, t), 2);
    EXPECT_EQ(CountText(t, "סה\"כ כללי"), 0);
    // (the large font cuts the long source texts)
    QStringList members = RowOf(t, "30");
    ASSERT_EQ(members.size(), 5);
    // (cut with the mark)
    EXPECT_TRUE(QStringLiteral("סה\"כ תרומות חברים")
                    .startsWith(members.takeAt(1).remove(QStringLiteral("…"))));
    EXPECT_EQ(members, (QStringList{"30", "5", "0", "0"}));
    EXPECT_EQ(run(rep, key, title, 2, t), 2);
    QStringList grand = RowOf(t, "31");
    ASSERT_EQ(grand.size(), 5);
    EXPECT_TRUE(
        QStringLiteral("סה\"כ כללי").startsWith(grand.takeAt(1).remove(QStringLiteral("…"))));
    EXPECT_EQ(grand, (QStringList{"31", "2,905", "0", "0"}));
    EXPECT_TRUE(TextItem(t, "2,905").bold);
    EXPECT_EQ(CountText(t, "מקור 29"), 0);
}
