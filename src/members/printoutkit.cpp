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
                       const QString& year, double yearSize, double room) {
    const QString david = QStringLiteral("David");
    const QString gap = QStringLiteral("   ");
    auto widths = [&](double scale) {
        UseFont(t, david, titleSize * scale, true);
        const double w = t.TextWidth(title);
        UseFont(t, david, yearSize * scale);
        return w + t.TextWidth(gap + year);
    };
    double scale = 1;
    const double need = widths(1);
    if (room > 0 && need > room) scale = room / need;
    while (scale > 0.05 && widths(scale) > room)
        scale *= 0.97;
    // The year's top lies below the title's by the difference of the fonts'
    // ascents, so that both stand on one baseline.
    UseFont(t, david, titleSize * scale, true);
    const double titleAscent = QFontMetricsF(t.currentFont()).ascent() /
                               QFontMetricsF(t.currentFont()).height() * t.TextHeight();
    PrintAt(t, x, y, title, false);
    const double end = t.CurrentX();
    UseFont(t, david, yearSize * scale);
    const double yearAscent = QFontMetricsF(t.currentFont()).ascent() /
                              QFontMetricsF(t.currentFont()).height() * t.TextHeight();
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
