#include "platform/captiondirection.h"

#include "platform/fittext.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>

namespace tovel {

namespace {

// The program's style, except that a caption whose first letter of a fixed
// direction is Hebrew is laid out right to left. The style's captions are
// drawn in the painter's direction, left to right whatever the control's
// direction, so "ומשפ'" would end in its mark on the right even in a Hebrew
// window. The caption's alignment is fixed first as the painter would have
// placed it, so the caption stays where it stood.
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
};

QStyle* captionStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new CaptionDirectionStyle;
        style->setParent(qApp);
    }
    return style;
}

// Controls whose caption the style draws (a button that paints its own
// caption, as a wrapping or picture button, takes its direction there).
bool styleDrawsCaption(const QWidget* w) {
    if (auto* b = qobject_cast<const QPushButton*>(w))
        return b->metaObject() == &QPushButton::staticMetaObject ||
               qobject_cast<const FitButton*>(b);
    return qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w) ||
           qobject_cast<const QGroupBox*>(w);
}

} // namespace

int CaptionDirectionFlags(const QString& text) {
    return text.isRightToLeft() ? int(Qt::TextForceRightToLeft) : 0;
}

void ReadCaptionsInTheirOwnDirection(QWidget* window) {
    if (!window) return;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow() || !styleDrawsCaption(w)) continue;
        // A control given a style or a style sheet of its own keeps it.
        if (w->testAttribute(Qt::WA_SetStyle) || !w->styleSheet().isEmpty()) continue;
        // Every one of them, also those in English now: a caption may turn
        // Hebrew later (the other language, a name from the data).
        w->setStyle(captionStyle());
    }
}

} // namespace tovel
