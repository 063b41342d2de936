/*
 * Works through the target it is given, so text is cut by that device's measures in its current
 * font. FitText tries the whole text, then the text without trailing blanks, and only then a
 * marked cut. DrawBox and ShadowPrint draw at once and return nothing.
 */
#include "reports/engine/drawroutines.h"

#include "common/value.h"
#include "reports/engine/wholetext.h"

namespace tovel::reports {

QString FittingStart(DrawTarget& surface, const QString& text, double width) {
    QString t = text;
    while (!t.isEmpty()) {
        const double w = surface.TextWidth(t);
        // The second test ends the loop even for a zero or negative width once the text measures
        // next to nothing.
        if (w <= width || w < 1) break;
        t.chop(1);
    }
    return t;
}

QString FitText(DrawTarget& surface, const QString& text, double width) {
    if (text.isEmpty() || surface.TextWidth(text) <= width) return text;
    // Trailing blanks that do not fit go without a mark.
    QString words = text;
    while (words.endsWith(u' '))
        words.chop(1);
    // The words fit, so the cut falls among the trailing blanks and as many as fit remain.
    if (surface.TextWidth(words) <= width) return FittingStart(surface, text, width);
    return CutToWidth(surface, words, width);
}

QString FitText(DrawTarget& surface, QVariant& text, double width) {
    if (IsNullValue(text)) text = EmptyValue();
    return FitText(surface, text.toString(), width);
}

void DrawBox(DrawTarget& s, double& x, double& y, double w, double h, long a, int b, int c,
             long d) {
    double x2 = x + w;
    double y2 = y + h;
    const int savedWidth = s.DrawWidth();
    s.setDrawWidth(b);
    if (x > x2) std::swap(x, x2);
    if (y > y2) std::swap(y, y2);
    const double side = (x2 - x) > (y2 - y) ? (y2 - y) : (x2 - x);
    // Half the shorter side, at most 120: a side of 200 gives R 100, one of 600 gives R 120 and r
    // 40.
    const double R = side / 2 < 120 ? side / 2 : 120;
    const double r = R / 3;
    if (c == 0) {
        s.Box(x, y, x2, y2, a, true);
    } else if (c == -1 || c == 2) {
        s.Box(x + 25, y + 25, x2 - 25, y2 - 25, kWhite, true);
        if (c == 2) {
            s.Box(x + 25, y + 25, x2 - 25, y2 - 25, d, true);
            s.setFillStyle(kFillTransparent);
        }
        // Two strokes bevel each corner; the first point is repeated last so that 12 lines close
        // the outline.
        const double pts[][2] = {{x + R, y},      {x2 - R, y},      {x2 - r, y + r}, {x2, y + R},
                                 {x2, y2 - R},    {x2 - r, y2 - r}, {x2 - R, y2},    {x + R, y2},
                                 {x + r, y2 - r}, {x, y2 - R},      {x, y + R},      {x + r, y + r},
                                 {x + R, y}};
        for (int i = 0; i < 12; ++i)
            s.Line(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], a);
    } else if (c == 8) {
        // Here a single slanted stroke cuts each corner, at most 60 in.
        const double C = side / 2 < 60 ? side / 2 : 60;
        s.Line(x + C, y, x2 - C, y, a);
        s.Line(x + C, y2, x2 - C, y2, a);
        s.Line(x, y + C, x, y2 - C, a);
        s.Line(x2, y + C, x2, y2 - C, a);
        s.Line(x + C, y, x, y + C, a);
        s.Line(x2 - C, y, x2, y + C, a);
        s.Line(x + C, y2, x, y2 - C, a);
        s.Line(x2 - C, y2, x2, y2 - C, a);
    }
    s.setDrawWidth(savedWidth);
}

void ShadowPrint(DrawTarget& s, const QString& text) {
    s.Cls();
    s.setForeColor(kBlack);
    s.setCurrentX(0);
    s.setCurrentY(0);
    s.Print(text);
    // Print has moved to the next line, so the position is set again for the white copy, which
    // lies over the black.
    s.setCurrentX(25);
    s.setCurrentY(25);
    s.setForeColor(kWhite);
    s.Print(text);
}

} // namespace tovel::reports
