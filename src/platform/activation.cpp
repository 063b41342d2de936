#include "platform/activation.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tovel {

namespace {

// A window the user types in: a main window or a dialog, shown to be used.
bool TakesKeys(const QWidget* w) {
    if (!w->isWindow() || !w->isVisible()) return false;
    const Qt::WindowType type = w->windowType();
    if (type != Qt::Window && type != Qt::Dialog) return false;
    return !w->testAttribute(Qt::WA_ShowWithoutActivating) &&
           !w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) &&
           !w->windowFlags().testFlag(Qt::X11BypassWindowManagerHint);
}

// The window to give the keys once `gone` has closed: the one it was opened
// over, else the topmost window still shown.
QWidget* NextActive(const QWidget* gone) {
    if (gone && gone->parentWidget()) {
        QWidget* under = gone->parentWidget()->window();
        if (under != gone && TakesKeys(under)) return under;
    }
    if (QWidget* modal = QApplication::activeModalWidget(); modal && TakesKeys(modal)) return modal;
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != gone && TakesKeys(w)) found = w;
    return found;
}

class Activation : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowActivate &&
            type != QEvent::WindowDeactivate)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow()) return false;
        if (type == QEvent::WindowActivate) {
            haveKeys_ = everHadKeys_ = true;
            return false;
        }
        // A window that loses the keys as it hides leaves them with the
        // program, to pass on; one that loses them while it stays shown lost
        // them to another application (or to another window of the program,
        // which then says so).
        if (type == QEvent::WindowDeactivate) {
            haveKeys_ = w->isHidden();
            return false;
        }
        // The keys are passed on only inside the program: while another
        // application has them, a window that shows or hides leaves them
        // there. (The first window of the run, which the user has just
        // started, takes them.)
        if (!haveKeys_ && everHadKeys_ && !QApplication::activeWindow()) return false;
        const QPointer<QWidget> window(w);
        if (event->type() == QEvent::Show) {
            // After the show has run its course: by then a window manager
            // may have given the keys already. Only the window shown last
            // takes them, as a window manager gives them.
            lastShown_ = window;
            QTimer::singleShot(0, this, [this, window] {
                if (window && window == lastShown_ && TakesKeys(window) &&
                    QApplication::activeWindow() != window &&
                    (!QApplication::activeModalWidget() ||
                     QApplication::activeModalWidget() == window))
                    window->activateWindow();
            });
        } else {
            const QPointer<QWidget> parent(w->parentWidget());
            QTimer::singleShot(0, this, [window, parent] {
                if (QApplication::activeWindow()) return;
                const QWidget* gone = window ? window.data() : nullptr;
                QWidget* next = gone ? NextActive(gone) : nullptr;
                if (!next && parent && TakesKeys(parent->window())) next = parent->window();
                if (!next) next = NextActive(nullptr);
                if (next) next->activateWindow();
            });
        }
        return false;
    }

private:
    QPointer<QWidget> lastShown_;
    bool haveKeys_ = false;    // the program had the keys when last heard of
    bool everHadKeys_ = false; // a window of the program has had them
};

} // namespace

void UseWindowActivation() {
    static Activation* installed = nullptr;
    if (installed || !qApp) return;
    installed = new Activation;
    installed->setParent(qApp);
    qApp->installEventFilter(installed);
}

} // namespace tovel
