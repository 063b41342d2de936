#include "members/printoutkit.h"

#include "reports/engine/drawroutines.h"
#include "reports/engine/report.h"
#include "reports/engine/wholetext.h"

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

void PrintFitted(DrawTarget& t, double x, double y, const QString& text, double room) {
    if (text.isEmpty() || room <= 0) return;
    reports::PrintCell(t, x, y, text, room);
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
