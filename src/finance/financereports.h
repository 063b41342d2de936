// The finance reports drawn on the money-table page (moneypage.h): each one
// reads the scratch table that the finance hub's data builder left
// (reportdata.h) and the title the hub wrote into תיאור_דוח.
#pragma once

namespace tovel::reports {
class DrawTarget;
class report;
} // namespace tovel::reports

namespace tovel::finance {

// One member's ledger lines of a period (TBtmp) and their total row.
int דוח_כספים_חבר(reports::report& rep, reports::DrawTarget& t, int page);

// Registers the reports above under their names; start-up calls it once.
void RegisterFinanceReports();

} // namespace tovel::finance
