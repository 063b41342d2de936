// The bank report and the members' transactions report on the money-table
// page with the centred head (moneypage.h). Each reads the scratch table TBtmp
// that the finance hub's builder left (reportdata.h) and the title the hub
// wrote into תיאור_דוח.
#pragma once

namespace tovel::reports {
class DrawTarget;
class report;
} // namespace tovel::reports

namespace tovel::finance {

// The money that passed through the bank account, or the cash box, in value
// date order, closed by the period's net activity "סך פעילות".
int דוח_כספים_בנק(reports::report& rep, reports::DrawTarget& t, int page);

// The chosen members' pledges and payments in one of three layouts (the
// setting pirot_haver_report), closed by what was pledged, what was paid and
// the balance.
int דוח_כספים_פעולות(reports::report& rep, reports::DrawTarget& t, int page);

// Registers both reports under their names (portrait).
void RegisterLedgerReports();

} // namespace tovel::finance
