// The finance hub "כספים": one modal window with four pages under the tab
// strip Tab1: the donors and accounts page (tab 1, RectMony(1)), the expenses
// and investments page (tab 2, RectMony(2), hubpages.h), the receipts page
// (tab 3, RectMony(3)) and the financial reports page (tab 4, RectMony(5),
// hubpages.h). The main menu shows it; each showing runs the load, which
// always opens on the donors page.
//
// Controls carry their names as object names, so that tests and the
// language layout find them. The grids are QTableViews over the page's
// query; the headings above them are labels (click to sort).
#pragma once
#include "finance/donorquery.h"
#include "finance/financehub.h"
#include "finance/receiptlist.h"

#include <QDialog>
#include <QVector>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QComboBox;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTableView;
class QToolButton;

namespace tovel {
class YearBox;
class YearUpDown;
namespace members {
class SortHeaderRow;
}
} // namespace tovel

namespace tovel::finance {

class DateBox;
class ExpensesPage;
class HubGridModel;
class HubYearPicker;
class ReportsPage;

class FrmMany : public QDialog, public FinanceHub {
public:
    // mainMenuLanguage applies the language just chosen to the main menu.
    explicit FrmMany(QWidget* parent = nullptr, std::function<void()> mainMenuLanguage = {});
    ~FrmMany() override;

    // The load: language, ledger repair, the first tab, restored choices.
    void Form_Load();

    // True while a language is being applied: the list builders do nothing.
    bool languageBusy() const { return busy_; }

    // FinanceHub.
    long long Memb() const override;
    long long Action() const override;
    int ReshetTormimRow() const override;
    void setReshetTormimRow(int row) override;
    void סנן_תורמים() override;
    void סנן_תרומות() override;
    void עדכן_מיון_הוצאות() override;
    void מחק_הוצאה(long long id, QWidget* parent) override;
    QWidget* window() const override { return const_cast<FrmMany*>(this); }

    // The status line and both row counters of the donors page.
    void set_סטטוס();
    // The receipts list.
    void עדכון_רשת_קבלות();
    // The civil year and month of the donors page.
    void SetDat();

    // The choices the donors page's grids are built from.
    DonorChoices donorChoices() const;
    LineChoices lineChoices() const;
    ReceiptChoices receiptChoices() const;

    // Handlers, as the controls run them.
    void Tab1_Click(int tab); // 1 to 4
    // The receipts page's showing: every filter set, then the list once.
    void showReceiptsPage();
    void שפה_Click();
    void סגור_Click();
    void לוח_מחשבון_Click();
    void הפק_קבלות_Click();
    void כולם_Click();
    void UpDateKblot_Click();
    void הצג_קבלה_Click();
    void בטל_Click();
    void reprintCurrentReceipt();
    void מחק_תרומת_מתפלל_Click();
    void Account_Click(int i);
    void Demy_Hver_Click();
    void עיצוב_קבלות_Click();

    ExpensesPage* expensesPage() const { return expenses_.get(); }
    ReportsPage* reportsPage() const { return reports_.get(); }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    // Shrinks the captions of the check boxes and buttons that our fonts draw
    // wider than their place, in the language shown.
    void fitCaptions();
    void buildDonorsPage(QWidget* page);
    void buildReceiptsPage(QWidget* page);
    QLabel* label(QWidget* parent, const QString& name, const QString& text, const QString& tag,
                  int x, int y, int w, int h);
    QCheckBox* check(QWidget* parent, const QString& name, const QString& text, const QString& tag,
                     int x, int y, int w, int h);
    QPushButton* button(QWidget* parent, const QString& name, const QString& text,
                        const QString& tag, int x, int y, int w, int h);
    // Lays a grid's columns out: `rightInEnglish` are the numbers, right-
    // aligned in both languages; they and the `otherFigures` (dates, the
    // lines' receipt numbers) are figures, each column as wide as its widest
    // cell needs.
    void layoutGrid(QTableView* grid, HubGridModel* model, members::SortHeaderRow* head,
                    const QVector<GridColumn>& cols, const QVector<int>& rightInEnglish,
                    const QVector<int>& otherFigures, int sortColumn, bool descending);
    void donorsRowChanged();
    void receiptRowChanged();
    void donorDateChanged(DateBox* box);
    void civilYearStep(int delta);
    void openMoneyLine(short prmter);
    void enableLaunchers();
    bool english() const;
    long long receiptOfCurrentRow() const;
    void batchStatements();
    // Why a statements run printed nothing: none of the members chosen is
    // listed under the balance option shown.
    QString NoChosenStatementText() const;
    // The lines, donors and receipts grids read again, on the rows they stood on.
    void showStoredRows();
    // Shows the report, or prints it; a print returns whether every page
    // went out (false: cancelled or failed, as the report window said).
    bool launch(const QString& key, const QString& description, bool print);

