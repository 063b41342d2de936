// The donors and accounts page: the members grid with its balances and
// filters, one member's lines, the status line, sorting, deleting a line and
// the account buttons.
#include "hub.h"

#include "db/lookups.h"
#include "db/settings.h"
#include "finance/donorquery.h"
#include "finance/hubgrid.h"
#include "platform/entryrule.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "support/linkguard.h"
#include "support/press.h"
#include "support/typetext.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontMetrics>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableView>
#include <QTimer>

using namespace hubtest;
using namespace tovel::finance;
using tovel::reports::report;

namespace {

// Members 1..3 with the balances of the rounding cases; member 4 without
// lines; a line of a member number no member has; a line without a date.
class Donors : public Hub {
protected:
    void SetUp() override {
        Hub::SetUp();
        // Line 8 is of member 9, whom the file does not hold.
        testsupport::BreaksRuleOnPurpose("line-member");
        AddMember(1, "כהן", "משה");
        AddMember(2, "לוי", "דוד");
        AddMember(3, "מזרחי", "יוסף");
        AddMember(4, "פרץ", "אבי");
        Line(1, 1, 100.40, false, "2024-01-15");
        Line(2, 1, 100, true, "2024-01-16");
        Line(3, 2, 100.50, false, "2024-01-15");
        Line(4, 2, 100, true, "2024-01-16");
        Line(5, 3, 100, false, "2024-01-15");
        Line(6, 3, 150, false, "2023-10-01", {{"type", 2}, {"סיבה", "דמי חבר"}, {"shana", "תשפד"}});
        Line(7, 3, 100, true, "2024-02-01", {{"מספר_קבלה", 12}, {"הופק", true}});
        Receipt(12, {{"IDחבר", 3}, {"סכום", 100}});
        Line(8, 9, 500, false, "2024-01-15");
        Insert("TBteromot", {{"ID", 9}, {"IDחבר", 4}, {"סכום", 70}, {"שולם", false}});
    }
    // The rows of a query: member number and balance text.
    static QStringList rowsOf(const BoundQuery& q) {
        HubGridModel m;
        QString error;
        EXPECT_TRUE(m.run(q, &error)) << error.toStdString();
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.cell(r, "Memb").toString() + ":" + m.cell(r, "Balance").toString();
        return out;
    }
    QTableView* grid(const char* name) { return Find<QTableView>(hub_.get(), name); }
    QString cell(const char* gridName, int row, const char* key) {
        auto* m = static_cast<HubGridModel*>(grid(gridName)->model());
        return m->cell(row, key).toString();
    }
    int rows(const char* gridName) { return grid(gridName)->model()->rowCount(); }
};

// The balances show, and are filtered, as the money format's decimals round
// them: with two decimals 0.40 owes, with none it is zero.
TEST_F(Donors, BalanceTextsAndFilters) {
    struct Case {
        int decimals;
        BalanceFilter filter;
        QStringList rows;
    };
    const Case cases[] = {
        {2, BalanceFilter::All, {"1:0.40", "2:0.50", "3:150.00"}},
        {2, BalanceFilter::Debit, {"1:0.40", "2:0.50", "3:150.00"}},
        {2, BalanceFilter::Credit, {}},
        {2, BalanceFilter::Zero, {}},
        {0, BalanceFilter::All, {"1:0", "2:1", "3:150"}},
        {0, BalanceFilter::Debit, {"2:1", "3:150"}},
        {0, BalanceFilter::Credit, {}},
        {0, BalanceFilter::Zero, {"1:0"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(tovel::SetSetting(DbMain(), "עשרוני", c.decimals));
        tovel::SetMoneyFrmt();
        DonorChoices ch;
        ch.balance = c.filter;
        EXPECT_EQ(rowsOf(DonorQuery(ch)), c.rows)
            << c.decimals << " decimals, filter " << static_cast<int>(c.filter);
    }
    // Member 3 paying 400 more: 100 + 150 - 100 - 400 = -250, in credit.
    Line(10, 3, 400, true, "2024-02-02");
    DonorChoices credit;
    credit.balance = BalanceFilter::Credit;
    EXPECT_EQ(rowsOf(DonorQuery(credit)), QStringList{"3:(250)"});
    EXPECT_EQ(DonorBalanceText(-150), "(150)");
    EXPECT_EQ(DonorBalanceText(1234.5), "1,235");
    EXPECT_EQ(DonorBalanceText(0.4), "0");
    ASSERT_TRUE(tovel::SetSetting(DbMain(), "עשרוני", 2));
    tovel::SetMoneyFrmt();
    EXPECT_EQ(rowsOf(DonorQuery(credit)), QStringList{"3:(250.00)"});
    EXPECT_EQ(DonorBalanceText(-634.5), "(634.50)");
    EXPECT_EQ(DonorBalanceText(1234.5), "1,234.50");
    EXPECT_EQ(DonorBalanceText(-0.004), "0.00");
}

TEST_F(Donors, HundredAgainstTwoHundredFiftyIsACreditOfHundredFifty) {
    // Money in whole units: 0.40 shows as 0 and counts as zero.
    ASSERT_TRUE(tovel::SetSetting(DbMain(), "עשרוני", 0));
    tovel::SetMoneyFrmt();
    Exec("DELETE FROM TBteromot WHERE IDחבר = 3");
    Line(20, 3, 100, false, "2024-01-15");
    Line(21, 3, 250, true, "2024-01-16");
    open();
    testsupport::Press(Find<QRadioButton>(hub_.get(), "blns(2)"));
    ASSERT_EQ(rows("ReshetTormim"), 1);
    EXPECT_EQ(cell("ReshetTormim", 0, "Balance"), "(150)");
    EXPECT_EQ(cell("ReshetTormim", 0, "Name"), "מזרחי יוסף");
    EXPECT_EQ(Label(hub_.get(), "סטטוס")->text(),
              "סה\"כ זכות = 250    סה\"כ חובה = 100    יתרת זכות= 150");
    testsupport::Press(Find<QRadioButton>(hub_.get(), "blns(3)"));
    ASSERT_EQ(rows("ReshetTormim"), 1);
    EXPECT_EQ(cell("ReshetTormim", 0, "Memb"), "1");
    testsupport::Press(Find<QRadioButton>(hub_.get(), "blns(1)"));
    ASSERT_EQ(rows("ReshetTormim"), 1);
    EXPECT_EQ(cell("ReshetTormim", 0, "Balance"), "1");
}

TEST_F(Donors, StatusLineOfTheCurrentMember) {
    Exec("DELETE FROM TBteromot WHERE IDחבר = 3");
    Line(20, 3, 250, false, "2024-01-15");
    Line(21, 3, 100, true, "2024-01-16");
    open();
    ASSERT_EQ(rows("ReshetTormim"), 3);
    grid("ReshetTormim")->setCurrentIndex(grid("ReshetTormim")->model()->index(2, 5));
    EXPECT_EQ(Label(hub_.get(), "סטטוס")->text(),
              "סה\"כ זכות = 100    סה\"כ חובה = 250    יתרת חובה= -150");
    EXPECT_EQ(Label(hub_.get(), "DbTormim")->text(), "רשומה  3  מ-  3  רשומות");
    EXPECT_EQ(Label(hub_.get(), "DbTrumot")->text(), "רשומה  1  מ-  2  רשומות");
    LineSums s;
    s.credit = 12.5;
    s.debit = 12.5;
    EXPECT_EQ(StatusText(s), "סה\"כ זכות = 12.5    סה\"כ חובה = 12.5    יתרת זכות= 0");
}

TEST_F(Donors, MembersIgnoreTheRangeAndKindsWhileLinesFollowThem) {
    open();
    // Member 3: line 6 (a fee, October) lies in the year too.
    grid("ReshetTormim")->setCurrentIndex(grid("ReshetTormim")->model()->index(2, 5));
    ASSERT_EQ(cell("ReshetTormim", 2, "Memb"), "3");
    EXPECT_EQ(rows("ReshetTrumot"), 3);
    EXPECT_EQ(cell("ReshetTrumot", 0, "reason"), "דמי חבר תשפד");
    EXPECT_EQ(cell("ReshetTrumot", 0, "Date"), "01/10/2023");
    EXPECT_EQ(cell("ReshetTrumot", 2, "Receipt"), "000012");
    EXPECT_EQ(cell("ReshetTrumot", 2, "reason"), "שילם");
    // Without fees: the members stay, member 3's fee line goes.
    testsupport::Press(Find<QCheckBox>(hub_.get(), "Typ(1)"));
    EXPECT_EQ(rows("ReshetTormim"), 3);
    grid("ReshetTormim")->setCurrentIndex(grid("ReshetTormim")->model()->index(2, 5));
    EXPECT_EQ(rows("ReshetTrumot"), 2);
    EXPECT_EQ(Label(hub_.get(), "סטטוס")->text(),
              "סה\"כ זכות = 100    סה\"כ חובה = 100    יתרת זכות= 0");
    // A range that leaves out January.
    TypeInto(hub_.get(), "מ_תרומות", "01/02/2024");
    EXPECT_EQ(rows("ReshetTormim"), 3);
    grid("ReshetTormim")->setCurrentIndex(grid("ReshetTormim")->model()->index(2, 5));
    EXPECT_EQ(rows("ReshetTrumot"), 1);
    // "הצג הכל": every kind and every date again.
    Press(hub_.get(), "all");
    EXPECT_EQ(shown("מ_תרומות"), "01/01/1900");
    EXPECT_EQ(shown("עד_תרומות"), "01/01/3000");
    grid("ReshetTormim")->setCurrentIndex(grid("ReshetTormim")->model()->index(2, 5));
    EXPECT_EQ(rows("ReshetTrumot"), 3);
}

// Each cell of both grids shows whole in its column: the dates and the
// six-digit receipt number of the narrow line columns included.
TEST_F(Donors, EveryCellShowsWhole) {
    open();
    auto* members = grid("ReshetTormim");
    members->setCurrentIndex(members->model()->index(2, 5));
    ASSERT_EQ(cell("ReshetTormim", 2, "Memb"), "3");
    ASSERT_EQ(rows("ReshetTrumot"), 3);
    int dates = 0;
    for (auto* g : {members, grid("ReshetTrumot")}) {
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            for (int c = 0; c < g->model()->columnCount(); ++c) {
                if (g->isColumnHidden(c)) continue;
                const QModelIndex i = g->model()->index(r, c);
                const QString text = i.data().toString();
                if (text.count('/') == 2) ++dates;
                EXPECT_LE(QFontMetrics(CellFont(g, i)).horizontalAdvance(text), CellTextRoom(g, i))
                    << g->objectName().toStdString() << " row " << r << " column " << c << " "
                    << text.toStdString();
            }
        }
    }
    EXPECT_EQ(dates, 3);
    EXPECT_EQ(cell("ReshetTrumot", 2, "Receipt"), "000012");
}

TEST_F(Donors, HeadingsSortAndFlip) {
    open();
    // Member number ascending after the load.
    EXPECT_EQ(cell("ReshetTormim", 0, "Memb"), "1");
    testsupport::Press(Label(hub_.get(), "SortFld(5)"));
    EXPECT_EQ(cell("ReshetTormim", 0, "Memb"), "3");
    EXPECT_TRUE(tovel::SettingValue(DbMain(), "SrtTormim").toBool());
    // Another column keeps the direction: names descending.
    testsupport::Press(Label(hub_.get(), "SortFld(4)"));
    EXPECT_EQ(cell("ReshetTormim", 0, "Name"), "מזרחי יוסף");
    testsupport::Press(Label(hub_.get(), "SortFld(4)"));
    EXPECT_EQ(cell("ReshetTormim", 0, "Name"), "כהן משה");
    // Lines: by date, then flipped.
    grid("ReshetTormim")->setCurrentIndex(grid("ReshetTormim")->model()->index(2, 5));
    ASSERT_EQ(cell("ReshetTormim", 2, "Memb"), "3");
    EXPECT_EQ(cell("ReshetTrumot", 0, "Action"), "6");
    testsupport::Press(Label(hub_.get(), "SortFldM(6)"));
    EXPECT_EQ(cell("ReshetTrumot", 0, "Action"), "7");
    // A stored column out of range sorts by the number.
    tovel::SetSetting(DbMain(), "FldSrtTrumot", 8);
    tovel::SetSetting(DbMain(), "SrtTrumot", false);
    hub_->סנן_תרומות();
    EXPECT_EQ(cell("ReshetTrumot", 0, "Action"), "5");
}

TEST_F(Donors, DeletingALine) {
    open();
    grid("ReshetTormim")->setCurrentIndex(grid("ReshetTormim")->model()->index(2, 5));
    auto* lines = grid("ReshetTrumot");
    // Line 7 carries receipt 12: refused, nothing asked.
    lines->setCurrentIndex(lines->model()->index(2, 7));
    ASSERT_EQ(cell("ReshetTrumot", 2, "Action"), "7");
    {
        Boxes boxes(vb::vbYes);
        Press(hub_.get(), "מחק_תרומת_מתפלל");
        EXPECT_EQ(boxes.prompts(), QStringList{"לא ניתן למחוק או לערוך חשבון שהופקה לו קבלה"});
        EXPECT_EQ(Value("SELECT count(*) FROM TBteromot WHERE ID = 7").toInt(), 1);
    }
    // Line 5: asked (No the default); No keeps it, Yes deletes it.
    lines->setCurrentIndex(lines->model()->index(1, 7));
    ASSERT_EQ(cell("ReshetTrumot", 1, "Action"), "5");
    {
        Boxes boxes(vb::vbNo);
        Press(hub_.get(), "מחק_תרומת_מתפלל");
        ASSERT_EQ(boxes.calls.size(), 1);
        EXPECT_EQ(boxes.calls[0].prompt, "אשר מחיקת רשומה מס' 5");
        EXPECT_EQ(boxes.calls[0].style & vb::vbDefaultButton2, vb::vbDefaultButton2);
        EXPECT_TRUE(boxes.calls[0].style & kMsgButtonsOnly) << "answered on its buttons only";
        EXPECT_EQ(Value("SELECT count(*) FROM TBteromot WHERE ID = 5").toInt(), 1);
    }
    {
        Boxes boxes(vb::vbYes);
        Press(hub_.get(), "מחק_תרומת_מתפלל");
        EXPECT_EQ(Value("SELECT count(*) FROM TBteromot WHERE ID = 5").toInt(), 0);
    }
    // The members grid keeps its row.
    EXPECT_EQ(grid("ReshetTormim")->currentIndex().row(), 2);
    EXPECT_EQ(FocusName(), "חדש_תרומת_מתפלל(0)");
}

TEST_F(Donors, ALineWithReceiptZeroCanBeDeleted) {
    Exec("UPDATE TBteromot SET מספר_קבלה = 0 WHERE ID = 5");
    open();
    grid("ReshetTormim")->setCurrentIndex(grid("ReshetTormim")->model()->index(2, 5));
    auto* lines = grid("ReshetTrumot");
    lines->setCurrentIndex(lines->model()->index(1, 7));
    EXPECT_EQ(cell("ReshetTrumot", 1, "Receipt"), "000000");
    Boxes boxes(vb::vbYes);
    Press(hub_.get(), "מחק_תרומת_מתפלל");
    EXPECT_EQ(Value("SELECT count(*) FROM TBteromot WHERE ID = 5").toInt(), 0);
}

// Stands in for the account reports: notes the description of each run and
// closes the report window when it shows.
class AccountReports {
public:
    AccountReports()
        : account_(entry("Account")), balance_(entry("Balance")), all_(entry("BalanceAll")) {}
    QStringList runs;

    void arm() {
        QTimer::singleShot(0, &alive_, [this] { close(0); });
    }

private:
    tovel::reports::ReportEntry entry(const char* key) {
        return {QString::fromUtf8(key),
                1,
                {},
                [this](report& rep, tovel::reports::DrawTarget&, int page) {
                    runs << rep.שם_דוח->text() + "|" + rep.תיאור_דוח->text();
                    rep.SetPageButtons(page, 1);
                    return 1;
                }};
    }
    void close(int tries) {
        if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            w->reject();
            return;
        }
        if (tries < 100) QTimer::singleShot(0, &alive_, [this, tries] { close(tries + 1); });
    }
    tovel::reports::ScopedReport account_, balance_, all_;
    QObject alive_; // pending checks die with the stand-in
};

TEST_F(Donors, AccountButtonsHandTheirChoicesToTheReports) {
    AccountReports reports;
    open();
    EXPECT_FALSE(Button(hub_.get(), "Account(4)")->isEnabled());
    grid("ReshetTormim")->setCurrentIndex(grid("ReshetTormim")->model()->index(1, 5));
    reports.arm();
    Press(hub_.get(), "Account(0)");
    testsupport::Press(Find<QRadioButton>(hub_.get(), "blns(1)"));
    reports.arm();
    Press(hub_.get(), "Account(2)");
    testsupport::Press(Find<QRadioButton>(hub_.get(), "order_all(1)"));
    reports.arm();
    Press(hub_.get(), "Account(3)");
    EXPECT_EQ(reports.runs, (QStringList{"Account|2*16/09/2023*02/10/2024", "Balance|1*5*0",
                                         "BalanceAll|16/09/2023*02/10/2024*1"}));
    const DonorChoices back = ParseDonorChoices("1*5*0");
    EXPECT_EQ(back.balance, BalanceFilter::Debit);
    EXPECT_EQ(back.sortColumn, 5);
    EXPECT_FALSE(back.descending);
}

TEST_F(Donors, ATypedPeriodStaysThroughAVisitToAnotherPage) {
    AccountReports reports;
    open();
    TypeInto(hub_.get(), "מ_תרומות", "01/01/2024");
    TypeInto(hub_.get(), "עד_תרומות", "31/12/2024");
    auto* tabs = Find<QTabBar>(hub_.get(), "Tab1");
    for (int tab : {1, 2, 3}) {
        testsupport::Press(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        ASSERT_EQ(tabs->currentIndex(), tab);
        testsupport::Press(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        ASSERT_TRUE(page(1)->isVisible()) << tab;
        EXPECT_EQ(shown("מ_תרומות"), "01/01/2024") << tab;
        EXPECT_EQ(shown("עד_תרומות"), "31/12/2024") << tab;
        EXPECT_EQ(Edit(hub_.get(), "שנה_תרומות")->text(), "תשפד") << tab;
    }
    // The sorts go back to member number and date, as at every showing.
    EXPECT_EQ(tovel::SettingValue(DbMain(), "FldSrtTormim").toInt(), 5);
    // Member 3's lines of 2024: the fee of October 2023 is outside.
    grid("ReshetTormim")->setCurrentIndex(grid("ReshetTormim")->model()->index(2, 5));
    ASSERT_EQ(cell("ReshetTormim", 2, "Memb"), "3");
    EXPECT_EQ(rows("ReshetTrumot"), 2);
    // And the reports run for the period shown.
    reports.arm();
    PressAt(hub_.get(), "Account(0)");
    reports.arm();
    PressAt(hub_.get(), "Account(3)");
    EXPECT_EQ(reports.runs, (QStringList{"Account|3*01/01/2024*31/12/2024",
                                         "BalanceAll|01/01/2024*31/12/2024*0"}));
    // A new load starts again on this Hebrew year.
    hub_->Form_Load();
    EXPECT_EQ(shown("מ_תרומות"), "16/09/2023");
    EXPECT_EQ(shown("עד_תרומות"), "02/10/2024");
}

// The civil year box filters the lines by a whole number: letters, an
// exponent, a sign or a blank, pasted or typed, are refused with a word, and
// the box and the period stay as they were; a year is taken.
TEST_F(Donors, TheCivilYearBoxRefusesWhatIsNoWholeNumberWithAWord) {
    open();
    QLineEdit* year = Edit(hub_.get(), "שנה");
    const QString before = year->text();
    const QString from = shown("מ_תרומות"), to = shown("עד_תרומות");
    for (const char* text : {"אבגד", "1e30", "-2024", "20 24"}) {
        SCOPED_TRACE(text);
        Boxes boxes(vb::vbOK);
        testsupport::Press(year);
        year->selectAll();
        QApplication::clipboard()->setText(QString::fromUtf8(text));
        QTest::keyClick(year, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(boxes.prompts(), QStringList{tovel::NumberWords({}, false)});
        EXPECT_EQ(year->text(), before);
        EXPECT_EQ(shown("מ_תרומות"), from);
        EXPECT_EQ(shown("עד_תרומות"), to);
    }
    Boxes boxes(vb::vbOK);
    testsupport::Press(year);
    year->selectAll();
    testsupport::TypeText(year, "2024");
    EXPECT_TRUE(boxes.prompts().isEmpty());
    EXPECT_EQ(shown("מ_תרומות"), "01/01/2024");
    EXPECT_EQ(shown("עד_תרומות"), "31/12/2024");
}

TEST_F(Donors, AccountWithoutAMemberOrWithoutADateRunsNothing) {
    AccountReports reports;
    Exec("DELETE FROM TBteromot");
    open();
    ASSERT_EQ(rows("ReshetTormim"), 0);
    Boxes boxes;
    Press(hub_.get(), "Account(0)");
    EXPECT_TRUE(reports.runs.isEmpty());
    EXPECT_TRUE(boxes.calls.isEmpty());
    // An emptied range box: the date message, and no report.
    TypeInto(hub_.get(), "עד_תרומות", "");
    Press(hub_.get(), "Account(3)");
    EXPECT_TRUE(reports.runs.isEmpty());
    EXPECT_TRUE(boxes.said("התאריך חייב להיות במבנה לדוגמא 04/09/1954 !!!"));
}

} // namespace
