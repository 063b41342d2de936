#include "platform/captiondirection.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionButton>

namespace tovel {

namespace {

// The program's style, except that a caption whose first letter of a fixed
// direction is Hebrew is laid out right to left. The caption's alignment is
// fixed first as the painter would have placed it, so it stays where it
// stood.
class CaptionDirectionStyle : public QProxyStyle {
public:
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal,
                      bool enabled, const QString& text,
                      QPalette::ColorRole textRole) const override {
        if (!(flags & (Qt::TextForceLeftToRight | Qt::TextForceRightToLeft)) &&
            text.isRightToLeft()) {
            const Qt::Alignment placed = QStyle::visualAlignment(
                painter->layoutDirection(), Qt::Alignment(flags & Qt::AlignHorizontal_Mask));
            flags =
                (flags & ~int(Qt::AlignHorizontal_Mask)) | int(placed) | Qt::TextForceRightToLeft;
        }
        QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
    }

    // A push button with a picture and a caption, right to left: the pair
    // centred, the picture at its right and the caption beside it. (The
    // base style aligns that caption to the right without fixing the side,
    // and a right-to-left painter then puts it against the button's left
    // edge.)
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_PushButtonLabel)
            if (auto* b = qstyleoption_cast<const QStyleOptionButton*>(option);
                b && b->direction == Qt::RightToLeft && !b->icon.isNull() && !b->text.isEmpty()) {
                drawPictureAndCaption(*b, painter, widget);
                return;
            }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawPictureAndCaption(const QStyleOptionButton& b, QPainter* painter,
                               const QWidget* widget) const {
        int flags = Qt::AlignVCenter | Qt::TextShowMnemonic;
        if (!styleHint(SH_UnderlineShortcut, &b, widget, nullptr)) flags |= Qt::TextHideMnemonic;
        QIcon::Mode mode = b.state & State_Enabled ? QIcon::Normal : QIcon::Disabled;
        if (mode == QIcon::Normal && (b.state & State_HasFocus)) mode = QIcon::Active;
        const QIcon::State state = b.state & State_On ? QIcon::On : QIcon::Off;
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QPixmap pixmap = b.icon.pixmap(b.iconSize, ratio, mode, state);
        const int pictureWidth = int(pixmap.width() / pixmap.devicePixelRatio());
        const int pictureHeight = int(pixmap.height() / pixmap.devicePixelRatio());
        // As the button measures itself: four pixels between the two.
        constexpr int kSpacing = 4;
        const int captionWidth = b.fontMetrics.boundingRect(b.rect, flags, b.text).width();
        const QRect& r = b.rect;
        const int left = r.x() + (r.width() - (captionWidth + kSpacing + pictureWidth)) / 2;
        const QRect caption(left, r.y(), captionWidth, r.height());
        const QRect picture(left + captionWidth + kSpacing,
                            r.y() + (r.height() - pictureHeight) / 2, pictureWidth, pictureHeight);
        painter->drawPixmap(picture, pixmap);
        drawItemText(painter, caption, flags | Qt::AlignRight | Qt::AlignAbsolute, b.palette,
                     b.state & State_Enabled, b.text, QPalette::ButtonText);
    }

    // The buttons of the question and input boxes carry their words alone, as
    // the program's boxes always did: with the style's pictures beside them, a
    // right-to-left box pushed the words against the button's left edge.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

} // namespace

void UseCaptionDirectionStyle() {
    if (dynamic_cast<CaptionDirectionStyle*>(QApplication::style())) return;
    QApplication::setStyle(new CaptionDirectionStyle);
}

int CaptionDirectionFlags(const QString& text) {
    return text.isRightToLeft() ? int(Qt::TextForceRightToLeft) : 0;
}

} // namespace tovel
