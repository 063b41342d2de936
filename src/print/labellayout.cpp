/*
 * Works out where the labels of a sheet lie on a page and turns measures into box text and back.
 * AutoLayout derives sizes and margins from the two counts, BoxFloorAndClamp bounds one edited
 * measure, and the two fit tests compare the resulting sums with the page. The grid functions then
 * tell how many rows and columns stay on the paper and where each label starts. Everything depends
 * on the arguments alone, so callers must pass page measures and orientation that belong together.
 */
#include "print/labellayout.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace tovel::print {

namespace {

// Cut down to a tenth: Int(v * 10) / 10.
double cutTenths(double v) {
    return std::floor(v * 10) / 10;
}

// A number goes through its box as text before it is read again.
double throughBox(double v) {
    // The text keeps 15 significant digits, so the result is exactly the number that reading the
    // box again would give.
    return boxNumber(boxText(v));
}

} // namespace

// An index outside the ten boxes reads as 0 here and is ignored by setValue, so a new box needs a
// case in both.
double LabelLayout::value(int box) const {
    switch (box) {
    case kDown:
        return down;
    case kAcross:
        return across;
    case kHeight:
        return height;
    case kWidth:
        return width;
    case kGapDown:
        return gapDown;
    case kGapAcross:
        return gapAcross;
    case kTop:
        return top;
    case kBottom:
        return bottom;
    case kLeft:
        return left;
    case kRight:
        return right;
    default:
        return 0;
    }
}

void LabelLayout::setValue(int box, double v) {
    switch (box) {
    case kDown:
        down = v;
        break;
    case kAcross:
        across = v;
        break;
    case kHeight:
        height = v;
        break;
    case kWidth:
        width = v;
        break;
    case kGapDown:
        gapDown = v;
        break;
    case kGapAcross:
        gapAcross = v;
        break;
    case kTop:
        top = v;
        break;
    case kBottom:
        bottom = v;
        break;
    case kLeft:
        left = v;
        break;
    case kRight:
        right = v;
        break;
    default:
        break;
    }
}

QString layoutField(int box) {
    // The order must follow LayoutBox: the settings are read and written through this index, and
    // swapped names would swap stored measures.
    static const char* const names[kLayoutBoxes] = {
        "תויות_לגובה", "תויות_לרוחב",  "גובה_תווית",   "רוחב_תווית",  "רווח_על",
        "רווח_צד",     "שוליים_עליון", "שוליים_תחתון", "שוליים_שמאל", "שוליים_ימין"};
    if (box < 0 || box >= kLayoutBoxes) return QString();
    return QString::fromUtf8(names[box]);
}

EdgeReserves edgeReserves(int orientation) {
    if (orientation == 1) return {10, 0};
    return {0, 10};
}

int pageMm(double twips) {
    // The floor plus one makes up for pages that measure slightly short in twips: 16838 / 56.7 is
    // 296.97, which becomes 296 + 1 = 297.
    return int(std::floor(twips / kTwipsPerMm)) + 1;
}

// Lenient reading: "12.5.3" gives 12.5, while "-5" gives 0 because the minus sign already ends the
// number. typedNumber is the strict counterpart.
double boxNumber(const QString& text) {
    int i = 0;
    const int n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    QString digits;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
            digits += c;
        } else {
            break;
        }
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? v : 0;
}

QString boxText(double value) {
    if (value == 0) return QStringLiteral("0"); // also for a negative zero
    return QString::number(value, 'g', 15);
}

