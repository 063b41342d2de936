// Head layout B of the money-table page (moneypage.h): drawn by
// DrawMoneyPage for the reports that ask for it.
#pragma once

namespace tovel::reports {
class DrawTarget;
class ListPage;
class report;
} // namespace tovel::reports

namespace tovel::finance {

struct MoneyPageSpec;

// The start mark, today's dates, the institution centred large, the whole
// title centred under it, and the page's further head line when it has one.
void DrawMoneyHeadB(reports::report& rep, reports::DrawTarget& t, const reports::ListPage& lp,
                    const MoneyPageSpec& spec);

} // namespace tovel::finance