    std::function<void()> mainMenuLanguage_;
    bool busy_ = false;
    bool running_ = false; // an issue run is in progress
    bool rebuilding_ = false;
    bool watching_ = false; // the grids follow other stations' rows
    int shownTab_ = 0;
    // The donors page has been shown since the load: its period stays as the
    // user left it when the page is shown again.
    bool donorsShown_ = false;

    // Frame.
    QTabBar* Tab1 = nullptr;
    QCheckBox* שפה = nullptr;
    QWidget* RectMony0 = nullptr;
    QWidget* page1 = nullptr; // RectMony(1) donors
    QWidget* page2 = nullptr; // RectMony(2) expenses
    QWidget* page3 = nullptr; // RectMony(3) receipts
    QWidget* page5 = nullptr; // RectMony(5) reports
    QPushButton* סגור = nullptr;
    QPushButton* לוח_מחשבון = nullptr;
    std::unique_ptr<ExpensesPage> expenses_;
    std::unique_ptr<ReportsPage> reports_;

    // Donors page.
    QTableView* ReshetTormim = nullptr;
    QTableView* ReshetTrumot = nullptr;
    HubGridModel* DbTormimModel = nullptr;
    HubGridModel* DbTrumotModel = nullptr;
    QLabel* DbTormim = nullptr; // row counters
    QLabel* DbTrumot = nullptr;
    members::SortHeaderRow* SortFld = nullptr;
    members::SortHeaderRow* SortFldM = nullptr;
    QLabel* סטטוס = nullptr;
    QRadioButton* blns[4] = {};
    QCheckBox* Typ[3] = {};
    QRadioButton* order_all[2] = {};
    YearBox* שנה_תרומות = nullptr;
    YearUpDown* mp_shna_תרומות = nullptr;
    HubYearPicker* donorsPicker_ = nullptr;
    DateBox* מ_תרומות = nullptr;
    DateBox* עד_תרומות = nullptr;
    QLineEdit* שנה = nullptr;
    QComboBox* חודש = nullptr;
    QToolButton* mp_shna_up = nullptr;
    QToolButton* mp_shna_down = nullptr;
    QPushButton* Account[5] = {};
    QPushButton* Demy_Hver = nullptr;
    QPushButton* חדש_תרומת_מתפלל[2] = {};
    QPushButton* מחק_תרומת_מתפלל = nullptr;

    // Receipts page.
    QTableView* רשת_קבלות = nullptr;
    HubGridModel* DBקבלותModel = nullptr;
    QLabel* DBקבלות = nullptr; // row counter
    members::SortHeaderRow* מיון_קבלות = nullptr;
    QLineEdit* מקבלה = nullptr;
    QLineEdit* עד_קבלה = nullptr;
    QCheckBox* מבוטלים[2] = {};
    QCheckBox* מקור[2] = {};
    QCheckBox* סוג[3] = {};
    YearBox* שנה_קבלות = nullptr;
    YearUpDown* mp_shna_קבלות = nullptr;
    HubYearPicker* receiptsPicker_ = nullptr;
    DateBox* מתאריך_קבלה = nullptr;
    DateBox* עד_תאריך_קבלה = nullptr;
    QPushButton* הפק_קבלות = nullptr;
    QPushButton* הצג_קבלה = nullptr;
    QPushButton* בטל = nullptr;
    QPushButton* עיצוב_קבלות = nullptr;
    QPushButton* UpDateKblot = nullptr;
    QPushButton* כולם = nullptr;
    QCheckBox* Original = nullptr;
    QProgressBar* ps = nullptr;
};

// The main menu's finance button: shows the hub modally and returns when it
// closes.
void ShowFrmMany(QWidget* parent, std::function<void()> mainMenuLanguage = {});

} // namespace tovel::finance
