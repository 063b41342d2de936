// Texts that are read whole (a date, a time, a number, an amount, a phone
// number, a money line's reference) lose their meaning when cut: every
// report prints them whole, in a smaller font where their room is too
// narrow, down to the legible size; only a figure longer than its room holds
// at that size is cut, with the mark that shows it. Names and free text are
// cut, with that mark.
#pragma once
#include "reports/engine/drawtarget.h"

#include <QString>
#include <QStringList>

namespace tovel::reports {

// The font size at which text fits width in the target's current font: the
// current size when it fits already (or width is not positive).
double WholeFitSize(DrawTarget& surface, const QString& text, double width);
// Prints text whole at (x, y), at WholeFitSize but never below floorSize
// (kLegibleSize times the zoom; the current size where that is smaller).
// A text too wide for width at floorSize prints there cut (CutFigure). The
// font size is put back.
void PrintWhole(DrawTarget& surface, double x, double y, const QString& text, double width,
                double floorSize);
// A figure kept to width as PrintWhole keeps it: the target's font size is
// left at the size it is to print in, and the text as it prints there.
QString WholeOrCut(DrawTarget& surface, const QString& text, double width, double floorSize);
// A figure kept to width in the current font: whole when it fits; else the
// figures of it, between blanks, that fit before kCutMark ("050-1234567 /
// 052-7654321 / 054-…" gives "050-1234567 / 052-7654321…"), or one figure
// cut at a letter where the first alone does not fit.
QString CutFigure(DrawTarget& surface, const QString& text, double width);
// True for a text read whole: it holds a digit and no letter ("19/09/1945",
// "050-200000", "12:30", "(1,250)", "-227").
bool ReadsWhole(const QString& text);
// A cell of a column at (x, y): a text read whole prints whole as
// PrintWhole prints it, any other is cut to width, ending with kCutMark
// where it is cut.
void PrintCell(DrawTarget& surface, double x, double y, const QString& text, double width,
               double floorSize);

// The text when it fits width in the current font, else cut from its end
// with kCutMark after what is left (the mark alone where no letter fits
// beside it); empty when width is not positive or not even the mark fits.
QString CutToWidth(DrawTarget& surface, const QString& text, double width);

// The smallest size, in points at zoom 100, a name, an address or a figure
// is shrunk to before it is cut: smaller, it no longer reads on paper.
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
// A text of three parts whose first and last are kept (a cell's lead
// words, an occasion, a date) and whose middle gives way (a name): whole in
// the current size when it fits, else whole in a smaller size down to
// floorSize; at that size the middle is cut, ending with kCutMark, to the
// room the other two leave it (the mark alone where no letter fits). Where
// not even that leaves room, the whole is cut from its end. The target's
// font size is left at the size the text is to print in.
QString KeepEnds(DrawTarget& surface, const QString& lead, const QString& middle,
                 const QString& tail, double width, double floorSize);
// Prints at (x, y) what KeepEnds keeps; the font size is put back.
void PrintKeepingEnds(DrawTarget& surface, double x, double y, const QString& lead,
                      const QString& middle, const QString& tail, double width, double floorSize);
// A caption and its value on one line ("מספר עמותה: " and the number): a
// value read whole (ReadsWhole) stays whole and the caption gives way to it,
// cut with the mark; any other value gives way after the caption. Both
// smaller first, down to floorSize, as KeepEnds keeps them.
QString CaptionAndValue(DrawTarget& surface, const QString& caption, const QString& value,
                        double width, double floorSize);
// Prints at (x, y) what CaptionAndValue keeps; the font size is put back.
void PrintCaptionAndValue(DrawTarget& surface, double x, double y, const QString& caption,
                          const QString& value, double width, double floorSize);
// The text broken between words into a first line that fits width in the
// current font and the rest ("" when it fits whole, or when its first word
// alone is too wide).
QStringList SplitAtWidth(DrawTarget& surface, const QString& text, double width);

// The room a page head's title keeps from the texts beside it, in twips at
// zoom 100.
constexpr double kHeadClear = 120;

// A head line (the institution's name, a title) set in a box of width, in
// the target's current font: whole in the current size when it fits; else
// whole in a smaller size down to floorSize; else broken between words into
// lines that together take no more than height (one line of the current
// size when height is not positive), at the largest size from floorSize up
// at which they fit; what is left over at floorSize is cut, the last line
// ending with kCutMark. The font size is left as it was.
struct FittedLines {
    QStringList lines;
    double size = 0; // the size the lines print in
    double step = 0; // from one line's top to the next
};
FittedLines FitLines(DrawTarget& surface, const QString& text, double width, double height,
                     double floorSize);
// Prints fitted lines from top down, each centred on centre (a start
// offset); the font size is put back. The height the lines take.
double PrintCentredLines(DrawTarget& surface, const FittedLines& lines, double centre, double top);
// Prints fitted lines from top down, each starting at x (a start offset);
// the font size is put back.
void PrintLinesAt(DrawTarget& surface, const FittedLines& lines, double x, double top);
// A page head's title at top, centred on centre (a start offset), on a line
// whose other texts end at startEnd and start again at farStart (start
// offsets): in the current font where it keeps `clear` from both; else
// fitted (FitLines, in height, down to floorSize) to the room between them
// and centred there. The font size is put back. The height the title takes.
double PrintHeadTitle(DrawTarget& surface, const QString& text, double top, double centre,
                      double startEnd, double farStart, double clear, double height,
                      double floorSize);

} // namespace tovel::reports
