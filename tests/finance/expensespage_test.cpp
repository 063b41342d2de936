// The expenses and investments page, driven through its named controls, and
// the one statement behind its grid.
#include "fixture.h"

#include "common/lang.h"
#include "db/settings.h"
#include "finance/expensespage.h"
#include "platform/twips.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "support/press.h"

#include <QCheckBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>

using namespace financetest;
using namespace tovel::finance;

namespace {

// The two dates are QVariant so that a row can hold a null, a plain day or a day with a time as
// text. A row added without `value` and `bank` gets a null value date and bank 0.
void AddRow(long long id, const QString& kind, double amount, QVariant pay, QVariant value = {},
            int bank = 0, const QString& what = QStringLiteral("פריט")) {
    Insert("TBhothahot", {{"ID", id},
                          {"typ", kind},
                          {"תיאור", what},
                          {"סכום", amount},
                          {"תאריך_תשלום", pay},
                          {"תאריך_פרעון", value},
                          {"בנק", bank}});
}

const QString kExpense = QStringLiteral("הוצאה");
const QString kInvestment = QStringLiteral("השקעה");

// The IDs a statement returns, in its order.
QList<long long> Ids(const ExpenseQuery& q) {
    QSqlQuery s(DbMain());
    EXPECT_TRUE(s.prepare(q.sql)) << q.sql.toStdString();
    // addBindValue fills the placeholders by position, so the list must keep the order in which
    // the statement uses its values.
    for (const QVariant& b : q.binds)
        s.addBindValue(b);
    EXPECT_TRUE(s.exec());
    QList<long long> ids;
    while (s.next())
        ids << s.value(kExpenseIdColumn).toLongLong();
    return ids;
}

// A page box as the hub gives it, with the page in it.
struct Page {
    QWidget box;
    ExpensesView* view;
    QList<long long> opened;
    // The page asks for this through the callback each time, so a test can change it after the
    // page is built.
    bool busy = false;

    explicit Page(bool withEntry = true) {
        box.setLayoutDirection(Qt::RightToLeft);
        tovel::placeTwips(&box, 0, 0, 11715, 7305);
        PageHost host;
        // Both callbacks hold `this`, so a Page must stay where it was built; copying or moving it
        // would leave them pointing at the old one.
        host.languageBusy = [this] { return busy; };
        host.window = &box;
        if (withEntry) host.openEntry = [this](long long id) { opened << id; };
        view = new ExpensesView(&box, host);
        box.show();
    }
    QTableView* grid() { return Find<QTableView>(&box, "רשת_הוצאות"); }
    // Reads the IDs from the grid's model in display order, so it checks what the page lists, not
    // what a separately run statement would return.
    QList<long long> ids() {
        QList<long long> out;
        auto* m = grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, kExpenseIdColumn).data().toLongLong();
        return out;
    }
    QString counter() { return Label(&box, "DBהוצאות")->text(); }
    // The sort headings are labels of their own, numbered like the grid's columns, so a test
    // presses the label and not a header section of the view.
    void clickHeader(int i) {
        auto* l = Label(&box, QStringLiteral("SortFld1(%1)").arg(i));
        testsupport::Press(l);
    }
    // Presses only when the state differs, so asking for a state the box already has does nothing.
    // The press lands 8 pixels from the edge where the mark is drawn, the right one in a
    // right-to-left layout, because a press in the middle of a wide box can fall outside its
    // clickable part.
    void check(const QString& name, bool on) {
        auto* c = Find<QCheckBox>(&box, name);
        if (c->isChecked() != on)
            testsupport::Press(c, Qt::LeftButton, {},
                               QPoint(c->isRightToLeft() ? c->width() - 8 : 8, c->height() / 2));
    }
};

class ExpensesPage : public FinanceFixture {
protected:
    // The amounts and payment dates all differ, so sorting by either gives a single possible
    // order. The bank values repeat (1 and 4 set; 2, 3 and 5 clear), so a sort by bank also shows
    // how ties are ordered. Row 3, paid in 1950, falls outside any recent period but inside the
    // widest one.
    void fiveRows() {
        AddRow(1, kExpense, 300, "2024-02-01", "2024-02-01", 1, "חשמל");
        AddRow(2, kInvestment, 100, "2024-01-15", QVariant(), 0, "אג\"ח");
        AddRow(3, kExpense, 200, "1950-06-01", QVariant(), 0, "מים");
        AddRow(4, kInvestment, 500, "2024-03-01", "2024-05-01", 1, "פיקדון");
        AddRow(5, kExpense, 50, "2024-02-20", QVariant(), 0, "ניקיון");
        // no payment date: never listed, whatever its value date
        AddRow(6, kExpense, 999, QVariant(), "2024-02-01");
    }
};

} // namespace

