#include "platform/leavecheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tovel {

namespace {

// Drops the mouse press on its way to `target` (or to a part inside it): the
// press that moved the focus is still being delivered when the focus-out
// handling returns. It stays only until the event loop turns again.
class PressDropper : public QObject {
public:
    explicit PressDropper(QWidget* target) : target_(target) {
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { deleteLater(); });
    }
    ~PressDropper() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !target_ || (w != target_ && !target_->isAncestorOf(w))) return false;
        // One press only: a later one is the user's own.
        qApp->removeEventFilter(this);
        return true;
    }

private:
    QPointer<QWidget> target_;
};

} // namespace

bool AskOnLeave(QWidget* field, Qt::FocusReason reason, const std::function<bool()>& ask) {
    // A mouse press moving the focus gives it to the widget it landed on
    // before that widget sees the press.
    QPointer<QAbstractButton> button =
        reason == Qt::MouseFocusReason ? qobject_cast<QAbstractButton*>(QApplication::focusWidget())
                                       : nullptr;
    const bool held = QGuiApplication::mouseButtons() & Qt::LeftButton;
    QPointer<QWidget> left = field;
    const bool leave = ask();
    // A box shown meanwhile took the pointer's release: the button would stay
    // pressed down without a click.
    const bool released = held && !(QGuiApplication::mouseButtons() & Qt::LeftButton);
    if (button && (!leave || released)) {
        new PressDropper(button);
        if (leave)
            QTimer::singleShot(0, button, [button] {
                if (button && button->isVisible() && button->isEnabled()) button->click();
            });
    }
    if (!leave && left) {
        left->setFocus(Qt::OtherFocusReason);
        // Reactivating the window after a box restores the focus it saw last.
        QTimer::singleShot(0, left, [left] {
            if (left && left->isVisible() && left->isEnabled())
                left->setFocus(Qt::OtherFocusReason);
        });
    }
    return leave;
}

} // namespace tovel