std::optional<double> typedNumber(const QString& text) {
    const QString t = text.trimmed();
    // Accepts "5." and ".5" but refuses "5mm", "1,5" and "+5".
    static const QRegularExpression number(QStringLiteral("^-?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!number.match(t).hasMatch()) return std::nullopt;
    const bool minus = t.startsWith(QLatin1Char('-'));
    const double v = (minus ? t.mid(1) : t).toDouble();
    return minus ? -v : v;
}

// An unknown box gets the range 0 to 0. In portrait on 297 mm the top margin may be 0 to 287 and
// the bottom margin 10 to 297.
BoxRange boxRange(int box, double pageH, double pageW, int orientation) {
    const EdgeReserves e = edgeReserves(orientation);
    switch (box) {
    case kDown:
    case kHeight:
        return {1, pageH};
    case kAcross:
    case kWidth:
        return {1, pageW};
    case kGapDown:
        return {0, pageH};
    case kGapAcross:
        return {0, pageW};
    case kTop:
        return {0, pageH - e.v};
    case kBottom:
        return {e.v, pageH};
    case kLeft:
        return {0, pageW - e.h};
    case kRight:
        return {e.h, pageW};
    default:
        return {};
    }
}

void AutoLayout(LabelLayout& l, double pageH, double pageW, int orientation) {
    const EdgeReserves e = edgeReserves(orientation);
    // Down.
    if (l.down < 1) l.down = 1;
    if (l.down > pageH) l.down = pageH;
    // The reserve comes off before the division, so the rest is enough for the bottom margin.
    // Portrait, 297 mm, 8 labels: 287 / 8 = 35.875, cut to 35.8.
    l.height = throughBox(cutTenths((pageH - e.v) / l.down));
    l.gapDown = 0;
    // Continuing that example, 297 - 286.4 leaves 10.6; the bottom's share of 5.6 is raised to the
    // reserve of 10, and the top gets the remaining 0.6. The bottom must be settled first, since
    // the top is what it leaves.
    const double d = pageH - l.down * l.height;
    l.bottom = cutTenths(d - std::floor(d / 2));
    if (l.bottom < e.v) l.bottom = e.v;
    l.top = cutTenths(d - l.bottom);
    // Across.
    if (l.across < 1) l.across = 1;
    if (l.across > pageW) l.across = pageW;
    // Landscape, 297 mm, 4 labels: 287 / 4 is cut to 71, 13 mm remain, the right margin rises from
    // 7 to 10 and the left one gets 3.
    l.width = std::floor((pageW - e.h) / l.across);
    l.gapAcross = 0;
    const double w = pageW - l.across * l.width;
    l.right = w - std::floor(w / 2);
    if (l.right < e.h) l.right = e.h;
    l.left = w - l.right;
}

double BoxFloorAndClamp(int box, double v, double pageH, double pageW, int orientation) {
    const EdgeReserves e = edgeReserves(orientation);
    switch (box) {
    case kHeight:
    case kWidth:
        // Sizes and gaps have only a lower bound here; a label too large for the page shows up in
        // the fit tests instead.
        return v < 1 ? 1 : v;
    case kGapDown:
    case kGapAcross:
        return v < 0 ? 0 : v;
    case kTop:
        if (v < 1) v = 0;
        if (v >= pageH - e.v) v = pageH - e.v;
        return v;
    case kBottom:
        // A margin under 1 mm drops to 0 before the reserve applies, so 0.7 becomes 0 in landscape
        // and 10 in portrait.
        if (v < 1) v = 0;
        if (v < e.v) v = e.v;
        if (v >= pageH) v = pageH;
        return v;
    case kLeft:
        if (v < 1) v = 0;
        if (v >= pageW - e.h) v = pageW - e.h;
        return v;
    case kRight:
        if (v < 1) v = 0;
        if (v < e.h) v = e.h;
        if (v >= pageW) v = pageW;
        return v;
    default:
        return v;
    }
}

bool FitsVertically(const LabelLayout& l, double pageH) {
    // The gap counts once per label, the last one included, so two 100 mm labels with 5 mm gaps
    // need 210 mm plus the margins.
    return (l.height + l.gapDown) * l.down + l.top + l.bottom <= pageH;
}

bool FitsHorizontally(const LabelLayout& l, double pageW) {
    return (l.width + l.gapAcross) * l.across + l.left + l.right <= pageW;
}

bool BoxIsVertical(int box) {
    return box == kDown || box == kHeight || box == kGapDown || box == kTop || box == kBottom;
}

int LineCapacity(double labelHeightMm, double textHeightTwips) {
    if (textHeightTwips <= 0) return 0;
    // A 35 mm label with lines of 240 twips: (1984.5 - 453.6) / 240 = 6.4, so 6 lines.
    return int(std::floor((labelHeightMm * kTwipsPerMm - 2 * 226.8) / textHeightTwips));
}

int wholeCount(double count) {
    // Written as a negation so that a NaN also gives 1. The upper bound keeps the conversion to
    // int in range.
    if (!(count >= 1)) return 1;
    if (count > 100000) return 100000;
    return int(std::floor(count));
}

namespace {

// How many of count cells of size and pitch, from start, end within page.
int cellsWithin(int count, double start, double size, double pitch, double page) {
    // A hundredth of a millimetre absorbs the rounding of sums of tenths.
    constexpr double kSlack = 0.01;
    int n = 0;
    // Only the label itself must end on the page, not the gap after it or the far margin. With top
    // 0.6 and height 35.8 on 297 mm, a ninth row would end at 322.8, so 8 remain.
    while (n < count && start + n * pitch + size <= page + kSlack)
        ++n;
    return std::max(n, 1);
}

} // namespace

int rowsOnPage(const LabelLayout& l, double pageHeightMm) {
    return cellsWithin(wholeCount(l.down), l.top, l.height, l.height + l.gapDown, pageHeightMm);
}

int columnsOnPage(const LabelLayout& l, double pageWidthMm) {
    return cellsWithin(wholeCount(l.across), l.left, l.width, l.width + l.gapAcross, pageWidthMm);
}

double labelLeftTwips(const LabelLayout& l, int column, double zoom) {
    // Column 3 with a left margin of 0 and 70 mm labels without gaps starts at 140 mm, which is
    // 7938 twips at zoom 1.
    return kTwipsPerMm * (l.left + (column - 1) * (l.width + l.gapAcross)) * zoom;
}

double labelTopTwips(const LabelLayout& l, int row, double zoom) {
    return kTwipsPerMm * (l.top + (row - 1) * (l.height + l.gapDown)) * zoom;
}

} // namespace tovel::print
