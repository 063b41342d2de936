// Texts that report pages print and that other parts of the program own:
// the credit line at the foot of every report, the institution's title and
// today's Hebrew date. Their owners install them at start-up; until then the
// credit line is the product name and the other two are empty.
#pragma once
#include <QString>
#include <functional>

namespace tovel::reports {

class DrawTarget;

QString CreditLine();
void setCreditLine(const QString& text);
// The credit line as it prints in room, in the target's current font,
// followed by `after` (a notice on the same line): whole when it fits, else
// cut with the mark, so that a long web address never runs off the page.
QString FittedCreditLine(DrawTarget& t, double room, const QString& after = QString());

QString SynTitle();
void setSynTitleProvider(std::function<QString()> provider);

// Today's Hebrew date text (as the Hebrew date routines word it).
QString HebDatToday();
void setHebDatTodayProvider(std::function<QString()> provider);

// Today's civil date as "dd-mm-yyyy".
QString TodayDashed();

} // namespace tovel::reports
