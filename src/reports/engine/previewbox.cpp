#include "reports/engine/previewbox.h"

#include "reports/engine/paintertarget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

namespace tovel::reports {

PreviewBox::PreviewBox(ImageTarget* target, QWidget* parent) : QWidget(parent), target_(target) {
    setObjectName(QStringLiteral("הצג"));
    setToolTip(QStringLiteral("הזזת דוח באמצעות מקש שמאלי של העכבר"));
    setAutoFillBackground(false);
    refresh();
}

void PreviewBox::refresh() {
    resize(target_->image().size());
    update();
}

void PreviewBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(QPoint(0, 0), target_->image());
}

void PreviewBox::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        setCursor(Qt::SizeAllCursor);
        grab_ = e->position();
    }
}

void PreviewBox::mouseMoveEvent(QMouseEvent* e) {
    if (e->buttons() != Qt::LeftButton) return;
    // The position is in the widget's own coordinates, which move with it,
    // so the grasped point stays under the mouse.
    const QPointF d = e->position() - grab_;
    move(x() + int(d.x()), y() + int(d.y()));
}

void PreviewBox::scrollBy(int dx, int dy) {
    const QWidget* area = parentWidget();
    if (!area) return;
    // A page larger than the area moves until its edge meets the area's
    // edge; one that fits does not move. A page dragged further than that
    // moves back, never further out.
    auto bounded = [](int pos, int delta, int room) {
        int low = room < 0 ? room : pos, high = room < 0 ? 0 : pos;
        low = std::min(low, pos);
        high = std::max(high, pos);
        return std::clamp(pos + delta, low, high);
    };
    move(bounded(x(), dx, area->width() - width()), bounded(y(), dy, area->height() - height()));
}

void PreviewBox::wheel(QWheelEvent* e) {
    // A notch of the wheel moves the page three lines of the window's font;
    // a touchpad's pixels move it as far.
    QPoint step = e->pixelDelta();
    if (step.isNull()) step = e->angleDelta() * (3 * fontMetrics().height()) / 120;
    // Shift turns the wheel sideways, as in other windows.
    if (e->modifiers() & Qt::ShiftModifier) step = QPoint(step.y(), step.x());
    scrollBy(step.x(), step.y());
    e->accept();
}

void PreviewBox::wheelEvent(QWheelEvent* e) {
    wheel(e);
}

void PreviewBox::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton && onContextMenu)
        onContextMenu(e->globalPosition().toPoint());
}

} // namespace tovel::reports
