/*
 * Finds a font size by trial: from the design size down in quarter points, measuring the text each
 * time, until it fits or the floor is reached. For controls, the room comes from the style and the
 * result is set as the control's font, with the design size kept in a dynamic property so that
 * repeated fits do not shrink from an already shrunk size. FitLabel leaves its own font alone and
 * works out the size at each paint.
 */
#include "platform/fitlabel.h"

#include "platform/wrapbutton.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace tovel {

namespace {
// Shared by designFont and FitButton::refit, which must read the same property.
const char* const kDesignPoints = "tovelDesignPoints";

double widestLine(const QFontMetricsF& fm, const QString& text) {
    double w = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}
} // namespace

// With a design of 9 and a floor of 7 it tries 9, 8.75 and so on to 7.25; 7 is returned
// unmeasured, so a result at the floor may still be too wide.
double FitPointSize(const QFont& font, const QString& text, double room, double floor) {
    // A font set in pixels reports -1 points.
    const double design = font.pointSizeF() > 0 ? font.pointSizeF() : 8.0;
    QFont f = font;
    for (double size = design; size > floor; size -= 0.25) {
        f.setPointSizeF(size);
        if (std::ceil(widestLine(QFontMetricsF(f), text)) <= room) return size;
    }
    // A font already smaller than the floor keeps its size and is not enlarged.
    return std::min(floor, design);
}

double FitPointSize(const QFont& font, const QString& text, QSizeF room, bool wrap, double floor) {
    const double design = font.pointSizeF() > 0 ? font.pointSizeF() : 8.0;
    QFont f = font;
    auto fits = [&](double size) {
        f.setPointSizeF(size);
        const QFontMetricsF fm(f);
        int lines = 0;
        double widest = 0;
        for (const QString& para : text.split(QLatin1Char('\n'))) {
            if (!wrap) {
                widest = std::max(widest, fm.horizontalAdvance(para));
                ++lines;
                continue;
            }
            QTextLayout layout(para, f);
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(room.width());
                // Word wrap does not break inside a word, so a word wider than the room makes a
                // line wider than the room, and the size is rejected. The blank at a break is
                // trimmed and does not count.
                widest = std::max(
                    widest,
                    fm.horizontalAdvance(para.mid(line.textStart(), line.textLength()).trimmed()));
                ++lines;
            }
            layout.endLayout();
            if (para.isEmpty()) ++lines;
        }
        // Whole pixels, as the text is drawn.
        const QFontMetrics rows(f);
        // The first row takes the font's height, each further one the line spacing: three lines at
        // height 14 and spacing 15 need 14 + 30 = 44 pixels.
        const int block = rows.height() + (lines - 1) * rows.lineSpacing();
        return std::ceil(widest) <= room.width() && block <= room.height();
    };
    for (double size = design; size > floor; size -= 0.25)
        if (fits(size)) return size;
    return std::min(floor, design);
}

namespace {
// The control's design font: its font at the size it had when first fitted.
QFont designFont(QWidget* control) {
    // Only the size is remembered; family and weight come from the current font. Once recorded,
    // the size outlasts any later setFont on the control.
    QFont f = control->font();
    QVariant design = control->property(kDesignPoints);
    if (!design.isValid()) {
        design = f.pointSizeF() > 0 ? f.pointSizeF() : 8.0;
        control->setProperty(kDesignPoints, design);
    }
    f.setPointSizeF(design.toDouble());
    return f;
}

void setPoints(QWidget* control, QFont f, double points) {
    f.setPointSizeF(points);
    // Setting a font sends a change event and can start a new layout, so an equal font is not set
    // again.
    if (f != control->font()) control->setFont(f);
}
} // namespace

void FitFont(QWidget* control, const QString& text, double room, double floor) {
    const QFont f = designFont(control);
    setPoints(control, f, FitPointSize(f, text, room, floor));
}

void FitCaption(QAbstractButton* button) {
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    // Check boxes and option buttons need their own element, since the style takes the indicator's
    // width off their room.
    QStyle::SubElement room = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(button))
        room = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton*>(button))
        room = QStyle::SE_RadioButtonContents;
    const QRect area = button->style()->subElementRect(room, &opt, button);
    if (qobject_cast<WrapButton*>(button)) {
        // Its caption wraps: all its lines must fit the button's height too.
        const QFont f = designFont(button);
        setPoints(button, f, FitPointSize(f, button->text(), QSizeF(area.size()), true));
        return;
    }
    FitFont(button, button->text(), area.width());
}

void FitLineEdit(QLineEdit* edit) {
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.rect = edit->rect();
    // A box without a frame gives the style a width of 0, so nothing is taken off for one.
    opt.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    // An inside width of 100 with text margins of 2 on each side leaves 100 - 4 - 4 = 92 pixels
    // for the text.
    const QRect inside = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
    const QMargins m = edit->textMargins();
    // The line edit keeps two pixels clear on either side of its text.
    FitFont(edit, edit->text(), inside.width() - m.left() - m.right() - 4);
}

FitLabel::FitLabel(QWidget* parent) : QLabel(parent) {}

void FitLabel::setFloorPoints(double points) {
    floor_ = points;
    // A repaint is enough, because the size is worked out while painting.
    update();
}

double FitLabel::fittedPointSize() const {
    // Only a wrapping label is held to its height; a plain one is fitted by width alone.
    if (wordWrap()) return FitPointSize(font(), text(), contentsRect().size(), true, floor_);
    return FitPointSize(font(), text(), contentsRect().width(), floor_);
}

void FitLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QFont f = font();
    // The size goes to the painter, not the widget: setting the label's font here would ask for
    // another repaint and lose the size that fitting starts from.
    f.setPointSizeF(fittedPointSize());
    p.setFont(f);
    p.setPen(palette().color(QPalette::WindowText));
    // As a plain label does: the text's own direction orders it (a Hebrew
    // caption ends with its colon on the left) and places a relative
    // alignment.
    const Qt::LayoutDirection dir = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    // visualAlignment swaps left and right for right to left text, so a Hebrew caption aligned
    // left is drawn at the right edge.
    const int flags =
        static_cast<int>(QStyle::visualAlignment(dir, alignment())) |
        (dir == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight) |
        (wordWrap() ? Qt::TextWordWrap : 0);
    p.drawText(contentsRect(), flags, text());
}

FitButton::FitButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void FitButton::refit() {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QRect room = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
    // The blank is measured at the design size, not the shrunk one, so the room does not depend on
    // the last fit. Before the first fit there is no property, and the current font is the design.
    // A room of 80 with a blank of 3 leaves 74.
    QFont design = font();
    const QVariant points = property(kDesignPoints);
    if (points.isValid()) design.setPointSizeF(points.toDouble());
    const double blank = QFontMetricsF(design).horizontalAdvance(QLatin1Char(' '));
    FitFont(this, text(), room.width() - 2 * blank);
}

void FitButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    refit();
}

} // namespace tovel
