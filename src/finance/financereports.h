// The finance reports drawn on the money-table page (moneypage.h): each one
// reads the scratch table that the finance hub's data builder left
// (reportdata.h) and the title the hub wrote into תיאור_דוח; the report of the
// expenses grid's rows runs the grid's own query from the choices that follow
// the title.
//
// The builders write their closing total row last, so the last row is the
// total row; a line of amount 0 prints as a plain line. Amounts print whole:
// too wide for their column, in a smaller font.
#pragma once
#include <QString>

namespace tovel::reports {
class DrawTarget;
class report;
} // namespace tovel::reports

namespace tovel::finance {

// One member's ledger lines of a period (TBtmp) and their total row.
int דוח_כספים_חבר(reports::report& rep, reports::DrawTarget& t, int page);
// The members' money of a period (TBtmp: the one row of all members).
int דוח_כספים_חברים(reports::report& rep, reports::DrawTarget& t, int page);
// Income by source (TBtmp1), the members' row and the grand total.
int דוח_כספים_הכנסות(reports::report& rep, reports::DrawTarget& t, int page);
// Expenses (TBtmp2) and their total row.
int דוח_כספים_הוצאות(reports::report& rep, reports::DrawTarget& t, int page);
// The expenses grid's rows: תיאור_דוח holds the title, "*" and the grid's
// choices (ExpenseChoiceText); no total row.
int דוח_הוצאות_השקעות(reports::report& rep, reports::DrawTarget& t, int page);
// Investments (TBtmp3) and their total row.
int דוח_כספים_השקעות(reports::report& rep, reports::DrawTarget& t, int page);
// The summaries (TBtmp): income, expenses, investments and the balance.
int דוח_כספים_סיכומים(reports::report& rep, reports::DrawTarget& t, int page);

// An amount in brackets: "(" + the absolute value in the money mask + ")".
QString BracketedAmount(double v);

// Registers the reports above under their names; start-up calls it once.
void RegisterFinanceReports();

} // namespace tovel::finance
