// The two pages of the finance hub that are built in files of their own:
// the expenses and investments page (tab 2, the box RectMony(2)) and the
// financial reports page (tab 4, the box RectMony(5)).
//
// The hub makes the page box (11715 x 7305 twips, right to left, hidden
// until its tab is chosen) and calls the page's creator once, while it builds
// its controls. The creator puts the page's controls into the box, with their
// names as object names and their language tags (setTag), before the hub's
// load builds its language table. The page then lives as long as the hub.
//
// What a page gets from the hub (FrmMany, frmmany.h):
//   hub.languageBusy()  true while a language is being applied: the page's
//                       list builders return at once.
//   hub.window()        the hub window, as parent of messages and windows.
//   HubYearPicker       (hubpicker.h) the Hebrew-year box with its up-down
//                       and the two date boxes it writes: the page makes the
//                       four controls and hands them to a picker it owns.
#pragma once
#include <QString>
#include <memory>

class QWidget;

namespace tovel::finance {

class FrmMany;

class HubPage {
public:
    virtual ~HubPage() = default;
    // The load, once the settings row is open: restores the choices the page
    // keeps in the settings row. Not called when the row is missing.
    virtual void loadSettings() {}
    // The showing of the page's tab (after the hub has shown the box).
    virtual void tabShown() {}
    // After a language switch, once the busy flag is clear again: re-query
    // the lists whose headings follow the language.
    virtual void languageSwitched() {}
};

// Tab 2: the expenses and investments grid, its pickers and buttons.
class ExpensesPage : public HubPage {
public:
    // Rebuilds the expenses grid; does nothing while the language is busy.
    virtual void עדכן_מיון_הוצאות() = 0;
    // Deletes the expense or investment with this number after asking.
    virtual void מחק_הוצאה(long long id, QWidget* parent) = 0;
};

// Tab 4: the financial reports page.
class ReportsPage : public HubPage {
public:
    // Refills the member check list.
    virtual void UpDatרשימת_מתפללים() = 0;
};

std::unique_ptr<ExpensesPage> CreateExpensesPage(FrmMany& hub, QWidget* page);
std::unique_ptr<ReportsPage> CreateReportsPage(FrmMany& hub, QWidget* page);

} // namespace tovel::finance
