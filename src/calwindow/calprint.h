// What the calendar printouts share: a calendar text as a QString, a text
// printed at a place, the sheet of a date text that is no date, the
// report's own font and pens at the start of a sheet, and the calendar set
// on the sheet's day and on the stored place and clock.
#pragma once
#include "reports/engine/printsettings.h"

#include <QString>
#include <string>

namespace tovel {
class LUH;
}

namespace tovel::reports {
class DrawTarget;
class report;
} // namespace tovel::reports

namespace tovel::calwindow {

QString FromStd(const std::string& s);

void PrintAt(reports::DrawTarget& t, double x, double y, const QString& text);

// A sheet whose date text is no date: one page, blank but for one line
// saying so. Returns 1, the number of pages.
int DateNotice(reports::report& rep, reports::DrawTarget& t, int page, const QString& text);

// Sets the report's print settings on the sheet (font name, size at the
// zoom, bold; upright, black, pen width 1) and returns them.
reports::PrintSettings ReportFont(reports::report& rep, reports::DrawTarget& t);

// Sets the calendar on a civil date "dd/mm/yyyy" (as ReportDate gives it)
// and on the stored clock, place and summer offset, reading from the civil
// date.
void SetSheetDay(LUH& luh, const QString& date);

} // namespace tovel::calwindow
