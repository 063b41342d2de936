// The seating plan's entry points: the editor window and the registration of
// its reports (the three seat lists and the seating map).
#pragma once
#include "reports/engine/listpage.h"

#include <QString>

class QWidget;

namespace tovel::reports {
class DrawTarget;
class report;
} // namespace tovel::reports

namespace tovel::seating {

// Registers "דוח_מיפוי_כללי", "דוח_מיפוי_ריקים", "דוח_מיפוי_שמורים" and
// "דוח_מפה"; start-up calls it once.
void RegisterSeatingReports();

// The seat list of the hall named in תיאור_דוח (its last character is the
// order flag: "0" by position, anything else by name).
int דוח_מיפוי(reports::report& rep, reports::DrawTarget& t, int page);
// The page frame of a seat list for its title.
reports::ListPageOptions SeatListPage(const QString& subtitle);
// The seating map of one hall's marked area, on one page.
int דוח_מפה(reports::report& rep, reports::DrawTarget& t, int page);

// The map's title text: the hall's name and the variant travel apart, so
// that any hall name reads back whole. marker: "", "סימון", "1" or "2".
QString MapTitleText(const QString& hall, const QString& marker);
struct MapTitle {
    QString hall;
    bool marking = false;
    int mode = 0;
};
MapTitle ParseMapTitle(const QString& title);

// The map's orientation: portrait (1) when the hall's stored marked area is
// at least as high as it is wide, landscape (2) otherwise.
int MapOrientation(const QString& hall);

// A number in Hebrew letters (the empty text for 0 or no value).
QString Letters(const QVariant& value);

} // namespace tovel::seating
