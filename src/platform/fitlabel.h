// Texts that shrink their font, down to a floor, until they fit their room,
// so a long derived text (a Hebrew date, a line of a date) or a caption that
// our fonts draw wider than the window's design allowed shows whole in a
// narrow place.
#pragma once
#include <QLabel>
#include <QPushButton>

class QAbstractButton;
class QFont;
class QLineEdit;
class QString;

namespace tovel {

// The smallest size a caption or a value is shrunk to: below it Hebrew text
// on the screen is no longer read at a glance.
inline constexpr double kLegiblePoints = 7.0;

// The largest point size, from the font's own down to `floor` in quarter
// points, at which every line of `text` is at most `room` pixels wide (the
// floor when even that is too wide). A font without a point size counts as
// 8 points.
double FitPointSize(const QFont& font, const QString& text, double room,
                    double floor = kLegiblePoints);

// The same for a text in a box `room` high as well as wide; with `wrap` its
// lines break between words, as a word-wrapping label breaks them, and all of
// them must fit the box's height.
double FitPointSize(const QFont& font, const QString& text, QSizeF room, bool wrap,
                    double floor = kLegiblePoints);

// Gives the control its font shrunk, as FitPointSize does, for `text` in
// `room` pixels. The size the control had at its first call is its design
// size and is where every later call starts, so a shorter text (another
// language) grows back to it.
void FitFont(QWidget* control, const QString& text, double room, double floor = kLegiblePoints);

// Gives a check box, option button or push button its font shrunk, as
// FitFont does, so that its caption fits the room its style leaves it beside
// the box or within the button. Call again after its caption changes.
void FitCaption(QAbstractButton* button);

// Gives a line edit its font shrunk, as FitFont does, so that its text fits
// the room inside its frame and text margins (a date, a number or a year is
// never to scroll out of sight). Call again after its text changes.
void FitLineEdit(QLineEdit* edit);

class FitLabel : public QLabel {
    Q_OBJECT
public:
    explicit FitLabel(QWidget* parent = nullptr);
    // The point size the text is drawn at for the current text and width
    // (and height, for a label that wraps its text).
    double fittedPointSize() const;
    // The smallest size the text shrinks to (6 points unless set).
    double floorPoints() const { return floor_; }
    void setFloorPoints(double points);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double floor_ = 6.0;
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

} // namespace tovel
