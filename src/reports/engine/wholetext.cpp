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

void PrintWhole(DrawTarget& surface, double x, double y, const QString& text, double width,
                double floorSize) {
    const double size = surface.FontSize();
    const QString shown = WholeOrCut(surface, text, width, floorSize);
    surface.setCurrentX(x);
    surface.setCurrentY(y);
    surface.Print(shown);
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

namespace {

// The text broken greedily between words into lines of width; empty when a
// word alone is wider than width.
QStringList wrapWords(DrawTarget& surface, const QString& text, double width) {
    const QStringList words = text.simplified().split(u' ', Qt::SkipEmptyParts);
    QStringList lines;
    QString line;
    for (const QString& w : words) {
        const QString longer = line.isEmpty() ? w : line + u' ' + w;
        if (surface.TextWidth(longer) <= width) {
            line = longer;
            continue;
        }
        if (line.isEmpty()) return {};
        lines << line;
        line = w;
        if (surface.TextWidth(line) > width) return {};
    }
    if (!line.isEmpty()) lines << line;
    return lines;
}

// What of text fits width with kCutMark after it (blanks before the mark go).
// A start's width grows with its length, so the longest start that fits is
// searched for: first where the text's width spread evenly over its letters
// puts it, then in steps that double away from there, then by halves. A
// cell cut by a few letters takes two or three measures, not one a letter.
QString cutToWidth(DrawTarget& surface, const QString& text, double width) {
    const qsizetype n = text.size();
    auto fits = [&](qsizetype k) { return surface.TextWidth(text.left(k) + kCutMark) <= width; };
    const double whole = surface.TextWidth(text + kCutMark);
    // The longest start known to fit (-1: none yet) and the shortest known
    // not to (n + 1: none).
    qsizetype lo = -1, hi = n + 1;
    if (whole <= width) {
        lo = n;
    } else {
        hi = n;
        const qsizetype guess = std::clamp<qsizetype>(qsizetype(double(n) * width / whole), 0,
                                                      std::max<qsizetype>(0, n - 1));
        if (fits(guess)) {
            lo = guess;
            for (qsizetype step = 1; lo + step < hi; step *= 2) {
                if (!fits(lo + step)) {
                    hi = lo + step;
                    break;
                }
                lo += step;
            }
        } else {
            hi = guess;
            for (qsizetype step = 1; hi - step > lo; step *= 2) {
                if (fits(hi - step)) {
                    lo = hi - step;
                    break;
                }
                hi -= step;
            }
        }
    }
    while (hi - lo > 1) {
        const qsizetype mid = lo + (hi - lo) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    QString kept = lo > 0 ? text.left(lo) : QString();
    while (kept.endsWith(u' '))
        kept.chop(1);
    return kept.isEmpty() ? QString() : kept + kCutMark;
}

} // namespace

QString CutFigure(DrawTarget& surface, const QString& text, double width) {
    const QString cut = CutToWidth(surface, text, width);
    if (cut == text || !cut.endsWith(kCutMark) || cut == kCutMark) return cut;
    QString kept = cut.chopped(kCutMark.size());
    // A cut inside a figure drops what is left of it where a whole figure
    // stands before it; the separators before the cut go too ("/", "-").
    if (!text.at(kept.size()).isSpace()) {
        const qsizetype blank = kept.lastIndexOf(u' ');
        if (blank > 0) kept.truncate(blank);
    }
    QString whole = kept;
    while (!whole.isEmpty() && !whole.back().isLetterOrNumber() && whole.back() != u')')
        whole.chop(1);
    return whole.isEmpty() ? cut : whole + kCutMark;
}

void PrintCell(DrawTarget& surface, double x, double y, const QString& text, double width,
               double floorSize) {
    if (ReadsWhole(text)) {
        PrintWhole(surface, x, y, text, width, floorSize);
        return;
    }
    surface.setCurrentX(x);
    surface.setCurrentY(y);
    surface.Print(CutToWidth(surface, text, width));
}

QString CutToWidth(DrawTarget& surface, const QString& text, double width) {
    if (width <= 0) return QString();
    if (surface.TextWidth(text) <= width) return text;
    // Where not one letter fits beside it, the mark alone tells of the text.
    const QString cut = cutToWidth(surface, text, width);
    return cut.isEmpty() && surface.TextWidth(kCutMark) <= width ? kCutMark : cut;
}

namespace {
// The text kept to width: whole in the size that fits it, down to floorSize
// (the current size where that is smaller); at that size, what `cut` keeps
// of it. The font size is left at the size it prints in.
QString shrinkThenCut(DrawTarget& surface, const QString& text, double width, double floorSize,
                      QString (*cut)(DrawTarget&, const QString&, double)) {
    if (width <= 0 || surface.TextWidth(text) <= width) return text;
    const double floor = std::min(floorSize, surface.FontSize());
    const double fit = WholeFitSize(surface, text, width);
    if (fit >= floor) {
        surface.setFontSize(fit);
        return text;
    }
    surface.setFontSize(floor);
    // The steps down may pass a size at which the text fits whole: at the
    // floor it is cut only where it does not.
    if (surface.TextWidth(text) <= width) return text;
    return cut(surface, text, width);
}
} // namespace

QString ShrinkOrCut(DrawTarget& surface, const QString& text, double width, double floorSize) {
    return shrinkThenCut(surface, text, width, floorSize, cutToWidth);
}

QString WholeOrCut(DrawTarget& surface, const QString& text, double width, double floorSize) {
    return shrinkThenCut(surface, text, width, floorSize, CutFigure);
}

void PrintShrunk(DrawTarget& surface, double x, double y, const QString& text, double width,
                 double floorSize) {
    if (ReadsWhole(text)) {
        PrintWhole(surface, x, y, text, width, floorSize);
        return;
    }
    const double size = surface.FontSize();
    const QString shown = ShrinkOrCut(surface, text, width, floorSize);
    surface.setCurrentX(x);
    surface.setCurrentY(y);
    surface.Print(shown);
    surface.setFontSize(size);
}

QString KeepEnds(DrawTarget& surface, const QString& lead, const QString& middle,
                 const QString& tail, double width, double floorSize) {
    const QString whole = lead + middle + tail;
    if (width <= 0 || surface.TextWidth(whole) <= width) return whole;
    const double floor = std::min(floorSize, surface.FontSize());
    const double fit = WholeFitSize(surface, whole, width);
    if (fit >= floor) {
        surface.setFontSize(fit);
        return whole;
    }
    surface.setFontSize(floor);
    const double kept = surface.TextWidth(lead + tail);
    if (kept + surface.TextWidth(kCutMark) > width) return cutToWidth(surface, whole, width);
    // Blanks between the name and the kept parts stay where they stood.
    QString name = middle;
    QString before, after;
    while (name.startsWith(u' ')) {
        before += u' ';
        name.remove(0, 1);
    }
    while (name.endsWith(u' ')) {
        after += u' ';
        name.chop(1);
    }
    const double room = width - surface.TextWidth(lead + before + after + tail);
    const QString cut = CutToWidth(surface, name, room);
    return lead + before + (cut.isEmpty() ? kCutMark : cut) + after + tail;
}

void PrintKeepingEnds(DrawTarget& surface, double x, double y, const QString& lead,
                      const QString& middle, const QString& tail, double width, double floorSize) {
    const double size = surface.FontSize();
    const QString shown = KeepEnds(surface, lead, middle, tail, width, floorSize);
    surface.setCurrentX(x);
    surface.setCurrentY(y);
    surface.Print(shown);
    surface.setFontSize(size);
}

QString CaptionAndValue(DrawTarget& surface, const QString& caption, const QString& value,
                        double width, double floorSize) {
    if (ReadsWhole(value)) return KeepEnds(surface, QString(), caption, value, width, floorSize);
    return KeepEnds(surface, caption, value, QString(), width, floorSize);
}

void PrintCaptionAndValue(DrawTarget& surface, double x, double y, const QString& caption,
                          const QString& value, double width, double floorSize) {
    const double size = surface.FontSize();
    const QString shown = CaptionAndValue(surface, caption, value, width, floorSize);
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

FittedLines FitLines(DrawTarget& surface, const QString& text, double width, double height,
                     double floorSize) {
    const double size = surface.FontSize();
    FittedLines out;
    out.size = size;
    out.step = surface.TextHeight(text);
    if (width <= 0 || surface.TextWidth(text) <= width) {
        out.lines = QStringList{text};
        return out;
    }
    const double floor = std::min(floorSize, size);
    const double whole = WholeFitSize(surface, text, width);
    if (whole >= floor) {
        out.lines = QStringList{text};
        out.size = whole;
        surface.setFontSize(whole);
        out.step = surface.TextHeight(text);
        surface.setFontSize(size);
        return out;
    }
    if (height <= 0) height = out.step;
    for (double s = size;; s = std::max(floor, s * 0.95)) {
        surface.setFontSize(s);
        const double step = surface.TextHeight(text);
        const QStringList lines = wrapWords(surface, text, width);
        if (lines.size() >= 2 && lines.size() * step <= height) {
            out.lines = lines;
            out.size = s;
            out.step = step;
            surface.setFontSize(size);
            return out;
        }
        if (s <= floor) break;
    }
    // At the floor: as many lines as the height holds, the last one cut.
    surface.setFontSize(floor);
    out.size = floor;
    out.step = surface.TextHeight(text);
    const int room = std::max(1, int(height / out.step));
    QString rest = text.simplified();
    for (int n = 1; n <= room && !rest.isEmpty(); ++n) {
        if (n == room) {
            out.lines << (surface.TextWidth(rest) <= width ? rest
                                                           : cutToWidth(surface, rest, width));
            break;
        }
        const QStringList split = SplitAtWidth(surface, rest, width);
        if (surface.TextWidth(split[0]) > width) {
            out.lines << cutToWidth(surface, rest, width);
            break;
        }
        out.lines << split[0];
        rest = split[1];
    }
    surface.setFontSize(size);
    return out;
}

double PrintCentredLines(DrawTarget& surface, const FittedLines& lines, double centre, double top) {
    const double size = surface.FontSize();
    surface.setFontSize(lines.size);
    double y = top;
    for (const QString& line : lines.lines) {
        surface.setCurrentX(centre - surface.TextWidth(line) / 2);
        surface.setCurrentY(y);
        surface.Print(line);
        y += lines.step;
    }
    surface.setFontSize(size);
    return y - top;
}

void PrintLinesAt(DrawTarget& surface, const FittedLines& lines, double x, double top) {
    const double size = surface.FontSize();
    surface.setFontSize(lines.size);
    double y = top;
    for (const QString& line : lines.lines) {
        surface.setCurrentX(x);
        surface.setCurrentY(y);
        surface.Print(line);
        y += lines.step;
    }
    surface.setFontSize(size);
}

double PrintHeadTitle(DrawTarget& surface, const QString& text, double top, double centre,
                      double startEnd, double farStart, double clear, double height,
                      double floorSize) {
    const double half = std::min(centre - startEnd, farStart - centre) - clear;
    if (surface.TextWidth(text) <= 2 * half) {
        surface.setCurrentX(centre - surface.TextWidth(text) / 2);
        surface.setCurrentY(top);
        surface.Print(text);
        return surface.TextHeight(text);
    }
    const double from = startEnd + clear, to = farStart - clear;
    return PrintCentredLines(surface, FitLines(surface, text, to - from, height, floorSize),
                             (from + to) / 2, top);
}

} // namespace tovel::reports
