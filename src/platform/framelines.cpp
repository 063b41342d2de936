#include "platform/framelines.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace tovel {

namespace {

// Reaches a group box's own style option.
struct GroupBoxOption : QGroupBox {
    using QGroupBox::initStyleOption;
};

// The style's contents rectangle of the frame: inside its lines, its top on
// the pixel next to the line under the title.
QRect contentsOf(const QGroupBox* frame) {
    QStyleOptionGroupBox opt;
    (frame->*&GroupBoxOption::initStyleOption)(&opt);
    return frame->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxContents,
                                          frame);
}

// The height of the mark a check box or option button ticks; 0 for any
// other control.
int markHeight(const QWidget* w) {
    if (qobject_cast<const QRadioButton*>(w))
        return w->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, w);
    if (qobject_cast<const QCheckBox*>(w))
        return w->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, w);
    return 0;
}

} // namespace

QRect FrameClearArea(const QGroupBox* frame) {
    return contentsOf(frame).adjusted(0, 1, 0, 0);
}

int KeepInsideFrameLines(QGroupBox* frame) {
    const QList<QWidget*> kids = frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (kids.isEmpty()) return frame->geometry().bottom();
    const QRect clear = FrameClearArea(frame);
    const int bottomMargin = frame->height() - 1 - clear.bottom();
    const int sideMargin = std::max(clear.left(), frame->width() - 1 - clear.right());

    // Rows that grow: keyed by their designed top, so that boxes side by
    // side in one row push what is below them once.
    struct Growth {
        int bottom; // designed, exclusive
        int grown;
    };
    QHash<int, Growth> rows;
    for (const QWidget* k : kids) {
        const int grown = markHeight(k) - k->height();
        if (grown <= 0) continue;
        Growth& g = rows[k->y()];
        g.bottom = std::max(g.bottom, k->y() + k->height());
        g.grown = std::max(g.grown, grown);
    }
    QList<QRect> placed;
    for (const QWidget* k : kids) {
        QRect r = k->geometry();
        int down = 0;
        for (const Growth& g : rows)
            if (r.top() >= g.bottom) down += g.grown;
        r.translate(0, down);
        r.setHeight(std::max(r.height(), markHeight(k)));
        placed << r;
    }

    int top = frame->height(), bottom = 0;
    for (const QRect& r : placed)
        top = std::min(top, r.top());
    const int shift = std::max(0, clear.top() - top);
    for (int i = 0; i < kids.size(); ++i) {
        QRect r = placed[i].translated(0, shift);
        r.setLeft(std::max(r.left(), sideMargin));
        r.setRight(std::min(r.right(), frame->width() - 1 - sideMargin));
        kids[i]->setGeometry(r);
        bottom = std::max(bottom, r.bottom());
    }
    frame->resize(frame->width(), std::max(frame->height(), bottom + 1 + bottomMargin));
    return frame->geometry().bottom();
}

} // namespace tovel
