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
    RegisterReport({QStringLiteral("Account"), 1, {}, &Account});
    RegisterReport({QStringLiteral("Balance"), 1, {}, &Balance});
    RegisterReport({QStringLiteral("BalanceAll"), 1, {}, &BalanceAll});
}

} // namespace tovel::finance
