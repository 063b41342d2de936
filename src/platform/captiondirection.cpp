#include "platform/captiondirection.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>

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
