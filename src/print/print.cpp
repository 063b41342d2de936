#include "print/print.h"

#include "print/frmtyptags.h"
#include "print/labelsheet.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"

namespace tovel::print {

void RegisterPrintReports() {
    reports::RegisterReport({QStringLiteral("דוח_מדבקות"), 1, QString(), &דוח_מדבקות});
    reports::setLabelLayoutOpener([](reports::report& rep) {
        (void)rep;
        CurrentFrmTypTags().exec();
    });
}

} // namespace tovel::print
