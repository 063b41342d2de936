#include "reports/engine/wholetext.h"

#include "reports/engine/drawroutines.h"

namespace tovel::reports {

double WholeFitSize(DrawTarget& surface, const QString& text, double width) {
    const double size = surface.FontSize();
    const double w = surface.TextWidth(text);
    if (width <= 0 || w <= width) return size;
    // Down in steps from the size that would fit if widths scaled evenly.
    double s = size * width / w;
    surface.setFontSize(s);
    while (s > 1 && surface.TextWidth(text) > width) {
        s *= 0.95;
        surface.setFontSize(s);
    }
    surface.setFontSize(size);
    return s;
}

void PrintWhole(DrawTarget& surface, double x, double y, const QString& text, double width) {
    const double size = surface.FontSize();
    surface.setFontSize(WholeFitSize(surface, text, width));
    surface.setCurrentX(x);
    surface.setCurrentY(y);
    surface.Print(text);
    surface.setFontSize(size);
}

bool ReadsWhole(const QString& text) {
    bool digit = false;
    for (const QChar c : text) {
        if (c.isLetter()) return false;
        if (c.isDigit()) digit = true;
    }
    return digit;
}

void PrintCell(DrawTarget& surface, double x, double y, const QString& text, double width) {
    if (ReadsWhole(text)) {
        PrintWhole(surface, x, y, text, width);
        return;
    }
    surface.setCurrentX(x);
    surface.setCurrentY(y);
    surface.Print(FitText(surface, text, width));
}

} // namespace tovel::reports