// The period is tested on the payment date alone, with both end days included. Row 2 is paid at
// 18:30 on the last day and must still be listed, which a plain text comparison with "2024-12-31"
// would miss; row 6, a day later, must not.
TEST_F(ExpensesPage, GridStatementTable) {
    AddRow(1, kExpense, 10, "2024-01-01");
    AddRow(2, kInvestment, 20, "2024-12-31 18:30:00");
    AddRow(3, "אחר", 30, "2024-06-01");
    AddRow(4, kExpense, 40, "2023-12-31", "2024-06-01"); // only the value date inside
    AddRow(5, kExpense, 50, QVariant(), "2024-06-01");
    AddRow(6, kInvestment, 60, "2025-01-01");
    const Period y2024{QDate(2024, 1, 1), QDate(2024, 12, 31)};
    // Each flag governs its own kind only. Row 3 is of neither kind, so it is listed in every
    // case, even with both flags clear.
    struct Case {
        bool expenses, investments;
        QList<long long> ids;
    } cases[] = {
        {true, true, {1, 2, 3}},
        {true, false, {1, 3}},
        {false, true, {2, 3}},
        {false, false, {3}},
    };
    for (const Case& c : cases) {
        // Sorted by column 8, the ID, ascending, so the expected lists read in number order.
        ExpenseGridChoice choice{y2024, c.expenses, c.investments, 8, false};
        EXPECT_EQ(Ids(ExpenseGridQuery(choice)), c.ids) << c.expenses << c.investments;
    }
    // A stored column out of range sorts by the ID.
    EXPECT_EQ(Ids(ExpenseGridQuery({y2024, true, true, 42, true})), (QList<long long>{3, 2, 1}));
    // The statement names its fields one by one and holds no user text.
    const ExpenseQuery q = ExpenseGridQuery({y2024, false, false, 0, false});
    EXPECT_FALSE(q.sql.contains('*'));
    // The period's year is missing from the text because the dates travel in `binds`.
    EXPECT_FALSE(q.sql.contains("2024"));
}

TEST_F(ExpensesPage, BankColumnSortsAsText) {
    AddRow(1, kExpense, 10, "2024-01-01", {}, 1);
    AddRow(2, kExpense, 10, "2024-01-01", {}, 0);
    AddRow(3, kExpense, 10, "2024-01-01", {}, -1); // an old file's true
    // A period of one day, first and last the same, still lists the rows paid on it.
    const Period p{QDate(2024, 1, 1), QDate(2024, 1, 1)};
    // "כן" before "לא"
    EXPECT_EQ(Ids(ExpenseGridQuery({p, true, true, 0, false})), (QList<long long>{1, 3, 2}));
    // Descending turns round the words only. Rows 1 and 3 both read as "כן", and their tie stays
    // in ascending ID order, giving 2, 1, 3 and not 2, 3, 1.
    EXPECT_EQ(Ids(ExpenseGridQuery({p, true, true, 0, true})), (QList<long long>{2, 1, 3}));
}

// The choice is compared by the statement and the values it leads to, so anything lost on the way
// through text shows up where it matters to the grid.
TEST_F(ExpensesPage, ChoicesTravelAsTextAndGiveTheSameStatement) {
    const ExpenseGridChoice c{{QDate(2024, 1, 1), QDate(2024, 12, 31)}, true, false, 5, true};
    const auto back = ReadExpenseChoiceText(ExpenseChoiceText(c));
    ASSERT_TRUE(back);
    EXPECT_EQ(ExpenseGridQuery(*back).sql, ExpenseGridQuery(c).sql);
    EXPECT_EQ(ExpenseGridQuery(*back).binds, ExpenseGridQuery(c).binds);
    EXPECT_FALSE(ReadExpenseChoiceText("SELECT * FROM TBmitpall"));
    // The right number of parts is not enough: an unfilled date mask as the first bound makes the
    // whole text unreadable, and no choice comes back.
    EXPECT_FALSE(ReadExpenseChoiceText("__/__/____;31/12/2024;1;1;5;1"));
}

