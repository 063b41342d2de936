#include "platform/fitlabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace tovel {

namespace {
constexpr double kFloorPoints = 6.0;
}

FitLabel::FitLabel(QWidget* parent) : QLabel(parent) {}

double FitLabel::fittedPointSize() const {
    QFont f = font();
    double size = f.pointSizeF() > 0 ? f.pointSizeF() : 8.0;
    const double room = contentsRect().width();
    while (size > kFloorPoints) {
        f.setPointSizeF(size);
        if (QFontMetricsF(f).horizontalAdvance(text()) <= room) break;
        size -= 0.5;
    }
    return std::max(size, kFloorPoints);
}

void FitLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QFont f = font();
    f.setPointSizeF(fittedPointSize());
    p.setFont(f);
    p.setPen(palette().color(QPalette::WindowText));
    // As a plain label does: the text's own direction orders it (a Hebrew
    // caption ends with its colon on the left) and places a relative
    // alignment.
    const Qt::LayoutDirection dir = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int flags =
        static_cast<int>(QStyle::visualAlignment(dir, alignment())) |
        (dir == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
    p.drawText(contentsRect(), flags, text());
}

} // namespace tovel
