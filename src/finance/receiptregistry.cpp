#include "finance/receiptreport.h"
#include "finance/statement.h"

#include "reports/engine/reportregistry.h"

#include <QtGlobal>

// The resources of a static library are registered by name, outside any
// namespace.
static void initReceiptImages() {
    Q_INIT_RESOURCE(receiptimages);
}

namespace tovel::finance {

void RegisterReceiptReports() {
    initReceiptImages();
    using reports::RegisterReport;
    RegisterReport({QStringLiteral("דוח_קבלות"), 1, {}, &ReceiptReport});
    // The statements and the balances are run for a member, a period or the
    // choices of the donors' page: their print properties take the names
    // of the buttons that launch them.
    const struct {
        const char* key;
        int (*procedure)(reports::report&, reports::DrawTarget&, int);
        const char* caption;
    } named[] = {{"Account", &Account, "חשבון חבר"},
                 {"Balance", &Balance, "יתרות חברים"},
                 {"BalanceAll", &BalanceAll, "תנועות כללי"}};
    for (const auto& n : named) {
        reports::ReportEntry e(QString::fromUtf8(n.key), 1, {}, n.procedure);
        e.caption = QString::fromUtf8(n.caption);
        RegisterReport(e);
    }
}

} // namespace tovel::finance