TEST_F(ExpensesPage, AllListsEveryPaidRowOfBothKinds) {
    fiveRows();
    Page page;
    Press(&page.box, "כל_ההוצאות");
    EXPECT_EQ(Edit(&page.box, "שנה_הוצאות")->text(), "כל השנים");
    // These bounds are wide enough to take in the 1950 row, which is why all five rows are listed
    // below.
    EXPECT_EQ(Edit(&page.box, "מהוצאות")->displayText(), "01/01/1900");
    EXPECT_EQ(Edit(&page.box, "עד_הוצאות")->displayText(), "31/12/3000");
    // The stored sort is empty: by the bank column, "כן" first.
    EXPECT_EQ(page.ids(), (QList<long long>{1, 4, 2, 3, 5}));
    // The counter gives the current row's place and the number of rows; after a fill the first row
    // is current.
    EXPECT_EQ(page.counter(), "שורה מס' 1 מ- 5 שורות");
    // The current column is the number.
    EXPECT_EQ(page.grid()->currentIndex().column(), kExpenseIdColumn);
    // Dates show day first; the bank column as words.
    auto* m = page.grid()->model();
    EXPECT_EQ(m->index(0, 1).data().toString(), "01/02/2024");
    EXPECT_EQ(m->index(0, 0).data().toString(), "כן");
    EXPECT_EQ(m->index(2, 0).data().toString(), "לא");
    EXPECT_EQ(m->headerData(8, Qt::Horizontal).toString(), "ID");

    page.check("גם_השקעות", false);
    // Rows 2 and 4 are the investments; the others keep their order by bank.
    EXPECT_EQ(page.ids(), (QList<long long>{1, 3, 5}));
    page.check("גם_הוצאות", false);
    // fiveRows has no row of a third kind, so clearing both boxes leaves nothing, and the counter
    // goes blank instead of showing zero.
    EXPECT_TRUE(page.ids().isEmpty());
    EXPECT_EQ(page.counter(), "");
    Press(&page.box, "כל_ההוצאות");
    // Both boxes were clear before this press, so five rows can return only if it also brings both
    // kinds back.
    EXPECT_EQ(page.ids().size(), 5);
}

TEST_F(ExpensesPage, TypedPeriodNarrowsTheGrid) {
    fiveRows();
    Page page;
    Press(&page.box, "כל_ההוצאות");
    TypeInto(&page.box, "מהוצאות", "01/02/2024");
    Enter(&page.box, "מהוצאות");
    // Row 1 is paid on the first day itself and stays; rows 2 (15 January) and 3 (1950) drop out.
    EXPECT_EQ(page.ids(), (QList<long long>{1, 4, 5}));
    TypeInto(&page.box, "עד_הוצאות", "20/02/2024");
    Enter(&page.box, "עד_הוצאות");
    // Row 5 is paid on the last day and stays; row 4, paid on 1 March, drops out.
    EXPECT_EQ(page.ids(), (QList<long long>{1, 5}));
}

TEST_F(ExpensesPage, HeaderClicksSortAndPersist) {
    fiveRows();
    Page page;
    Press(&page.box, "כל_ההוצאות");
    page.clickHeader(5); // amount
    // Amounts in order: 50, 100, 200, 300, 500.
    EXPECT_EQ(page.ids(), (QList<long long>{5, 2, 3, 1, 4}));
    EXPECT_EQ(tovel::SettingValue(DbMain(), "שדה_מיון_הוצאות").toInt(), 5);
    page.clickHeader(5); // again: descending
    EXPECT_EQ(page.ids(), (QList<long long>{4, 1, 3, 2, 5}));
    EXPECT_TRUE(tovel::SettingValue(DbMain(), "עולה_יורד_הוצאות").toBool());
    page.clickHeader(2); // another column keeps the direction
    // Payment dates from the latest: 1 March, 20 February, 1 February, 15 January, then 1950. The
    // descending order came from the clicks on the amount column.
    EXPECT_EQ(page.ids(), (QList<long long>{4, 5, 1, 2, 3}));
    // The mark stands inside the sorted column's label, clear of its caption.
    auto* mark = Label(&page.box, "srtUpDn");
    auto* label = Label(&page.box, "SortFld1(2)");
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(mark->parentWidget(), label);
    EXPECT_TRUE(label->rect().contains(mark->geometry()));
    // contentsRect leaves out the label's margins, so the mark must lie wholly in a margin, where
    // it can't cover the text.
    EXPECT_FALSE(label->contentsRect().intersects(mark->geometry()));
    page.clickHeader(2);
    EXPECT_EQ(page.ids(), (QList<long long>{3, 2, 1, 5, 4}));
    // A new page opens on the stored sort.
    Page again;
    Press(&again.box, "כל_ההוצאות");
    EXPECT_EQ(again.ids(), (QList<long long>{3, 2, 1, 5, 4}));
}

