/*
 * Draws text on a target and measures it through that target's current font. UseFont replaces the
 * font that later width, height and print calls rely on, so it has to run before each measurement
 * that depends on it. The head line finds one scale for title and year by measuring, then prints
 * them in turn and leaves the year's font set. The printer measurement instead restores the
 * settings it changes.
 */
#include "members/printoutkit.h"

#include "reports/engine/drawroutines.h"
#include "reports/engine/report.h"
#include "reports/engine/wholetext.h"

#include <QFontMetricsF>

namespace tovel::members {

using reports::DrawTarget;

void UseFont(DrawTarget& t, const QString& name, double size, bool bold, long color,
             bool underline) {
    t.setFontName(name);
    t.setFontSize(size);
    t.setFontBold(bold);
    t.setFontItalic(false);
    t.setFontUnderline(underline);
    t.setForeColor(color);
}

void PrintAt(DrawTarget& t, double x, double y, const QString& text, bool endLine) {
    t.setCurrentX(x);
    t.setCurrentY(y);
    t.Print(text, endLine);
}

void PrintFitted(DrawTarget& t, double x, double y, const QString& text, double room, double z) {
    if (text.isEmpty() || room <= 0) return;
    reports::PrintShrunk(t, x, y, text, room, reports::kLegibleSize * z);
}

void PrintTitleAndYear(DrawTarget& t, double x, double y, const QString& title, double titleSize,
                       const QString& year, double yearSize, double room, double z) {
    const QString david = QStringLiteral("David");
    const QString gap = QStringLiteral("   ");
    auto yearWidth = [&](double scale) {
        UseFont(t, david, yearSize * scale);
        return t.TextWidth(gap + year);
    };
    auto widths = [&](double scale) {
        UseFont(t, david, titleSize * scale, true);
        const double w = t.TextWidth(title);
        return w + yearWidth(scale);
    };
    const double smaller = std::min(titleSize, yearSize);
    // Capped at 1 so that fonts already below the legible size are not enlarged. If the legible
    // size were 6 at zoom 1, fonts of 20 and 12 would give 0.5.
    const double least = smaller > 0 ? std::min(1.0, reports::kLegibleSize * z / smaller) : 1;
    double scale = 1;
    const double need = widths(1);
    // A proportional first guess: room 300 for a need of 400 gives 0.75. Text may not shrink
    // exactly in proportion, so the loop then takes 3% steps down to least. A room of zero or less
    // turns off both shrinking and cutting.
    if (room > 0 && need > room) scale = std::max(least, room / need);
    while (scale > least && widths(scale) > room)
        scale = std::max(least, scale * 0.97);
    // Still too wide at the legible size: the title gives way.
    QString shown = title;
    if (room > 0 && widths(scale) > room) {
        const double left = room - yearWidth(scale);
        // yearWidth left the year's font set; the cut must measure in the title's.
        UseFont(t, david, titleSize * scale, true);
        shown = reports::CutToWidth(t, title, left);
    }
    // The year's top lies below the title's by the difference of the fonts'
    // ascents, so that both stand on one baseline.
    UseFont(t, david, titleSize * scale, true);
    // The ascent's share of the font height, applied to TextHeight, gives the ascent in the
    // target's own units.
    const double titleAscent = QFontMetricsF(t.currentFont()).ascent() /
                               QFontMetricsF(t.currentFont()).height() * t.TextHeight();
    PrintAt(t, x, y, shown, false);
    const double end = t.CurrentX();
    UseFont(t, david, yearSize * scale);
    const double yearAscent = QFontMetricsF(t.currentFont()).ascent() /
                              QFontMetricsF(t.currentFont()).height() * t.TextHeight();
    // The blanks are skipped, not printed, at the width yearWidth counted.
    PrintAt(t, end + t.TextWidth(gap), y + titleAscent - yearAscent, year);
}

double PrinterTextHeight(reports::report& rep, const QString& fontName, double size,
                         const QString& text) {
    reports::PrinterTarget& printer = rep.Printer();
    const QString savedName = printer.FontName();
    const double savedSize = printer.FontSize();
    const bool savedBold = printer.FontBold(), savedItalic = printer.FontItalic();
    printer.setFontName(fontName);
    printer.setFontSize(size);
    printer.setFontBold(false);
    printer.setFontItalic(false);
    const double h = printer.TextHeight(text);
    printer.setFontName(savedName);
    printer.setFontSize(savedSize);
    printer.setFontBold(savedBold);
    printer.setFontItalic(savedItalic);
    return h;
}

} // namespace tovel::members
