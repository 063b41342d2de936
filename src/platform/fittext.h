// Texts that keep showing whole where the window's design gives them less
// room than our fonts need: the font shrinks, in quarter points, down to a
// floor that stays legible, and never below it. A date, a number or a phone
// number is never cut where the floor still fits it.
//
// One measure (TextFits) and one shrinking rule (FitPointSize) serve every
// kind of control:
//   FitCaption, FitCaptions   captions of labels, buttons, check boxes and
//                             option buttons, fitted once or at each
//                             language switch
//   FitLineEdit,              the text of a box, once or at every change
//   KeepTextFitting
//   FitLabel                  a label that fits its text as it paints
//   FitButton                 a button that fits its caption at each resize
//   FitTextDelegate           grid cells
// A control's size at its first fitting is its design size: every later
// fitting starts from it, so a shorter text (another language) grows back.
#pragma once
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace tovel {

// A text that does not fit even at the floor is drawn condensed, its
// letters as tall as at the floor and narrower, down to kNarrowestStretch
// percent of their width: a date or a number in a narrow column stays whole
// and legible instead of shrinking out of reading. Beyond that it is cut.
//
// The smallest size a fitted text is drawn at: four fifths of the program's
// own 9-point text, rounded up to the quarter point the fitting steps in.
// Smaller, a text is no longer read at a glance beside the window's other
// texts, and the strokes that tell Hebrew letters apart (ד and ר, ה and ח)
// fade. A text that does not fit even at this size needs more room, a second
// line or a shorter caption; it is never drawn smaller.
//
// The size alone is not enough: a face whose letters stand low for their
// size, or a size the hinting draws a pixel row lower, draws letters too low
// to read at a size above it. The floor of a text is therefore the smallest
// size, from kLegiblePoints up, at which its letters are drawn at least four
// fifths as tall as the program's own text draws them (LegiblePoints).
inline constexpr double kLegiblePoints = 7.25;
inline constexpr int kNarrowestStretch = 75;

// The mean height in pixel rows that `font` draws the letters and digits of
// `text` at on the screen (each one's ink, from the first to the last row it
// darkens by a quarter or more, as dark text on a light control); 0 for a
// text without one.
double LetterHeight(const QFont& font, const QString& text);

// The smallest point size, from `floor` (raised to kLegiblePoints) up in
// quarter points, at which `font` draws the letters and digits of `text` at
// least four fifths as tall as the program's own text (the application's
// font) draws them; `floor` for a text without letters or a font sized in
// pixels, and for a face that never draws them that tall within a few points.
double LegiblePoints(const QFont& font, const QString& text, double floor = kLegiblePoints);

// The room a text is fitted to, in pixels.
struct TextRoom {
    double width = 0;
    // 0: the height does not count.
    double height = 0;
    // The lines break between words at the width, as a word-wrapping label
    // breaks them.
    bool wrap = false;
    // The height counts only the ink, the text's lines placed by the
    // vertical part of `alignment` as the painter places them (and blanks at
    // the ends of a line take no width); otherwise the lines' whole rows.
    bool inkOnly = false;
    Qt::Alignment alignment = Qt::AlignVCenter;
};

// The lines a text is drawn in: its paragraphs, each broken between words
// at `width` when `wrap` (a broken line keeps no blank at its ends).
QStringList TextLines(const QFont& font, const QString& text, double width, bool wrap);

// True when every line of `text` fits the room at `font`.
bool TextFits(const QFont& font, const QString& text, const TextRoom& room);

// The largest point size, from the font's own down to the text's legible
// floor (LegiblePoints from `floor`) in quarter points, at which the text
// fits the room (the floor when even that does not fit; the font's own size
// when that is below the floor). A font without a point size counts as 8
// points.
double FitPointSize(const QFont& font, const QString& text, const TextRoom& room,
                    double floor = kLegiblePoints);

// `font` at the size FitPointSize gives, condensed in steps of 5 percent
// (down to kNarrowestStretch) when the text does not fit at the floor; a font
// sized in pixels is left as it is.
QFont FittedFont(const QFont& font, const QString& text, const TextRoom& room,
                 double floor = kLegiblePoints);

// The text whole when it fits the room at `font`; else its longest start
// that fits with the mark (kDrawnCutMark) after its last letter, or the mark
// alone when no letter fits beside it. Measured as TextFits measures.
QString CutToFit(const QFont& font, const QString& text, const TextRoom& room);

// True when the caption of a label, check box, option button or push button
// fits the room its control leaves it, at the control's font.
bool CaptionFits(QWidget* control);

// Gives a check box, option button or push button (a plain one, or one that
// wraps its caption) the font at which its caption fits the room its style
// leaves it. Call again after its caption changes.
void FitCaption(QAbstractButton* button, double floor = kLegiblePoints);

// Fits each caption of the window's labels, buttons, check boxes and option
// buttons as FitCaption does; a caption that fits at its design size gets
// that size back.
void FitCaptions(QWidget* window, double floor = kLegiblePoints);

// Marks a window whose captions are fitted again each time its language
// layout is applied (at its load and at every switch of language).
void FitCaptionsWithLanguage(QWidget* window);
bool FitsCaptionsWithLanguage(const QWidget* window);

// The width in pixels a box leaves its text: its contents less its frame,
// its text margins and the two pixels it keeps at each end.
int LineEditTextRoom(QLineEdit* box);

// Gives a box the font at which its text fits the room inside its frame and
// text margins (a date, a number or a year is never to scroll out of
// sight). Call again after its text changes.
void FitLineEdit(QLineEdit* box, double floor = kLegiblePoints);

// Keeps the text of a box whole: FitLineEdit now and at every change of its
// text.
void KeepTextFitting(QLineEdit* box, double floor = kLegiblePoints);

// A label that draws its text at the size at which it fits the label's
// width (and height, when it wraps its text). A text on one line that does
// not fit even condensed at the floor is cut from its end, with the mark
// after what is left (its start stays readable, and the mark shows that it
// goes on).
class FitLabel : public QLabel {
    Q_OBJECT
public:
    explicit FitLabel(QWidget* parent = nullptr);
    // The text as it is drawn: the whole text, or its start and the mark.
    QString shownText() const;
    // The point size the text is drawn at for the current text and size.
    double fittedPointSize() const;
    // The font it is drawn in: that size, condensed where the floor does not
    // fit.
    QFont fittedFont() const;
    // The smallest size the text shrinks to (kLegiblePoints unless set
    // higher).
    double floorPoints() const { return floor_; }
    void setFloorPoints(double points);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double floor_ = kLegiblePoints;
};

// A push button whose caption keeps a blank's width clear on either side:
// a caption wider than that shrinks its font (from the button's own size,
// down to the legible floor) each time the button is resized.
class FitButton : public QPushButton {
    Q_OBJECT
public:
    explicit FitButton(const QString& text, QWidget* parent = nullptr);
    // Fits the caption to the button's current width (after its text changes).
    void refit();

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// Draws each cell's text at the size at which it fits its column (down to
// the floor): for the grid columns of dates, numbers and phones.
class FitTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit FitTextDelegate(QObject* parent = nullptr, double floor = kLegiblePoints);
    // The font a cell's text is drawn at in a cell whose text room is
    // `width` pixels wide.
    QFont cellFont(const QFont& font, const QString& text, int width) const;
    // The cell's text, font and place as the cell is drawn.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    double floor_;
};

} // namespace tovel
