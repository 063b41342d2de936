/*
 * Gives a single scroll bar its own style, which paints the trough and thumb from the bar's
 * palette and hands the arrows to the base style. Painting goes from the bottom up: trough,
 * arrows, then thumb. The rectangles come from the style's own geometry, so what is painted
 * matches where presses land.
 */
#include "seating/floorbars.h"

#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>

namespace tovel::seating {

namespace {

// Blends channel by channel: 0 gives a, 1 gives b, and 0.6 lies three fifths of the way to b.
// Alpha is dropped, so the result is opaque.
QColor mix(const QColor& a, const QColor& b, double towardsB) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * towardsB),
                            float(a.greenF() + (b.greenF() - a.greenF()) * towardsB),
                            float(a.blueF() + (b.blueF() - a.blueF()) * towardsB));
}

class FloorBarStyle : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        // Other controls, or an option of another type, go to the base style unchanged.
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QPalette& pal = bar->palette;
        const bool enabled = bar->state & State_Enabled;
        // The trough: flat, lighter than the window, with a line along the
        // side that meets the floor.
        const QRect groove = subControlRect(CC_ScrollBar, bar, SC_ScrollBarGroove, widget);
        painter->fillRect(groove,
                          mix(pal.color(QPalette::Window), pal.color(QPalette::Light), 0.6));
        painter->setPen(pal.color(QPalette::Mid));
        if (bar->orientation == Qt::Horizontal)
            painter->drawLine(groove.topLeft(), groove.topRight());
        else if (bar->direction == Qt::RightToLeft)
            painter->drawLine(groove.topRight(), groove.bottomRight());
        else
            painter->drawLine(groove.topLeft(), groove.bottomLeft());

        // The arrows as the style draws them.
        QStyleOptionSlider arrows(*bar);
        // Only the arrow bits stay set. With the groove or slider bits left in, the base style
        // would paint its own over the trough drawn above.
        arrows.subControls &= SC_ScrollBarAddLine | SC_ScrollBarSubLine;
        QProxyStyle::drawComplexControl(control, &arrows, painter, widget);

        // The thumb: a grey button with a dark edge, darker while it is
        // pointed at or held.
        const QRect thumb = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
        // With an empty range there is nothing to scroll, so the trough stays bare, as it does on
        // a disabled bar.
        if (!(bar->subControls & SC_ScrollBarSlider) || !enabled || bar->maximum <= bar->minimum ||
            !thumb.isValid())
            return;
        const bool active = bar->activeSubControls & SC_ScrollBarSlider;
        const QColor button = pal.color(QPalette::Button);
        const QColor dark = pal.color(QPalette::Dark);
        // One pixel is left free on each side for the dark edge drawn last.
        const QRect face = thumb.adjusted(1, 1, -1, -1);
        painter->fillRect(face, mix(button, dark, active ? 0.65 : 0.45));
        painter->setPen(mix(button, pal.color(QPalette::Light), 0.5));
        painter->drawLine(face.topLeft(), face.topRight());
        painter->drawLine(face.topLeft(), face.bottomLeft());
        painter->setPen(mix(dark, pal.color(QPalette::Shadow), 0.5));
        // An outline one pixel wide covers one pixel more than the rectangle's width and height,
        // hence the -1.
        painter->drawRect(thumb.adjusted(0, 0, -1, -1));
    }
};

} // namespace

void UseFloorBarLook(QScrollBar* bar) {
    if (!bar) return;
    // Owned by the bar: the style serves this bar alone.
    auto* style = new FloorBarStyle;
    // setStyle does not take ownership, so the parent is what deletes the style together with the
    // bar.
    style->setParent(bar);
    bar->setStyle(style);
}

} // namespace tovel::seating
