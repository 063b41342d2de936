// Drawing helpers shared by the member sheet and the two member card
// designs: a font in one call, a text at a place, a text cut to its room,
// and a text height measured on the printer.
#pragma once
#include "reports/engine/drawtarget.h"

#include <QString>

namespace tovel::reports {
class report;
}

namespace tovel::members {

// The corner mark of the printouts: "בס", a double quote, "ד" and three blanks.
inline const QString kHeadMark = QStringLiteral("בס\"ד   ");
// The mourning mark after a name.
inline const QString kMourning = QStringLiteral("ז\"ל");
// Red as the printouts draw a daughter.
constexpr long kRed = 0x0000FF;

// Sets the target's font: name, size (already zoomed), bold, colour,
// underline; italic off.
void UseFont(reports::DrawTarget& t, const QString& name, double size, bool bold = false,
             long color = reports::kBlack, bool underline = false);
// Prints text at (x, y) by the target's placement rule; without endLine the
// position stays at the end of the text.
void PrintAt(reports::DrawTarget& t, double x, double y, const QString& text, bool endLine = true);
// As PrintAt, the text kept to room (nothing when the room is not positive):
// a date or number whole in a smaller font where needed, any other text
// smaller down to the legible size at zoom z and only then cut from its end,
// with a mark that shows the cut.
void PrintFitted(reports::DrawTarget& t, double x, double y, const QString& text, double room,
                 double z);
// The head line of a sheet or card: the title bold in David at titleSize
// from (x, y), then three blanks and the year line (e.g. "לשנת תשפה") in
// David at yearSize, standing on the title's baseline. Where the two would
// run past room (from x), both print smaller, alike, until the smaller of
// them reaches the legible size at zoom z; the title is then cut from its
// end, with a mark that shows the cut, and the year stays whole.
void PrintTitleAndYear(reports::DrawTarget& t, double x, double y, const QString& title,
                       double titleSize, const QString& year, double yearSize, double room,
                       double z);
// The height of text on the report's printer in a font, not bold, not
// italic, unzoomed; the printer's font is left as it was.
double PrinterTextHeight(reports::report& rep, const QString& fontName, double size,
                         const QString& text);

} // namespace tovel::members
