#include "print/print.h"

#include "print/frmtyptags.h"
#include "print/labelsheet.h"
#include "print/letterreport.h"
#include "reports/engine/printsettings.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"

namespace tovel::print {

reports::ReportEntry LabelSheetEntry() {
    // The sheet prints the way its layout was made: on its side when the
    // label layout chose a landscape page, in measures from the paper's edge.
    reports::ReportEntry e{
        QStringLiteral("דוח_מדבקות"), 1, QString(), &דוח_מדבקות, [](reports::report&) {
            const reports::PrintSettings s = reports::ParsePrintSettings(
                reports::ReadSettingsField(QStringLiteral("דוח_מדבקות")).toString());
            return s.orientation == 2 ? 2 : 1;
        }};
    e.wholePaper = true;
    return e;
}

reports::ReportEntry LettersEntry() {
    reports::ReportEntry e{QStringLiteral("דוח_מכתבים"), 1, QString(), &דוח_מכתבים};
    e.readsChosenMembers = true;
    return e;
}

void RegisterPrintReports() {
    reports::RegisterReport(LabelSheetEntry());
    reports::RegisterReport(LettersEntry());
    reports::setLabelLayoutOpener([](reports::report& rep) { CurrentFrmTypTags().execOver(&rep); });
}

} // namespace tovel::print
