// The two printouts of the weekly schedule: the weekly notice of one stored
// week ("דוח_אירועי_השבוע", the record's ID in תיאור_דוח) and the week
// calendar of the Sunday-to-Saturday week holding a date ("ReWeek", the
// date "dd/mm/yyyy" in תיאור_דוח). Both are one portrait page.
#pragma once
#include <QImage>
#include <QString>
#include <functional>

namespace tovel::reports {
class DrawTarget;
class report;
} // namespace tovel::reports

namespace tovel::week {

int דוח_אירועי_השבוע(reports::report& rep, reports::DrawTarget& t, int page);
// The largest body size the notice's boxes hold in that font: the Sabbath
// column's lines (its names, times and events, up to 21) above the lower
// boxes, and the day times table's rows inside them.
int NoticeLargestSize(const QString& fontName);
int ReWeek(reports::report& rep, reports::DrawTarget& t, int page);

// Registers both report keys; start-up calls it once.
void RegisterWeekReports();

// The institution's logo that the notice paints in its top corner (the main
// menu's picture; a null image when there is none). Start-up installs it.
void setNoticeLogoProvider(std::function<QImage()> provider);
// The size at which the logo is painted, in twips, as the main menu shows it.
inline constexpr double kLogoTwips = 855;

} // namespace tovel::week
