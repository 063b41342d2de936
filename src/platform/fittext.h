// Texts that keep showing whole where the window's design gives them less
// room than our fonts need: the font shrinks, in quarter points, down to a
// floor that stays legible. A date, a number or a phone number is never cut.
#pragma once
#include <QFont>
#include <QStyledItemDelegate>

class QLineEdit;
class QWidget;

namespace tovel {

// The smallest size a fitted text is drawn at.
constexpr double kLegibleFloorPoints = 7.0;

// The font at which `text` is at most `width` pixels wide: `font` itself
// when it fits, else smaller, but never below `floor`.
QFont FittedFont(const QFont& font, const QString& text, double width,
                 double floor = kLegibleFloorPoints);

// Gives each caption of the window's labels, buttons, check boxes and option
// buttons that does not fit its control the font at which it does (down to
// the floor); a caption that fits at its designed size gets that size back.
void FitCaptions(QWidget* window, double floor = kLegibleFloorPoints);

// Marks a window whose captions are fitted again each time its language
// layout is applied (at its load and at every switch of language).
void FitCaptionsWithLanguage(QWidget* window);
bool FitsCaptionsWithLanguage(const QWidget* window);

// Keeps the text of a box whole: at every change of its text the box takes
// the font at which the text fits it (down to the floor).
void KeepTextFitting(QLineEdit* box, double floor = kLegibleFloorPoints);

// Draws each cell's text at the size at which it fits its column (down to
// the floor): for the grid columns of dates, numbers and phones.
class FitTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit FitTextDelegate(QObject* parent = nullptr, double floor = kLegibleFloorPoints);
    // The font a cell's text is drawn at in a cell whose text room is
    // `width` pixels wide.
    QFont cellFont(const QFont& font, const QString& text, int width) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    double floor_;
};

} // namespace tovel