TEST_F(ExpensesPage, HeaderLabelsFollowTheLanguage) {
    fiveRows();
    {
        Page page;
        Press(&page.box, "כל_ההוצאות");
        EXPECT_EQ(Label(&page.box, "SortFld1(0)")->text(), "בנק");
        EXPECT_EQ(Label(&page.box, "SortFld1(8)")->text(), "מס");
        const auto align = page.grid()->model()->index(0, 6).data(Qt::TextAlignmentRole).toInt();
        EXPECT_TRUE(align & Qt::AlignRight);
        // Labels stand over their columns, left to right from the bank column.
        EXPECT_LT(Label(&page.box, "SortFld1(0)")->x(), Label(&page.box, "SortFld1(8)")->x());
    }
    // The language changes after the first page is gone and before the next is built, so each page
    // sees one language from start to end.
    tovel::GetLang(1);
    Page page;
    Press(&page.box, "כל_ההוצאות");
    QStringList captions;
    for (int i = 0; i < 9; ++i)
        captions << Label(&page.box, QStringLiteral("SortFld1(%1)").arg(i))->text();
    // This list is also the key to the column numbers used in these tests: 0 is the bank, 2 the
    // payment date, 5 the amount, 6 the item and 8 the ID.
    EXPECT_EQ(captions, (QStringList{"Bank", "check Date", "payment Date", "Reference", "Using",
                                     "Sum", "Item", "Typ", "ID"}));
    const auto align = page.grid()->model()->index(0, 6).data(Qt::TextAlignmentRole).toInt();
    EXPECT_TRUE(align & Qt::AlignLeft);
}

TEST_F(ExpensesPage, RebuildWaitsWhileTheLanguageIsBusy) {
    fiveRows();
    Page page;
    page.busy = true;
    page.view->עדכן_מיון_הוצאות();
    // Empty also because building the page lists nothing by itself; the rows come with a rebuild.
    EXPECT_TRUE(page.ids().isEmpty());
    page.busy = false;
    page.view->עדכן_מיון_הוצאות();
    EXPECT_FALSE(page.ids().isEmpty());
}

TEST_F(ExpensesPage, DeleteAsksWithNoAsTheDefault) {
    fiveRows();
    Boxes boxes(vb::vbNo);
    Page page;
    // The focus check near the end needs an active window, since Qt reports a focus widget only
    // for one.
    ASSERT_TRUE(Activate(&page.box));
    Press(&page.box, "כל_ההוצאות");
    // In the order by bank, 1, 4, 2, 3, 5, the row at index 2 happens to hold ID 2.
    page.grid()->setCurrentIndex(page.grid()->model()->index(2, 8)); // ID 2
    Press(&page.box, "מחק_הוצאות");
    ASSERT_EQ(boxes.calls.size(), 1);
    EXPECT_EQ(boxes.calls[0].prompt, "אשר מחיקת רשומה מס' 2");
    EXPECT_EQ(boxes.calls[0].style,
              kMsgStyleDefault + vb::vbYesNo + vb::vbDefaultButton2 + kMsgButtonsOnly);
    // The answer was No, so the row must still be in the table, not just in the grid.
    EXPECT_EQ(Value("SELECT count(*) FROM TBhothahot WHERE ID = 2").toInt(), 1);

    boxes.next(vb::vbYes);
    Press(&page.box, "מחק_הוצאות");
    EXPECT_EQ(Value("SELECT count(*) FROM TBhothahot WHERE ID = 2").toInt(), 0);
    // The grid is filled again after the delete and the other rows keep their order.
    EXPECT_EQ(page.ids(), (QList<long long>{1, 4, 3, 5}));
    EXPECT_EQ(FocusName(), "רשת_הוצאות");

    // A number that no row has: nothing is asked.
    boxes.clear();
    page.view->מחק_הוצאה("77");
    page.view->מחק_הוצאה("abc");
    EXPECT_TRUE(boxes.calls.isEmpty());
}

