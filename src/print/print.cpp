#include "print/print.h"

#include "print/frmtyptags.h"
#include "print/labelsheet.h"
#include "print/letterreport.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"

namespace tovel::print {

void RegisterPrintReports() {
    reports::RegisterReport({QStringLiteral("דוח_מדבקות"), 1, QString(), &דוח_מדבקות});
    reports::RegisterReport({QStringLiteral("דוח_מכתבים"), 1, QString(), &דוח_מכתבים});
    reports::setLabelLayoutOpener([](reports::report&) { CurrentFrmTypTags().exec(); });
}

} // namespace tovel::print
