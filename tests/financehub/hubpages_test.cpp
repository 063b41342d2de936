// The expenses and the financial reports pages inside the finance hub: the
// year pickers, the entry window, the delete the entry window calls, the
// language switch and the restored choices; pictures for a person to look
// at when TOVEL_SCREENSHOT_DIR names a folder.
#include "hub.h"

#include "db/settings.h"
#include "support/press.h"

#include <QDir>
#include <QListWidget>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace hubtest;

namespace {

// The one date fills both the payment and the due column, so a filter on either picks the same
// rows.
void Expense(long long id, const QString& kind, double amount, const QString& pay) {
    Insert("TBhothahot", {{"ID", id},
                          {"typ", kind},
                          {"תיאור", "חשמל"},
                          {"סכום", amount},
                          {"באמצעות", "צ'ק"},
                          {"אסמכתא", "1234"},
                          {"תאריך_תשלום", pay},
                          {"תאריך_פרעון", pay},
                          {"בנק", 1}});
}

// Tab indexes and page numbers differ: showTab(1) brings up page(2), and showTab(3) brings up
// page(5).
class HubPages : public Hub {
protected:
    void showTab(int index) { Find<QTabBar>(hub_.get(), "Tab1")->setCurrentIndex(index); }
    // Reads the ids from column 8 in the order the grid shows its rows, so comparing the list
    // checks the sorting as well as the filtering.
    QList<long long> expenseIds() {
        auto* m = Find<QTableView>(hub_.get(), "רשת_הוצאות")->model();
        QList<long long> ids;
        for (int r = 0; r < m->rowCount(); ++r)
            ids << m->index(r, 8).data().toLongLong();
        return ids;
    }
    void addRows() {
        // The three dates are chosen to separate the filters: the first lies in תשפד, the second
        // in תשפה, and the 1999 one in neither, so it shows only when all years are listed.
        Expense(1, "הוצאה", 300, "2024-02-01");
        Expense(2, "השקעה", 1200, "2024-11-01");
        Expense(3, "הוצאה", 45.5, "1999-05-05");
        // Sorting by 8, the column expenseIds() reads, gives the order 1, 2, 3 the tests expect.
        // The tests store it before open(), so the window loads with it.
        tovel::SetSetting(DbMain(), "שדה_מיון_הוצאות", 8);
    }
};

} // namespace

TEST_F(HubPages, ExpensesPageShowsEveryYearThenTheChosenOne) {
    addRows();
    open();
    showTab(1);
    ASSERT_TRUE(page(2)->isVisible());
    EXPECT_EQ(Edit(hub_.get(), "שנה_הוצאות")->text(), "כל השנים");
    // The range starts far enough back to take in the 1999 row.
    EXPECT_EQ(shown("מהוצאות"), "01/01/1900");
    EXPECT_EQ(expenseIds(), (QList<long long>{1, 2, 3}));

    typeYear("שנה_הוצאות", "תשפה");
    EXPECT_EQ(shown("מהוצאות"), "03/10/2024");
    EXPECT_EQ(shown("עד_הוצאות"), "22/09/2025");
    // Only 2024-11-01 falls between 03/10/2024 and 22/09/2025.
    EXPECT_EQ(expenseIds(), (QList<long long>{2}));

    // From "כל השנים" a step shows this year (today is 10/03/2024).
    Press(hub_.get(), "כל_ההוצאות");
    auto* upDown = hub_->findChild<QWidget*>("mp_shna_הוצאות");
    testsupport::Press(upDown->findChild<QToolButton*>("up"));
    EXPECT_EQ(Edit(hub_.get(), "שנה_הוצאות")->text(), "תשפד");
    EXPECT_EQ(shown("מהוצאות"), "16/09/2023");
    EXPECT_EQ(expenseIds(), (QList<long long>{1}));
}

TEST_F(HubPages, EntryWindowOpensOnTheRowAndDeletesThroughTheHub) {
    addRows();
    Boxes boxes;
    open();
    showTab(1);
    auto* grid = Find<QTableView>(hub_.get(), "רשת_הוצאות");
    // Model rows count from 0, so row 1 is the second expense, id 2.
    grid->setCurrentIndex(grid->model()->index(1, 8));
    QString shownId;
    QTimer timer;
    timer.setSingleShot(true);
    // The press below stays inside the entry window's own event loop, so the id has to be read
    // from a timer started beforehand. Closing the window here is what lets the press return.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        if (auto* id = w->findChild<QLineEdit*>("IDהוצאות")) shownId = id->text();
        w->close();
    });
    timer.start(0);
    Press(hub_.get(), "חדש_הוצאות(1)");
    EXPECT_EQ(shownId, "2");

    // The entry window deletes through the hub.
    hub_->מחק_הוצאה(2, hub_.get());
    ASSERT_EQ(boxes.prompts(), QStringList{"אשר מחיקת רשומה מס' 2"});
    EXPECT_EQ(expenseIds(), (QList<long long>{1, 3}));
    // The counter must follow the delete: two of the three rows remain, and the current one is the
    // first.
    EXPECT_EQ(Label(hub_.get(), "DBהוצאות")->text(), "שורה מס' 1 מ- 2 שורות");
}