TEST_F(ExpensesPage, NewOpensTheFirstFreeNumberAndEditTheCurrentRow) {
    AddRow(1, kExpense, 10, "2024-01-01");
    AddRow(2, kExpense, 20, "2024-01-02");
    // The numbers 1, 2 and 4 leave a gap, so a new entry must get 3 and not 5, the number after
    // the highest.
    AddRow(4, kExpense, 40, "2024-01-04");
    Page page;
    Press(&page.box, "כל_ההוצאות");
    Press(&page.box, "חדש_הוצאות(0)");
    page.grid()->setCurrentIndex(page.grid()->model()->index(2, 8));
    Press(&page.box, "חדש_הוצאות(1)");
    // All three rows have the bank clear, so they stand by ID and the row at index 1 is ID 2. The
    // item column is used to show that a double click opens the row's ID, whichever cell is hit.
    const QRect cell = page.grid()->visualRect(page.grid()->model()->index(1, 6));
    QTest::mouseClick(page.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(page.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    // The 2 appears once: the single click before the double click opened nothing.
    EXPECT_EQ(page.opened, (QList<long long>{3, 4, 2}));

    // Without the entry window both buttons wait.
    Page bare(false);
    EXPECT_FALSE(Button(&bare.box, "חדש_הוצאות(0)")->isEnabled());
    EXPECT_FALSE(Button(&bare.box, "חדש_הוצאות(1)")->isEnabled());
}

namespace {
// Runs a click that opens a report window and reads it while it is shown.
struct Shown {
    // All three stay empty when no report window was read; the tests take an empty key to mean
    // that no report opened.
    QString key, title, range;
};
// Press does not return while a modal report window is open, so the reading has to happen inside
// that window's own event loop. The timer is started before the press, fires in that loop, copies
// the texts and closes the window, which lets Press return.
Shown ClickAndRead(QWidget* box, const QString& button) {
    Shown s;
    // A timer of this call only: when no window opens it dies unfired.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* rep = dynamic_cast<tovel::reports::report*>(QApplication::activeModalWidget());
        if (!rep) return;
        s.key = rep->שם_דוח->text();
        s.title = rep->תיאור_דוח->text();
        s.range = rep->מ_->text() + "-" + rep->עד_->text();
        rep->close();
    });
    timer.start(0);
    Press(box, button);
    return s;
}
// Stands in for a report's drawing: it draws nothing and gives a single page, so the window's page
// range reads "1-1".
int OnePage(tovel::reports::report& rep, tovel::reports::DrawTarget&, int page) {
    rep.SetPageButtons(page, 1);
    return 1;
}
} // namespace

// No report is registered in this test, so all four buttons stay disabled.
TEST_F(ExpensesPage, LaunchersWaitForTheirReports) {
    Page page;
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE(Button(&page.box, QStringLiteral("דוח_הוצאות(%1)").arg(k))->isEnabled());
}

