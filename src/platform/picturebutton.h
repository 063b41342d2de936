// A picture button: its picture above the caption, which wraps onto a
// second line when the button is too narrow for it.
#pragma once
#include <QPushButton>

namespace tovel {

class PictureButton : public QPushButton {
    Q_OBJECT
public:
    PictureButton(const QIcon& icon, const QString& text, QWidget* parent = nullptr);
    // Where the picture and the caption are drawn.
    QRect pictureRect() const;
    QRect captionRect() const;
    // The flags the caption is drawn with in its rectangle.
    static constexpr int kCaptionFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tovel
