// The drawing target of every report: the preview page, the printer (or a PDF
// file) and, in tests, a recording target. Report procedures draw in the
// target's own units, twips, with the printer model they are written in: a
// current position, a current font and colours, Print, Line, boxes and
// pictures, text measures and the scale size of the page.
//
// Placement rule: on a right-to-left target a printed text placed at x has
// its right end x units from the target's right edge and runs leftwards; on
// a left-to-right target x is its left end. Lines, boxes and pictures always
// take x from the left edge. y is always the top of the text.
#pragma once
#include "platform/vbcolor.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>

namespace tovel::reports {

// Colours are classic colour values: red + 256 * green + 65536 * blue.
constexpr long kBlack = 0;
constexpr long kWhite = 16777215;
constexpr long kNavy = 0x800000; // red 0, green 0, blue 128

// Fill styles and line styles of the printer model.
constexpr int kFillSolid = 0;
constexpr int kFillTransparent = 1;
enum DrawStyleKind { kSolid = 0, kDash = 1, kDot = 2, kDashDot = 3, kDashDotDot = 4 };

// The text as a right-to-left line draws it: every number, amount, date,
// time, reference or phone number in it (a word without Hebrew letters that
// holds a digit, or a run of words in Latin letters) is one left-to-right
// run, so that "-227", "(53)", "01/01/2024", "050-200000" and "X*" read as
// written inside the Hebrew line. Sentence marks after such a word and
// brackets that open or close around it stay with the Hebrew line. Words in
// Hebrew are left as they are. The painter targets draw every right-to-left
// text through this; the marks it adds have no width.
QString LeftToRightRuns(const QString& text);

// True for a text whose first letter of a fixed direction is Hebrew: such a
// text reads from the right on a left-to-right page too, so the painter
// targets draw it as a right-to-left line there (its closing colon, dots and
// blanks stay at its own end).
bool ReadsRightToLeft(const QString& text);

// True for a text of marks alone, without any letter or digit (the page
// marks "<<<<<" and ">>>>>"): it has no reading direction, so the painter
// targets draw it as written on a right-to-left page too, with its angle
// brackets and other paired marks unmirrored.
bool MarksAlone(const QString& text);

// One output item, as the recording target keeps it and the painter targets
// draw it.
struct DrawItem {
    enum Kind { Text, Line, Box, Picture, Clear, NewPage, Circle };
    Kind kind = Text;
    QString text;
    double x = 0, y = 0;   // text: the given position; line/box/picture: first corner
    double x2 = 0, y2 = 0; // line/box: second corner
    double radius = 0;     // circle: its radius around (x, y)
    double left = 0;       // text: the left end on the page after the placement rule
    double width = 0;      // text: its measured width; picture: drawn width
    double height = 0;     // text: its measured height; picture: drawn height
    QString fontName;
    double fontSize = 0;
    bool bold = false, italic = false, underline = false;
    long color = 0;
    bool filled = false; // box: filled solid with the line colour
    long fillColor = 0;
    int fillStyle = kFillTransparent;
    int drawWidth = 1;
    int drawStyle = kSolid;
    bool rightToLeft = false;
    QImage picture;
};

class DrawTarget {
public:
    virtual ~DrawTarget();

    // Current position.
    double CurrentX() const { return currentX_; }
    void setCurrentX(double v) { currentX_ = v; }
    double CurrentY() const { return currentY_; }
    void setCurrentY(double v) { currentY_ = v; }

    // Current font.
    QString FontName() const { return fontName_; }
    void setFontName(const QString& v) { fontName_ = v; }
    double FontSize() const { return fontSize_; }
    void setFontSize(double v) { fontSize_ = v > 0 ? v : 0.01; }
    bool FontBold() const { return bold_; }
    void setFontBold(bool v) { bold_ = v; }
    bool FontItalic() const { return italic_; }
    void setFontItalic(bool v) { italic_ = v; }
    bool FontUnderline() const { return underline_; }
    void setFontUnderline(bool v) { underline_ = v; }