TEST_F(ExpensesPage, ReportsOfThePeriod) {
    using tovel::reports::ScopedReport;
    // The reports are registered before the page is built and stay so until the test ends, which
    // is what makes the four buttons usable here.
    ScopedReport r0({"דוח_כספים_הוצאות", 1, {}, &OnePage});
    ScopedReport r1({"דוח_כספים_השקעות", 1, {}, &OnePage});
    ScopedReport r2({"דוח_כספים_סיכומים", 1, {}, &OnePage});
    ScopedReport r3({"דוח_הוצאות_השקעות", 1, {}, &OnePage});
    fiveRows();
    Boxes boxes;
    Page page;
    Press(&page.box, "כל_ההוצאות");
    TypeInto(&page.box, "מהוצאות", "01/01/2024");
    TypeInto(&page.box, "עד_הוצאות", "31/12/2024");
    // Enter is pressed in the second field only, yet the titles below carry both typed dates.
    Enter(&page.box, "עד_הוצאות");

    Shown s = ClickAndRead(&page.box, "דוח_הוצאות(0)");
    EXPECT_EQ(s.key, "דוח_כספים_הוצאות");
    EXPECT_EQ(s.title, "דוח הוצאות  מ 01/01/2024 עד 31/12/2024");
    EXPECT_EQ(s.range, "1-1");
    // 1, 5, 6 (by its value date) and the total
    EXPECT_EQ(Value("SELECT count(*) FROM TBtmp2").toInt(), 4);
    s = ClickAndRead(&page.box, "דוח_הוצאות(1)");
    EXPECT_EQ(s.title, "דוח השקעות  מ 01/01/2024 עד 31/12/2024");
    s = ClickAndRead(&page.box, "דוח_הוצאות(2)");
    EXPECT_EQ(s.key, "דוח_כספים_סיכומים");
    EXPECT_EQ(s.title, "דוח סיכומים  מ 01/01/2024 עד 31/12/2024");

    // The report of the grid's rows gets the grid's choices.
    s = ClickAndRead(&page.box, "דוח_הוצאות(3)");
    EXPECT_EQ(s.key, "דוח_הוצאות_השקעות");
    // The title holds two parts parted by the first '*': the heading to show, then the grid's
    // choices as text. The heading must therefore never contain a '*' itself.
    const QString head = s.title.section('*', 0, 0);
    EXPECT_EQ(head, "דוח הוצאות השקעות מ 01/01/2024 עד 31/12/2024");
    const auto choice = ReadExpenseChoiceText(s.title.section('*', 1));
    ASSERT_TRUE(choice);
    EXPECT_EQ(ExpenseGridQuery(*choice).sql, page.view->gridQuery().sql);
    EXPECT_EQ(ExpenseGridQuery(*choice).binds, page.view->gridQuery().binds);
    page.check("גם_השקעות", false);
    s = ClickAndRead(&page.box, "דוח_הוצאות(3)");
    // The heading follows the ticked kinds: with investments off it names expenses only.
    EXPECT_EQ(s.title.section('*', 0, 0), "דוח הוצאות  מ 01/01/2024 עד 31/12/2024");
    EXPECT_TRUE(boxes.calls.isEmpty());

    // Both kinds clear: an empty grid, no report.
    page.check("גם_הוצאות", false);
    s = ClickAndRead(&page.box, "דוח_הוצאות(3)");
    EXPECT_TRUE(s.key.isEmpty());
    EXPECT_EQ(boxes.prompts(), QStringList{"אין רשומות!!!"});
    // The box's title is checked apart from its text, as prompts() gives the texts alone.
    EXPECT_EQ(boxes.calls[0].title, "טובלון");

    // Nothing in the period.
    boxes.clear();
    TypeInto(&page.box, "מהוצאות", "01/01/2030");
    TypeInto(&page.box, "עד_הוצאות", "31/12/2030");
    Enter(&page.box, "עד_הוצאות");
    s = ClickAndRead(&page.box, "דוח_הוצאות(1)");
    EXPECT_TRUE(s.key.isEmpty());
    EXPECT_EQ(boxes.prompts(), QStringList{"אין רשומות!!!"});
}

TEST_F(ExpensesPage, ReportRefusesAnEmptyBound) {
    tovel::reports::ScopedReport r0({"דוח_כספים_הוצאות", 1, {}, &OnePage});
    fiveRows();
    Boxes boxes;
    Page page;
    Press(&page.box, "כל_ההוצאות");
    // Clearing the field leaves the empty mask, which counts as no date and not as the bound that
    // was there before.
    TypeInto(&page.box, "עד_הוצאות", "");
    Enter(&page.box, "עד_הוצאות");
    EXPECT_EQ(Edit(&page.box, "עד_הוצאות")->displayText(), "__/__/____");
    Shown s = ClickAndRead(&page.box, "דוח_הוצאות(0)");
    EXPECT_TRUE(s.key.isEmpty());
    // The missing bound is refused with a message before any report window opens.
    EXPECT_EQ(boxes.prompts(), QStringList{"התאריך חייב להיות במבנה לדוגמא 04/09/1954 !!!"});
    // The grid meanwhile lists with that side open.
    EXPECT_EQ(page.ids().size(), 5);
}
