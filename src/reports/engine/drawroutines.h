// Shared output routines that report procedures and a few windows use on any
// drawing target: a text cut to a width, decorated frames, a caption with an
// offset second copy.
#pragma once
#include "reports/engine/drawtarget.h"

#include <QVariant>

namespace tovel::reports {

// The text kept to width in the target's current font: whole when it fits;
// else cut from its end, ending with the cut mark so that the reader sees it
// goes on (CutToWidth). Only blanks cut away need no mark. A null text is
// first replaced by the empty value in the caller's variable.
QString FitText(DrawTarget& surface, QVariant& text, double width);
QString FitText(DrawTarget& surface, const QString& text, double width);
// The longest start of text that the target measures at no more than width
// (or at less than 1 unit), without a mark: where a line is broken, what
// follows goes on the next line.
QString FittingStart(DrawTarget& surface, const QString& text, double width);

// One framed box (styles 0, -1, 2 and 8; any other style draws nothing).
// A reversed corner is swapped and the smaller value written back into x or
// y. The target's line width is restored afterwards.
void DrawBox(DrawTarget& surface, double& x, double& y, double w, double h, long lineColor,
             int lineWidth, int style, long fillColor);

// Clears the target, prints text in black at (0, 0) and again in white at
// (25, 25); the target is left with white as its text colour.
void ShadowPrint(DrawTarget& surface, const QString& text);

} // namespace tovel::reports
