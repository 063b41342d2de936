// A push button whose caption wraps onto several lines, as the classic
// command buttons did, so a long caption on a narrow button stays readable.
// text() stays the caption as set.
#pragma once
#include <QPushButton>

namespace tovel {

class WrapButton : public QPushButton {
    Q_OBJECT
public:
    explicit WrapButton(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tovel
