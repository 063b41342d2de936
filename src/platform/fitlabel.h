// A label that shrinks its font, down to a floor, until its text fits its
// width, so a long derived text (a Hebrew date, a line of a date) shows whole
// in a narrow place.
#pragma once
#include <QLabel>

namespace tovel {

class FitLabel : public QLabel {
    Q_OBJECT
public:
    explicit FitLabel(QWidget* parent = nullptr);
    // The point size the text is drawn at for the current text and width.
    double fittedPointSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tovel
