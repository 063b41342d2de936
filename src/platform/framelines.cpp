#include "platform/framelines.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QPainter>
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

// The lowest row of the line the style draws along the frame's top: the
// frame's border drawn alone, its most opaque pixels down the middle. With a
// small title font the style draws that line on the contents' first row.
int topLineRow(const QGroupBox* frame) {
    QStyleOptionGroupBox opt;
    (frame->*&GroupBoxOption::initStyleOption)(&opt);
    QImage border(frame->size(), QImage::Format_ARGB32_Premultiplied);
    border.fill(Qt::transparent);
    {
        QPainter p(&border);
        QStyleOptionFrame f;
        f.QStyleOption::operator=(opt);
        f.features = opt.features;
        f.lineWidth = opt.lineWidth;
        f.midLineWidth = opt.midLineWidth;
        f.rect = frame->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxFrame,
                                                frame);
        frame->style()->drawPrimitive(QStyle::PE_FrameGroupBox, &f, &p, frame);
    }
    const int x = border.width() / 2, half = border.height() / 2;
    int opaque = 0;
    for (int y = 0; y < half; ++y)
        opaque = std::max(opaque, qAlpha(border.pixel(x, y)));
    int last = -1;
    for (int y = 0; y < half; ++y) {
        const bool line = opaque > 0 && qAlpha(border.pixel(x, y)) * 2 >= opaque;
        if (line)
            last = y;
        else if (last >= 0)
            break;
    }
    return last;
}

} // namespace

QRect FrameClearArea(const QGroupBox* frame) {
    QRect clear = contentsOf(frame).adjusted(0, 1, 0, 0);
    clear.setTop(std::max(clear.top(), topLineRow(frame) + 2));
    return clear;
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
