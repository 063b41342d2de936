// Texts that are read whole (a date, a time, a number, an amount, a phone
// number) lose their meaning when cut: every report prints them whole, in a
// smaller font where their room is too narrow. Names and free text are cut
// (FitText, drawroutines.h).
#pragma once
#include "reports/engine/drawtarget.h"

#include <QString>

namespace tovel::reports {

// The font size at which text fits width in the target's current font: the
// current size when it fits already (or width is not positive).
double WholeFitSize(DrawTarget& surface, const QString& text, double width);
// Prints text whole at (x, y), at WholeFitSize; the font size is put back.
void PrintWhole(DrawTarget& surface, double x, double y, const QString& text, double width);
// True for a text read whole: it holds a digit and no letter ("19/09/1945",
// "050-200000", "12:30", "(1,250)", "-227").
bool ReadsWhole(const QString& text);
// A cell of a column at (x, y): a text read whole prints whole, any other is
// cut to width.
void PrintCell(DrawTarget& surface, double x, double y, const QString& text, double width);

} // namespace tovel::reports
