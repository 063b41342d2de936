#include "finance/hubpages.h"

namespace tovel::finance {

namespace {

// The pages until their own controls are built: an empty box.
class EmptyExpensesPage : public ExpensesPage {
public:
    void עדכן_מיון_הוצאות() override {}
    void מחק_הוצאה(long long, QWidget*) override {}
};

class EmptyReportsPage : public ReportsPage {
public:
    void UpDatרשימת_מתפללים() override {}
};

} // namespace

std::unique_ptr<ExpensesPage> CreateExpensesPage(FrmMany&, QWidget*) {
    return std::make_unique<EmptyExpensesPage>();
}

std::unique_ptr<ReportsPage> CreateReportsPage(FrmMany&, QWidget*) {
    return std::make_unique<EmptyReportsPage>();
}

} // namespace tovel::finance
