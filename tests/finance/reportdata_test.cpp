// The finance report data builders on small ledgers, with today fixed at
// 10/03/2024 by the fixture.
#include "fixture.h"

#include "finance/reportdata.h"
#include "support/linkguard.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace financetest;
using namespace tovel::finance;

namespace {

// Checks the period reader and the report builders by storing a few ledger lines, running a
// builder over a period and comparing the scratch table it writes with literal text rows. The
// lines differ in which of their dates fall in the period, whether they have a payment date and
// whether their value date lies before today, since these decide the column an amount is summed
// in. A builder's result tells whether it found lines, and a false one can still leave a total
// row, so the tests look at both. Several builders share TBtmp, so its rows must be read before
// the next build replaces them.
const Period k2024{QDate(2024, 1, 1), QDate(2024, 12, 31)};

// The rows of a query, each as its cells joined by "|" (Null as "-").
QStringList Rows(const QString& sql) {
    // The scratch tables are temporary ones, which SQLite shows only to the connection that made
    // them, so the read has to go through DbMain() as well.
    QSqlQuery q(DbMain());
    // A query that fails is reported here without ending the test; next() then yields nothing and
    // the caller gets an empty list.
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        // With SELECT * the cells follow the table's column order, so adding or moving a scratch
        // column shifts the expected strings. Whole amounts print without a fraction, 100.0 as
        // "100".
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
        rows << cells.join('|');
    }
    return rows;
}

// Filled by position in the tests, so the order of the fields is part of every call: {20,
// "2024-01-01", QVariant(), QVariant(), 0, 2, 2} is an unpaid line of type 2 of member 2.
struct Line {
    double amount;
    // A default QVariant is stored as Null, which is how a test says that the line lacks that
    // date.
    QVariant pledge, pay, value;
    // Set apart from the payment date, so that a test can make the two disagree and show which one
    // the builder follows.
    int paidFlag = 0;
    int type = 1;
    long long member = 1;
    int bank = 0;
};

long long nextLine = 1;

void AddLine(const Line& l) {
    Insert("TBteromot", {{"ID", nextLine++},
                         {"IDחבר", l.member},
                         {"סכום", l.amount},
                         {"תאריך_התחייבות", l.pledge},
                         {"תאריך_תשלום", l.pay},
                         {"תאריך_פרעון", l.value},
                         {"שולם", l.paidFlag},
                         {"type", l.type},
                         {"בנק", l.bank}});
}

// The paid flag is given separately from the payment date: the bank report selects by the flag,
// while a line can have either one without the other.
void AddIncome(long long id, const QString& source, double amount, QVariant pledge, QVariant pay,
               QVariant value, int paid = 0, int bank = 0) {
    Insert("TBhacnasot", {{"ID", id},
                          {"מקור", source},
                          {"סכום", amount},
                          {"תאריך_התחייבות", pledge},
                          {"תאריך_תשלום", pay},
                          {"תאריך_פרעון", value},
                          {"שולם", paid},
                          {"בנק", bank}});
}

// Expenses and investments share this table and differ only in the kind passed. No paid flag is
// written, and the fixed reference 77 and means of payment reappear in the expected rows.
void AddExpense(long long id, const QString& kind, double amount, QVariant pay, QVariant value,
                int bank = 0, const QString& what = QStringLiteral("חשמל")) {
    Insert("TBhothahot", {{"ID", id},
                          {"typ", kind},
                          {"תיאור", what},
                          {"סכום", amount},
                          {"באמצעות", QStringLiteral("מזומן")},
                          {"אסמכתא", QStringLiteral("77")},
                          {"תאריך_תשלום", pay},
                          {"תאריך_פרעון", value},
                          {"בנק", bank}});
}

// The stored values of typ that divide TBhothahot between the expense and the investment report;
// they also appear as text in the report rows.
const QString kExpense = QStringLiteral("הוצאה");
const QString kInvestment = QStringLiteral("השקעה");

class ReportData : public FinanceFixture {
protected:
    // The base fixture goes first, since the members are inserted into the data it prepares.
    void SetUp() override {
        FinanceFixture::SetUp();
        nextLine = 1;
        // The members the lines are of.
        AddMember(1, "כהן", "משה");
        // Members 1 to 5 exist after this. Tests that need a number without a member take one
        // above 5, such as 7 or 9.
        for (long long id = 2; id <= 5; ++id)
            AddMember(id, QStringLiteral("משפחה %1").arg(id), QStringLiteral("פרטי"));
    }
};

} // namespace

