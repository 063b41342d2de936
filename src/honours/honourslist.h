// The two honours reports.
//
// - דוח_עליות: the honours list as the honours list window filtered and
//   sorted it, read from the scratch table TBtmp in its stored order; seven
//   columns in the list page frame, the running number in the margin.
// - דוח_מכירות: what was given and sold in one week (תיאור_דוח holds
//   "year:portion"): the honours of that week with their members and, unless
//   the settings hide them, the pledged sums; then the extra roles sold. A
//   week longer than a page continues on the next pages, each page repeating
//   the title of the section it continues.
//
// Both keep the report procedure contract: the page count, or 0 with
// nothing drawn when there is nothing to print.
#pragma once
#include "reports/engine/listpage.h"

#include <QString>
#include <QVector>

namespace tovel::reports {
class DrawTarget;
class report;
} // namespace tovel::reports

namespace tovel::honours {

inline const QString kHonoursReportKey = QStringLiteral("דוח_עליות");
inline const QString kHonoursSoldKey = QStringLiteral("דוח_מכירות");

// The seven columns of the honours report (twips at zoom 100).
const QVector<reports::ListColumn>& HonoursReportColumns();

int דוח_עליות(reports::report& rep, reports::DrawTarget& target, int page);
int דוח_מכירות(reports::report& rep, reports::DrawTarget& target, int page);

// One line of the honours-sold body: a section title or a row.
struct SoldLine {
    bool title = false;
    QString first;  // title, kind or role
    QString second; // member's name or buyer
    QString third;  // sum, or empty
    double y = 0;   // top, already zoomed
};
// The honours and roles of the week "year:portion", each row as printed
// (titles not included), and how many are honours.
struct SoldRows {
    QVector<SoldLine> rows;
    int honours = 0;
};
SoldRows HonoursSoldRows(const QString& yearAndPortion, bool showSums);
// The lines of each page: rows are placed from top, one row height apart,
// below their section's title, and a page ends where its next row would
// reach bottom.
QVector<QVector<SoldLine>> LayOutSold(const SoldRows& rows, double top, double bottom,
                                      double rowHeight);

} // namespace tovel::honours
