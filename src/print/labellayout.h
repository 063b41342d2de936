// The label sheet's geometry as plain numbers: the layout record of the
// settings row, the automatic layout that fits the labels to a page, the
// floors and clamps of each box, the fit tests, the line capacity of one
// label and the label grid on the page. Lengths are millimetres unless a
// name says twips; 56.7 twips make a millimetre.
#pragma once
#include <QString>
#include <optional>

namespace tovel::print {

constexpr double kTwipsPerMm = 56.7;

// The ten measures of the sheet, in the order of the layout window's boxes.
struct LabelLayout {
    double down = 8;      // תויות_לגובה: labels down the sheet
    double across = 3;    // תויות_לרוחב: labels across
    double height = 35;   // גובה_תווית
    double width = 70;    // רוחב_תווית
    double gapDown = 0;   // רווח_על: between two labels one above the other
    double gapAcross = 0; // רווח_צד: between two labels side by side
    double top = 7;       // שוליים_עליון
    double bottom = 10;   // שוליים_תחתון
    double left = 0;      // שוליים_שמאל
    double right = 0;     // שוליים_ימין

    double value(int box) const;
    void setValue(int box, double v);
};

// The ten boxes by index (the index of the up-down button beside each).
enum LayoutBox {
    kDown = 0,
    kAcross,
    kHeight,
    kWidth,
    kGapDown,
    kGapAcross,
    kTop,
    kBottom,
    kLeft,
    kRight,
    kLayoutBoxes
};

// The settings field of each box.
QString layoutField(int box);

// The printer's edge reserves: 10 mm at the bottom in portrait (orientation
// code 1), 10 mm at the right in any other orientation.
struct EdgeReserves {
    double v = 10;
    double h = 0;
};
EdgeReserves edgeReserves(int orientation);

// A page measure in whole millimetres from twips: Int(twips / 56.7) + 1.
int pageMm(double twips);

// The number a box's text stands for: its leading decimal number (digits
// with an optional "." fraction, read up to the first other character; blanks
// before it are skipped); an empty or non-numeric text gives 0.
double boxNumber(const QString& text);
// A number as a box shows it: plain decimal, "." as the point, no blank.
QString boxText(double value);
// The number a typed text is when the whole text is one (blanks around it, a
// minus sign, digits with an optional "." fraction); nothing otherwise.
std::optional<double> typedNumber(const QString& text);

// The values a box takes when typed without its Enter action: the counts
// from 1 to the page measure, the label sizes from 1 and the gaps from 0 up
// to the page measure, the margins between the edge reserve and the page
// measure as their clamps keep them.
struct BoxRange {
    double low = 0;
    double high = 0;
    bool contains(double v) const { return v >= low && v <= high; }
};
BoxRange boxRange(int box, double pageHeightMm, double pageWidthMm, int orientation);

// Fits the labels to the page from the two counts: the counts are kept
// between 1 and the page measure, the label height is cut down to a tenth of
// a millimetre, the width to whole millimetres, both gaps become 0, and what
// is left over is split between the margins (bottom and right at least the
// edge reserve).
void AutoLayout(LabelLayout& layout, double pageHeightMm, double pageWidthMm, int orientation);

// The floor and clamps of one millimetre box (kHeight … kRight) applied to
// a value. Counts have none (the automatic layout bounds them).
double BoxFloorAndClamp(int box, double value, double pageHeightMm, double pageWidthMm,
                        int orientation);

// The fit tests; the sheet fits when the sum is not greater than the page.
bool FitsVertically(const LabelLayout& layout, double pageHeightMm);
bool FitsHorizontally(const LabelLayout& layout, double pageWidthMm);
// The test of a box's direction: vertical for the height, the gap down and
// the top and bottom margins; horizontal for the others.
bool BoxIsVertical(int box);

// The text lines that fit in one label: the label height less 4 mm above and
// below, in lines of textHeightTwips; negative for a label under 8 mm.
int LineCapacity(double labelHeightMm, double textHeightTwips);

// Whole counts of a sheet as the label report uses them: at least 1 each.
int wholeCount(double count);

// The rows and columns of the sheet that lie whole on a page of that size:
// the whole counts, less those that would pass the paper's edge, at least 1
// each. A sheet that overflows the page thus carries its last labels over
// to the next page instead of printing them off the paper.
int rowsOnPage(const LabelLayout& layout, double pageHeightMm);
int columnsOnPage(const LabelLayout& layout, double pageWidthMm);

// The paper's edge a printer cannot print on: no ink of a label sheet lies
// closer to the paper's edge than this.
constexpr double kPrinterEdgeMm = 4;

// The top-left corner of label (row, column), both from 1, in twips at zoom
// z: the margin plus the earlier labels' sizes and gaps.
double labelLeftTwips(const LabelLayout& layout, int column, double zoom = 1);
double labelTopTwips(const LabelLayout& layout, int row, double zoom = 1);

} // namespace tovel::print
