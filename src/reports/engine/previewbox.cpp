#include "reports/engine/previewbox.h"

#include "reports/engine/paintertarget.h"

#include <QMouseEvent>
#include <QPainter>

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

void PreviewBox::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton && onContextMenu)
        onContextMenu(e->globalPosition().toPoint());
}

} // namespace tovel::reports
