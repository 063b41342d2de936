// The preview page widget `הצג` of the report window: shows the preview
// image, moves with the mouse (left button) and the wheel, and opens the
// pop-up menu on the right button.
#pragma once
#include <QPointF>
#include <QWidget>
#include <functional>

namespace tovel::reports {

class ImageTarget;

class PreviewBox : public QWidget {
public:
    PreviewBox(ImageTarget* target, QWidget* parent);
    // Resizes the widget to the image and repaints.
    void refresh();
    // Called with the global position when the right button is released.
    std::function<void(const QPoint&)> onContextMenu;
    // Moves the page within the area that holds it by (dx, dy) pixels, the
    // way a scroll bar would: never further past the area's edges than it
    // already was, so that a page that fits stays where it is in that
    // direction.
    void scrollBy(int dx, int dy);
    // Scrolls for a turn of the mouse wheel (over the page or the area).
    void wheel(QWheelEvent* e);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    ImageTarget* target_;
    QPointF grab_;
};

} // namespace tovel::reports
