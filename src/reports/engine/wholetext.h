// Texts that are read whole (a date, a time, a number, an amount, a phone
// number) lose their meaning when cut: every report prints them whole, in a
// smaller font where their room is too narrow. Names and free text are cut
// (FitText, drawroutines.h).
#pragma once
#include "reports/engine/drawtarget.h"

#include <QString>
#include <QStringList>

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

// The smallest size, in points at zoom 100, a name or an address is shrunk
// to before it is cut: smaller, it no longer reads on paper.
constexpr double kLegibleSize = 7;
// The mark a cut text ends with, so that the reader sees that it goes on.
inline const QString kCutMark = QStringLiteral("…");

// A name or free text kept to width: whole in the current size when it
// fits, else whole in a smaller size down to floorSize, else cut from its
// end at floorSize with kCutMark after what is left. The target's font size
// is left at the size the text is to print in.
QString ShrinkOrCut(DrawTarget& surface, const QString& text, double width, double floorSize);
// Prints text at (x, y) kept to width as ShrinkOrCut keeps it (a text read
// whole as PrintWhole prints it); the font size is put back.
void PrintShrunk(DrawTarget& surface, double x, double y, const QString& text, double width,
                 double floorSize);
// The text broken between words into a first line that fits width in the
// current font and the rest ("" when it fits whole, or when its first word
// alone is too wide).
QStringList SplitAtWidth(DrawTarget& surface, const QString& text, double width);

} // namespace tovel::reports
