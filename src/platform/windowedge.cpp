#include "platform/windowedge.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QVariant>
#include <QWidget>

namespace tovel {

namespace {

// Lets the window paint itself first, then draws the edge over its margin.
class EdgePainter : public QObject {
public:
    explicit EdgePainter(QWidget* window) : QObject(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || painting_) return false;
        auto* window = static_cast<QWidget*>(watched);
        painting_ = true;
        window->removeEventFilter(this);
        QCoreApplication::sendEvent(window, event);
        window->installEventFilter(this);
        painting_ = false;
        QPainter p(window);
        QPen pen(window->palette().color(QPalette::Shadow), kWindowEdgeWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        const qreal half = kWindowEdgeWidth / 2.0;
        p.drawRect(QRectF(window->rect()).adjusted(half, half, -half, -half));
        return true;
    }

private:
    bool painting_ = false;
};

} // namespace

void DrawWindowEdge(QWidget* window) {
    static const char* const kHasEdge = "tovelWindowEdge";
    if (!window || window->property(kHasEdge).toBool()) return;
    window->setProperty(kHasEdge, true);
    window->installEventFilter(new EdgePainter(window));
}

} // namespace tovel
