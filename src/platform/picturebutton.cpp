/*
 * Paints a push button by hand: the style draws only the bevel, then the icon and the wrapped
 * caption go into rectangles worked out from the button's current size.
 */
#include "platform/picturebutton.h"

#include "platform/captiondirection.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace tovel {

namespace {
QRect area(const QWidget* w) {
    return w->rect().adjusted(3, 4, -3, -3);
}
// Half the inner height, at most 32: a button 80 high has 73 inside and gets 32, one 50 high has
// 43 and gets 21.
int side(const QWidget* w) {
    return qMin(32, area(w).height() / 2);
}
} // namespace

PictureButton::PictureButton(const QIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(icon, text, parent) {}

QRect PictureButton::pictureRect() const {
    const QRect a = area(this);
    return QRect(a.center().x() - side(this) / 2, a.top(), side(this), side(this));
}

QRect PictureButton::captionRect() const {
    return area(this).adjusted(0, side(this) + 2, 0, 0);
}

void PictureButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    p.drawControl(QStyle::CE_PushButtonBevel, opt);
    icon().paint(&p, pictureRect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(captionRect(), kCaptionFlags | CaptionDirectionFlags(text()), text());
}

} // namespace tovel