TEST_F(HubPages, LanguageSwitchRelabelsTheExpensesPage) {
    addRows();
    open();
    showTab(1);
    Press(hub_.get(), "שפה");
    EXPECT_EQ(Label(hub_.get(), "SortFld1(5)")->text(), "Sum");
    EXPECT_EQ(Button(hub_.get(), "חדש_הוצאות(0)")->text(), "New");
    EXPECT_EQ(Button(hub_.get(), "מחק_הוצאות")->text(), "Delete");
    EXPECT_EQ(Button(hub_.get(), "דוח_הוצאות(3)")->text(), "UpDate");
    // The reports page keeps its Hebrew.
    EXPECT_EQ(Find<QRadioButton>(hub_.get(), "דוח(5)")->text(), "הכנסות");
    // The same control toggles back, and the captions must return without the window being
    // reopened.
    Press(hub_.get(), "שפה");
    EXPECT_EQ(Label(hub_.get(), "SortFld1(5)")->text(), "סכום");
    EXPECT_EQ(Button(hub_.get(), "חדש_הוצאות(0)")->text(), "חדש");
}

TEST_F(HubPages, ReportsPageOpensAsItWasLeftOnThisYear) {
    AddMember(1, "כהן", "משה");
    // The choices are stored before open() because they are restored as the window loads: 6
    // selects דוח(6) and 2 selects פירוט(2).
    tovel::SetSetting(DbMain(), "slct_re_report", 6);
    tovel::SetSetting(DbMain(), "pirot_haver_report", 2);
    tovel::SetSetting(DbMain(), "fltr_stt_report", "1110000000");
    open();
    showTab(3);
    ASSERT_TRUE(page(5)->isVisible());
    EXPECT_TRUE(Find<QRadioButton>(hub_.get(), "דוח(6)")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(hub_.get(), "פירוט(2)")->isChecked());
    // The year is not among the settings stored above; it comes from the current date, and both
    // ends of the range follow from it.
    EXPECT_EQ(Edit(hub_.get(), "שנה_דוחות")->text(), "תשפד");
    EXPECT_EQ(shown("מתאריך"), "16/09/2023");
    EXPECT_EQ(shown("עד_תאריך"), "02/10/2024");
    auto* list = Find<QListWidget>(hub_.get(), "רשימת_מתפללים");
    // One member was added, yet the list has two entries; the member stands at index 1, written as
    // family name, first name and number.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "כהן משה - 1");
    // Under the restored choices the list is filled but cannot be used, and neither can its
    // filter.
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(Find<QWidget>(hub_.get(), "סינוןמתפללים")->isEnabled());
}

TEST_F(HubPages, Screenshots) {
    const QString dir = qEnvironmentVariable("TOVEL_SCREENSHOT_DIR");
    // Skips before anything is inserted or opened, so an ordinary run without the variable costs
    // nothing.
    if (dir.isEmpty()) GTEST_SKIP() << "set TOVEL_SCREENSHOT_DIR to take the pictures";
    // Saving a picture does not create folders, so the path is made first.
    QDir().mkpath(dir);
    addRows();
    Expense(4, "הוצאה", 2500, "2024-03-01");
    AddMember(1, "כהן", "משה");
    AddMember(2, "לוי", "דוד");
    AddMember(3, "מזרחי", "יוסף", "בן-חבר");
    open();
    showTab(1);
    // Lets the event loop run so that pending layout and painting are done before the grab.
    QTest::qWait(200);
    ASSERT_TRUE(hub_->grab().save(dir + "/hub-expenses-he.png"));
    Press(hub_.get(), "שפה");
    QTest::qWait(200);
    ASSERT_TRUE(hub_->grab().save(dir + "/hub-expenses-en.png"));
    // Back to Hebrew before the reports page, whose picture is saved under a Hebrew name.
    Press(hub_.get(), "שפה");
    showTab(3);
    Press(hub_.get(), "כל_החברים");
    QTest::qWait(200);
    ASSERT_TRUE(hub_->grab().save(dir + "/hub-reports-he.png"));
}
