/*
 * Joins each page's view to a year picker and to the hub, behind the interface the hub calls. The
 * hub's calls are passed on to the view, while the view and the picker reach the hub and each
 * other through callbacks. These hold references to the hub and to the page object, so both must
 * outlive any call made through them.
 */
#include "finance/hubpages.h"

#include "common/hebdate.h"
#include "finance/expensespage.h"
#include "finance/frmhothahotd.h"
#include "finance/frmmany.h"
#include "finance/hubpicker.h"
#include "finance/reportspage.h"

namespace tovel::finance {
namespace {

PageHost HostOf(FrmMany& hub) {
    PageHost host;
    // A callback rather than a stored flag, so that the view sees the hub's state at the moment it
    // asks.
    host.languageBusy = [&hub] { return hub.languageBusy(); };
    host.window = &hub;
    return host;
}

class Expenses : public ExpensesPage {
public:
    Expenses(FrmMany& hub, QWidget* page) {
        PageHost host = HostOf(hub);
        host.openEntry = [&hub](long long id) { ShowFrmHothahotD(&hub, id, &hub); };
        view_ = new ExpensesView(page, host);
        picker_ = new HubYearPicker(view_->yearBox(), view_->yearUpDown(), view_->fromBox(),
                                    view_->toBox(), view_);
        // Set once the picker exists, so nothing the picker does while it is being built can
        // rebuild the grid through this.
        picker_->onRange = [this] { view_->עדכן_מיון_הוצאות(); };
        view_->showYearText = [this](const QString& text) { picker_->showText(text); };
    }
    void tabShown() override { view_->tabShown(); }
    void languageSwitched() override { view_->עדכן_מיון_הוצאות(); }
    void עדכן_מיון_הוצאות() override { view_->עדכן_מיון_הוצאות(); }
    void מחק_הוצאה(long long id, QWidget* parent) override { view_->deleteRow(id, parent); }

private:
    // Both live in the page box and go with it.
    ExpensesView* view_;
    HubYearPicker* picker_;
};

// Unlike Expenses, this class ties no rebuild to a new date range, and a language switch falls to
// the base's empty method.
class Reports : public ReportsPage {
public:
    Reports(FrmMany& hub, QWidget* page) {
        view_ = new ReportsView(page, HostOf(hub));
        picker_ = new HubYearPicker(view_->yearBox(), view_->yearUpDown(), view_->fromBox(),
                                    view_->toBox(), view_);
        // The year is worked out at each call, not once when the page is built.
        view_->showThisYear = [this] { picker_->setYear(ThisShna()); };
    }
    void loadSettings() override { view_->loadSettings(); }
    void tabShown() override { view_->tabShown(); }
    void UpDatרשימת_מתפללים() override { view_->UpDatרשימת_מתפללים(); }

private:
    ReportsView* view_;
    HubYearPicker* picker_;
};

} // namespace

std::unique_ptr<ExpensesPage> CreateExpensesPage(FrmMany& hub, QWidget* page) {
    return std::make_unique<Expenses>(hub, page);
}

std::unique_ptr<ReportsPage> CreateReportsPage(FrmMany& hub, QWidget* page) {
    return std::make_unique<Reports>(hub, page);
}

} // namespace tovel::finance
