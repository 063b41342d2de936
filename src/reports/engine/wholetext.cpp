#include "reports/engine/wholetext.h"

#include "reports/engine/drawroutines.h"

#include <algorithm>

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

QString ShrinkOrCut(DrawTarget& surface, const QString& text, double width, double floorSize) {
    if (width <= 0 || surface.TextWidth(text) <= width) return text;
    const double floor = std::min(floorSize, surface.FontSize());
    const double fit = WholeFitSize(surface, text, width);
    if (fit >= floor) {
        surface.setFontSize(fit);
        return text;
    }
    surface.setFontSize(floor);
    // Cut from the end until what is left and the mark fit; blanks before
    // the mark go with the cut.
    QString kept = text;
    while (!kept.isEmpty() && surface.TextWidth(kept + kCutMark) > width)
        kept.chop(1);
    while (kept.endsWith(u' '))
        kept.chop(1);
    return kept.isEmpty() ? QString() : kept + kCutMark;
}

void PrintShrunk(DrawTarget& surface, double x, double y, const QString& text, double width,
                 double floorSize) {
    if (ReadsWhole(text)) {
        PrintWhole(surface, x, y, text, width);
        return;
    }
    const double size = surface.FontSize();
    const QString shown = ShrinkOrCut(surface, text, width, floorSize);
    surface.setCurrentX(x);
    surface.setCurrentY(y);
    surface.Print(shown);
    surface.setFontSize(size);
}

QStringList SplitAtWidth(DrawTarget& surface, const QString& text, double width) {
    const QString whole = text.trimmed();
    if (surface.TextWidth(whole) <= width) return {whole, QString()};
    qsizetype at = whole.size();
    while ((at = whole.lastIndexOf(u' ', at - 1)) > 0) {
        const QString first = whole.left(at).trimmed();
        if (surface.TextWidth(first) <= width) return {first, whole.mid(at).trimmed()};
    }
    return {whole, QString()};
}

} // namespace tovel::reports