    // Colours and pens. DrawWidth counts screen pixels of 15 twips on every
    // device, so a rule is as thick on paper as on the preview at 100 %.
    long ForeColor() const { return foreColor_; }
    void setForeColor(long v) { foreColor_ = v; }
    long FillColor() const { return fillColor_; }
    void setFillColor(long v) { fillColor_ = v; }
    int FillStyle() const { return fillStyle_; }
    void setFillStyle(int v) { fillStyle_ = v; }
    int DrawWidth() const { return drawWidth_; }
    void setDrawWidth(int v) { drawWidth_ = v < 1 ? 1 : v; }
    int DrawStyle() const { return drawStyle_; }
    void setDrawStyle(int v) { drawStyle_ = v; }

    bool RightToLeft() const { return rightToLeft_; }
    void setRightToLeft(bool v) { rightToLeft_ = v; }

    // The drawing area in twips (the printable page; the preview's scale).
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;
    // The full paper size in twips (the printable size where there is no paper).
    virtual double Width() const { return ScaleWidth(); }
    virtual double Height() const { return ScaleHeight(); }

    // True for the printer (or a PDF file); the preview and the recording
    // target answer false unless told otherwise.
    virtual bool isPrinter() const { return false; }

    // Sizes the drawing area (the preview's width, height and scale). False
    // when the surface cannot be made at that size.
    virtual bool setScaleSize(double width, double height);

    // Prints text at the current position. With endLine the position moves
    // to the start of the next line (x 0, y + the text height); without it,
    // x moves past the text so that the next Print continues it.
    void Print(const QString& text = QString(), bool endLine = true);
    // A straight line; colour -1 is the current ForeColor. The current
    // position moves to the end point.
    void Line(double x1, double y1, double x2, double y2, long color = -1);
    // A box between two corners: outlined (and filled with FillColor while
    // FillStyle is solid) or, with filled, filled solid with the line colour.
    void Box(double x1, double y1, double x2, double y2, long color = -1, bool filled = false);
    // A circle (outline only) of the radius around (x, y); colour -1 is the
    // current ForeColor.
    void Circle(double x, double y, double radius, long color = -1);
    // A picture at (x, y), at its own size or stretched to width and height.
    void PaintPicture(const QImage& picture, double x, double y, double width = -1,
                      double height = -1);
    // Clears the page and moves the position to (0, 0).
    void Cls();

    // Measures of a text in the current font, in twips.
    double TextWidth(const QString& text);
    double TextHeight(const QString& text = QString());

    // The current font as a Qt font (hinting off, so that every device
    // measures alike).
    QFont currentFont() const;

protected:
    virtual void emitItem(const DrawItem& item) = 0;
    // Width and height of a text in a font, in twips, on this device.
    virtual QSizeF measure(const QFont& font, const QString& text) = 0;

    // Forgets the measures kept so far: for a target whose measure() of a
    // font and text has come to answer otherwise.
    void forgetMeasures() { measured_.clear(); }

private:
    DrawItem stateItem(DrawItem::Kind kind) const;
    // measure(), also for fonts too large for the font engine. A report
    // measures the same texts in the same few fonts again and again (a
    // member's name on each of his lines, a cell before and as it prints):
    // each font's measures are kept, so that a text is laid out once.
    QSizeF measureText(const QFont& font, const QString& text);
    struct FontMeasures {
        QFont font;
        QHash<QString, QSizeF> sizes;
    };
    std::vector<FontMeasures> measured_;

    double currentX_ = 0, currentY_ = 0;
    QString fontName_ = QStringLiteral("David");
    double fontSize_ = 10;
    bool bold_ = false, italic_ = false, underline_ = false;
    long foreColor_ = kBlack;
    long fillColor_ = kBlack;
    int fillStyle_ = kFillTransparent;
    int drawWidth_ = 1;
    int drawStyle_ = kSolid;
    bool rightToLeft_ = false;
};

} // namespace tovel::reports