// An unfilled mask, a half-filled one ("3_/12/2024") and a day that the calendar lacks (31/02)
// each leave the whole period empty, whichever bound is at fault.
TEST(ReportPeriod, BoundsMustBeRealDays) {
    const auto ok = ReadPeriod("01/01/2024", "31/12/2024");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->from, QDate(2024, 1, 1));
    EXPECT_EQ(ok->to, QDate(2024, 12, 31));
    EXPECT_FALSE(ReadPeriod("__/__/____", "31/12/2024"));
    EXPECT_FALSE(ReadPeriod("01/01/2024", "__/__/____"));
    EXPECT_FALSE(ReadPeriod("31/02/2024", "31/12/2024"));
    EXPECT_FALSE(ReadPeriod("01/01/2024", "3_/12/2024"));
}

// Paid by the payment date alone, matured strictly before today, and the
// three-date period test with both ends included.
TEST_F(ReportData, MembersTotalsFollowTheDateRules) {
    // paid by its date though the flag is clear; value date yesterday: matured
    AddLine({100, "2024-02-01", "2024-02-01", "2024-03-09", 0});
    // no payment date though the flag is set: pledged
    AddLine({100, "2024-02-01", QVariant(), QVariant(), 1});
    // value date today: paid, not matured
    AddLine({7, "2024-02-01", "2024-02-01", "2024-03-10"});
    // value date without payment date: pledged, not matured
    AddLine({11, "2024-02-01", QVariant(), "2024-03-01"});
    // only the value date lies in the period
    AddLine({1000, "2023-01-01", "2023-01-02", "2024-02-15"});
    // every date outside
    AddLine({5000, "2023-01-01", "2023-01-02", "2025-02-15"});
    // only the pledge date, on the first day; a fee line of another member
    AddLine({20, "2024-01-01", QVariant(), QVariant(), 0, 2, 2});
    // payment on the last day, with a time of day; an income line
    AddLine({30, "2023-06-01", "2024-12-31 15:00:00", QVariant(), 1, 3, 3});

    QString error;
    // Pledged is 100 + 11 + 20 = 131, the lines without a payment date; paid is 100 + 7 + 1000 +
    // 30 = 1137; matured is 100 + 1000 = 1100. The 5000 line has no date in the period and counts
    // nowhere. A paid line is not counted as pledged too.
    EXPECT_TRUE(עדכן_דוח_כספים_חברים(k2024, &error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(Rows("SELECT * FROM TBtmp ORDER BY ID"),
              QStringList{"סה\"כ תרומות חברים|1|0|131|1137|1100|-|-|0|0"});
}

TEST_F(ReportData, MembersTotalsOfTwoLines) {
    AddLine({100, "2024-02-01", "2024-02-02", "2024-02-03"});
    AddLine({100, "2024-02-01", QVariant(), QVariant()});
    EXPECT_TRUE(עדכן_דוח_כספים_חברים(k2024));
    // Equal amounts keep the columns honest: the paid line gives 100 to both paid and matured, and
    // the other gives 100 to pledged alone, so double counting would show as 200.
    EXPECT_EQ(Rows("SELECT ת_התחייבות, ת_תשלום, ת_פרעון FROM TBtmp"), QStringList{"100|100|100"});
}

TEST_F(ReportData, MembersTotalsWithoutLinesStillWriteTheRow) {
    AddLine({100, "2023-02-01", QVariant(), QVariant()});
    QString error;
    // False with an empty error means that no line fell in the period, as distinct from a failure;
    // the zero row is written all the same.
    EXPECT_FALSE(עדכן_דוח_כספים_חברים(k2024, &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(Rows("SELECT ID, סכום, ת_התחייבות, ת_תשלום, ת_פרעון FROM TBtmp"),
              QStringList{"1|0|0|0|0"});
}

TEST_F(ReportData, OneMembersLinesAndTheirTotalRow) {
    // Inserted directly because AddLine does not set the reason, reference and means that this
    // report copies into its rows.
    Insert("TBteromot", {{"ID", 1},
                         {"IDחבר", 4},
                         {"סכום", 50},
                         {"סיבה", "תרומה"},
                         {"תאריך_התחייבות", "2024-02-01"},
                         {"תאריך_תשלום", "2024-02-05"},
                         {"תאריך_פרעון", "2024-03-01"},
                         {"אסמכתא", "12"},
                         {"באמצעות", "צ'ק"}});
    nextLine = 2;
    AddLine({20, "2024-05-01", QVariant(), QVariant(), 0, 1, 4});
    AddLine({5, "2024-05-01", "2024-05-02", "2024-03-10", 0, 1, 4});
    AddLine({900, "2024-05-01", QVariant(), QVariant(), 0, 1, 5}); // another member
    AddLine({800, "2022-05-01", QVariant(), QVariant(), 0, 1, 4}); // outside
    EXPECT_TRUE(עדכן_דוח_כספים_חבר(4, k2024));
    // The last two cells of a line tell paid and matured: 1|1 for the first, 0|0 for the pledge,
    // 1|0 for the line whose value date is today. The total row reuses the date columns for sums:
    // 20 pledged, 50 + 5 = 55 paid, 50 matured.
    EXPECT_EQ(
        Rows("SELECT * FROM TBtmp ORDER BY ID"),
        (QStringList{"1|50|01/02/2024|05/02/2024|01/03/2024|12|תרומה|צ'ק|1|1",
                     "2|20|01/05/2024|-|-|-|-|-|0|0",
                     "3|5|01/05/2024|02/05/2024|10/03/2024|-|-|-|1|0", "4|0|20|55|50|-|-|-|0|0"}));

    // No lines in the period: the total row alone.
    EXPECT_FALSE(עדכן_דוח_כספים_חבר(7, k2024));
    EXPECT_EQ(Rows("SELECT ID, סכום, ת_התחייבות FROM TBtmp"), QStringList{"1|0|0"});

    // No member: TBtmp is left as it was.
    EXPECT_FALSE(עדכן_דוח_כספים_חבר(0, k2024));
    EXPECT_EQ(Rows("SELECT ID, סכום, ת_התחייבות FROM TBtmp"), QStringList{"1|0|0"});
}

TEST_F(ReportData, IncomeLinesMembersRowAndGeneralTotal) {
    AddIncome(1, "אולם", 200, "2024-02-01", QVariant(), QVariant());
    AddIncome(2, "קידוש", 300, "2024-02-01", "2024-02-01", "2024-03-01", 1);
    AddIncome(3, "ישן", 999, "2023-02-01", QVariant(), QVariant());
    // the ledger holds payments only: the members' pledged cell stays empty
    AddLine({40, "2024-02-01", "2024-02-01", QVariant()});

    EXPECT_TRUE(עדכן_דוח_כספים_הכנסות(k2024));
    // Unlike the member totals, an income line counts as pledged even when it is paid: 200 + 300 =
    // 500. Paid is 300 + 40 = 340 with the members' row, and matured is 300, since the members'
    // line has no value date.
    EXPECT_EQ(Rows("SELECT * FROM TBtmp1 ORDER BY ID"),
              (QStringList{"1|אולם|-|200|-|-|-|-|0|0", "2|קידוש|-|300|300|300|-|-|1|1",
                           "3|סה\"כ תרומות חברים|-|-|40|-|-|-|-|-",
                           "4|סה\"כ כללי|0|500|340|300|-|-|0|0"}));
}

TEST_F(ReportData, IncomeWithNothingInThePeriod) {
    AddIncome(1, "ישן", 999, "2023-02-01", QVariant(), QVariant());
    EXPECT_FALSE(עדכן_דוח_כספים_הכנסות(k2024));
    // The members' row is left out when they paid nothing in the period, so the general total
    // takes ID 1.
    EXPECT_EQ(Rows("SELECT * FROM TBtmp1 ORDER BY ID"),
              QStringList{"1|סה\"כ כללי|0|0|0|0|-|-|0|0"});
}

TEST_F(ReportData, ExpensesByPaymentOrValueDate) {
    AddExpense(1, kExpense, 100, "2024-02-01", "2025-03-01");    // payment inside
    AddExpense(2, kExpense, 40, "2023-12-01", "2024-01-01");     // value date inside
    AddExpense(3, kExpense, 999, "2023-12-01", "2025-01-01");    // both outside
    AddExpense(4, kInvestment, 555, "2024-02-01", "2024-02-01"); // other kind
    AddExpense(5, kExpense, 8, "2024-02-01", "2024-03-10");      // due today

    // One date in the period is enough, and the full amount then counts: paid is 100 + 40 + 8 =
    // 148, although the 40 was paid in 2023. Only the 40 has a value date before today, so matured
    // is 40.
    EXPECT_TRUE(עדכן_דוח_כספים_הוצאות(k2024));
    EXPECT_EQ(Rows("SELECT * FROM TBtmp2 ORDER BY ID"),
              (QStringList{"1|100|הוצאה|חשמל|01/02/2024|01/03/2025|77|מזומן|1|0",
                           "2|40|הוצאה|חשמל|01/12/2023|01/01/2024|77|מזומן|1|1",
                           "3|8|הוצאה|חשמל|01/02/2024|10/03/2024|77|מזומן|1|0",
                           "4|0|-|-|148|40|-|-|-|-"}));

    EXPECT_TRUE(עדכן_דוח_כספים_השקעות(k2024));
    EXPECT_EQ(Rows("SELECT ID, סכום, typ, ת_תשלום, ת_פרעון FROM TBtmp3 ORDER BY ID"),
              (QStringList{"1|555|השקעה|01/02/2024|01/02/2024", "2|0|-|555|555"}));

    const Period empty{QDate(2030, 1, 1), QDate(2030, 12, 31)};
    // The earlier investment row has to be gone: a build replaces the table's contents even when
    // it finds nothing.
    EXPECT_FALSE(עדכן_דוח_כספים_השקעות(empty));
    EXPECT_EQ(Rows("SELECT ID, סכום, ת_תשלום, ת_פרעון FROM TBtmp3"), QStringList{"1|0|0|0"});
}

TEST_F(ReportData, SummaryOfIncomeExpensesAndInvestments) {
    AddIncome(1, "קידוש", 1000, "2024-02-01", "2024-02-01", "2024-02-01", 1);
    AddExpense(1, kExpense, 300, "2024-02-01", "2024-02-01");
    AddExpense(2, kInvestment, 200, "2024-02-01", "2024-05-01");
    // The last row is income less expenses less investments: 1000 - 300 - 200 = 500 pledged and
    // paid. The investment's value date is in May, after today, so matured is 1000 - 300 = 700.
    EXPECT_TRUE(עדכן_דוח_כספים_סיכומים(k2024));
    EXPECT_EQ(Rows("SELECT * FROM TBtmp ORDER BY ID"),
              (QStringList{
                  "1|סה\"כ הכנסות|-|1000|1000|1000|-|-|-|-", "2|סה\"כ הוצאות|-|300|300|300|-|-|-|-",
                  "3|סה\"כ השקעות|-|200|200|-|-|-|-|-", "4|סה\"כ כללי|-|500|500|700|-|-|-|-"}));
}

TEST_F(ReportData, SummaryWithExpensesAboveIncomeIsNegative) {
    AddIncome(1, "קידוש", 100, "2024-02-01", "2024-02-01", QVariant(), 1);
    AddExpense(1, kExpense, 250.5, "2024-02-01", "2024-02-01");
    EXPECT_TRUE(עדכן_דוח_כספים_סיכומים(k2024));
    // 100 - 250.5 = -150.5. The income has no value date, so its matured part counts as nothing
    // and that column falls to -250.5.
    EXPECT_EQ(Rows("SELECT ת_התחייבות, ת_תשלום, ת_פרעון FROM TBtmp WHERE ID = 4"),
              QStringList{"-150.5|-150.5|-250.5"});
}

TEST_F(ReportData, SummaryOfInvestmentsAlone) {
    AddExpense(1, kInvestment, 200, "2024-02-01", "2024-02-01");
    EXPECT_TRUE(עדכן_דוח_כספים_סיכומים(k2024));
    // Kinds without lines keep their rows with empty cells, and the subtraction treats those as
    // zero, giving -200 and not Null.
    EXPECT_EQ(Rows("SELECT מקור, ת_התחייבות, ת_תשלום, ת_פרעון FROM TBtmp ORDER BY ID"),
              (QStringList{"סה\"כ הכנסות|-|-|-", "סה\"כ הוצאות|-|-|-", "סה\"כ השקעות|200|200|200",
                           "סה\"כ כללי|-200|-200|-200"}));
}

TEST_F(ReportData, SummaryWithNothingLeavesTheMembersRow) {
    EXPECT_FALSE(עדכן_דוח_כספים_סיכומים(k2024));
    // With no income, expenses or investments the four summary rows are not written, and TBtmp
    // holds what the members' totals step put there. A caller must go by the false result, not by
    // the table having a row.
    EXPECT_EQ(Rows("SELECT מקור, ID FROM TBtmp"), QStringList{"סה\"כ תרומות חברים|1"});
}

TEST_F(ReportData, BankAndCashBoxSigns) {
    // Line 4 is of member 9, who is gone.
    testsupport::BreaksRuleOnPurpose("line-member");
    Insert("TBkabalot", {{"ID", 17}, {"IDחבר", 1}, {"סכום", 100}, {"typ", "TBteromot"}});
    Insert("TBteromot", {{"ID", 1},
                         {"IDחבר", 1},
                         {"סכום", 100},
                         {"סיבה", "תרומה"},
                         {"שולם", 1},
                         {"בנק", 1},
                         {"מספר_קבלה", 17},
                         {"באמצעות", "צ'ק"},
                         {"תאריך_פרעון", "2024-02-01"}});
    // paid, through the cash box
    Insert("TBteromot", {{"ID", 2},
                         {"IDחבר", 1},
                         {"סכום", 60},
                         {"שולם", 1},
                         {"בנק", 0},
                         {"תאריך_פרעון", "2024-02-02"}});
    // through the bank but unpaid
    Insert("TBteromot", {{"ID", 3},
                         {"IDחבר", 1},
                         {"סכום", 70},
                         {"שולם", 0},
                         {"בנק", 1},
                         {"תאריך_פרעון", "2024-02-03"}});
    // paid through the bank by a member who is gone
    Insert("TBteromot", {{"ID", 4},
                         {"IDחבר", 9},
                         {"סכום", 80},
                         {"שולם", 1},
                         {"בנק", 1},
                         {"תאריך_פרעון", "2024-02-04"}});
    // paid through the bank, value date outside
    Insert("TBteromot", {{"ID", 5},
                         {"IDחבר", 1},
                         {"סכום", 90},
                         {"שולם", 1},
                         {"בנק", 1},
                         {"תאריך_פרעון", "2025-02-04"}});
    AddIncome(1, "אולם", 500, QVariant(), "2024-02-01", "2024-02-05", 1, 1);
    AddIncome(2, "קידוש", 40, QVariant(), QVariant(), "2024-02-05", 0, 1); // unpaid
    AddExpense(1, kExpense, 250, "2024-02-01", "2024-02-06", 1);
    AddExpense(2, kInvestment, 30, "2024-02-01", "2024-02-07", 0);

    // True selects the bank, and a line enters by its value date, its bank flag and, for member
    // and income lines, its paid flag. Expenses come out negative, 250 as -250. The line of the
    // missing member 9 stays with its amount; its name is the bare space between two empty name
    // parts.
    EXPECT_TRUE(עדכן_דוח_בנק(true, k2024));
    EXPECT_EQ(
        Rows("SELECT * FROM TBtmp"),
        (QStringList{"כהן משה|100|תרומה|-|17|צ'ק|2024-02-01", " |80|-|-|-|-|2024-02-04",
                     "אולם|500|-|-|-|-|2024-02-05", "הוצאה|-250|חשמל|77|-|מזומן|2024-02-06"}));

    EXPECT_TRUE(עדכן_דוח_בנק(false, k2024));
    EXPECT_EQ(Rows("SELECT מקור, סכום FROM TBtmp"), (QStringList{"כהן משה|60", "השקעה|-30"}));

    const Period empty{QDate(2030, 1, 1), QDate(2030, 12, 31)};
    EXPECT_FALSE(עדכן_דוח_בנק(true, empty));
    // This report has no total row, so an empty period leaves an empty table.
    EXPECT_TRUE(Rows("SELECT * FROM TBtmp").isEmpty());
}

// The scratch tables belong to the station's connection, not to the file.
TEST_F(ReportData, ScratchTablesAreTheStationsOwn) {
    AddLine({100, "2024-02-01", QVariant(), QVariant()});
    ASSERT_TRUE(עדכן_דוח_כספים_הכנסות(k2024));
    // Looking in both schemas matters: a table of the same name in main would be shared by every
    // station that opens the file, and one station's report would overwrite another's.
    EXPECT_EQ(Value("SELECT count(*) FROM temp.sqlite_master WHERE name = 'TBtmp1'").toInt(), 1);
    EXPECT_EQ(Value("SELECT count(*) FROM main.sqlite_master WHERE name LIKE 'TBtmp%'").toInt(), 0);
}
