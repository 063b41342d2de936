// The two annual events reports over the tables that annualtables.h builds.
//
// - דוח_ארועים_שנתי: landscape, one line per member with nine fixed columns
//   (number, name, bar mitzvah, wedding, father, mother, three further
//   obligations), measured from the page's start edge.
// - דוח_שנתי_לפי_פרשה: portrait, the year's readings in order, each heading
//   followed by its obligation rows (marked " *") and its other events; the
//   list runs down five columns of a fifth of the page, like a newspaper.
//
// Both draw in the shared list page frame (reports/engine/listpage.h) with
// the options below, and keep the report procedure contract: the page count,
// or 0 with nothing drawn when TBtmp has no rows.
#pragma once
#include "reports/engine/listpage.h"

#include <QVector>

namespace tovel::reports {
class DrawTarget;
class report;
} // namespace tovel::reports

namespace tovel::honours {

// The frame of the honours reports: top and bottom margin H/17, the row
// height of "א", and the page line with its 27 blanks. Each report adds its
// own variations.
reports::ListPageOptions HonoursPageOptions();

// The start of every honours report's page: writes the page into the
// window's cmdStatus and gives the rows of the scratch table TBtmp (0 when
// it holds none or is missing).
int StartHonoursPage(reports::report& rep, int page);

// The nine columns of the per-member report: caption, width and start offset
// from the page's start edge (twips at zoom 100).
const QVector<reports::ListColumn>& EventsYearColumns();

int דוח_ארועים_שנתי(reports::report& rep, reports::DrawTarget& target, int page);
int דוח_שנתי_לפי_פרשה(reports::report& rep, reports::DrawTarget& target, int page);

} // namespace tovel::honours
