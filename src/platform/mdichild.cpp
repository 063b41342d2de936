/*
 * Places child windows in an MDI area and controls their stacking order. A new child is framed,
 * sized and centred before it is shown. A child kept at the bottom carries an event filter that
 * undoes later raises, so bringing it forward activates it without covering the others.
 */
#include "platform/mdichild.h"

#include <QEvent>

namespace tovel {

namespace {
// Lowers its sub-window again whenever something raised it.
class StayBelow : public QObject {
public:
    explicit StayBelow(QMdiSubWindow* sub) : QObject(sub), sub_(sub) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // lower() itself sends a ZOrderChange, so without lowering_ the filter would call itself
        // again without end.
        if (watched == sub_ && event->type() == QEvent::ZOrderChange && !lowering_) {
            lowering_ = true;
            sub_->lower();
            lowering_ = false;
        }
        return false;
    }

private:
    QMdiSubWindow* sub_;
    bool lowering_ = false;
};
} // namespace

void BringMdiChildForward(QMdiArea* area, QMdiSubWindow* sub) {
    if (sub->isMinimized()) sub->showNormal();
    sub->show();
    area->setActiveSubWindow(sub);
    sub->raise();
}

void BringWindowForward(QWidget* window) {
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void KeepMdiChildBelow(QMdiSubWindow* sub) {
    sub->installEventFilter(new StayBelow(sub));
    sub->lower();
}

QMdiSubWindow* AddCentredMdiChild(QMdiArea* area, QWidget* w) {
    QMdiSubWindow* sub = area->addSubWindow(w, Qt::Dialog | Qt::CustomizeWindowHint |
                                                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(w->windowTitle());
    QObject::connect(w, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    sub->adjustSize();
    // A child 400 wide in an area 1000 wide lands at x = 300; one wider than the area gets 0,
    // since a negative position would cut off its left edge.
    sub->move(qMax(0, (area->width() - sub->width()) / 2),
              qMax(0, (area->height() - sub->height()) / 2));
    sub->show();
    return sub;
}

} // namespace tovel
