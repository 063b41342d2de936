#include "platform/activation.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <xcb/xcb.h>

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

// True when the X server has given the keyboard to a window of another
// client. Keys the program passed on as a window hid may never have come:
// the other application took them meanwhile, and only the server knows.
bool KeysWithAnotherClient() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return false;
    xcb_connection_t* c = x11->connection();
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    if (!reply) return false;
    const xcb_window_t focus = reply->focus;
    std::free(reply);
    // Nobody, the pointer's window or the screen itself: no other client.
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT) return false;
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(c)); roots.rem;
         xcb_screen_next(&roots))
        if (roots.data->root == focus) return false;
    for (QWindow* w : QGuiApplication::allWindows()) {
        if (!w->handle()) continue;
        if (w->winId() == focus) return false;
        if (!w->isTopLevel()) continue;
        // The frame a window manager put one of the program's windows in
        // (the keyboard falls back to it for a moment as a window of the
        // program closes) is the program's too.
        xcb_window_t id = xcb_window_t(w->winId());
        for (int depth = 0; depth < 4; ++depth) {
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr);
            if (!tree) break;
            const xcb_window_t parent = tree->parent;
            const xcb_window_t root = tree->root;
            std::free(tree);
            if (parent == focus) return false;
            if (parent == XCB_NONE || parent == root) break;
            id = parent;
        }
    }
    return true;
}

// While a window of the program shows aside, another application having the
// keyboard: the program's other windows take no input, as under a modal
// window; a press on one of them brings the aside window up with the
// keyboard, as the user has come back.
class AsideBlock : public QObject {
public:
    explicit AsideBlock(QWidget* aside) : aside_(aside) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!aside_) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->window() == aside_.data() || aside_->isAncestorOf(w)) return false;
        // Popups the aside window opens (a drop-down) are its own.
        if (w->window()->windowType() == Qt::Popup) return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            aside_->raise();
            aside_->activateWindow();
            return true;
        case QEvent::Close:
            if (!e->spontaneous()) return false;
            e->ignore();
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }

private:
    QPointer<QWidget> aside_;
};

const char* const kShowWithoutActivating = "_q_showWithoutActivating";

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
        if (type == QEvent::Hide && w == aside_) endAside();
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
        // started, takes them.) A window that comes up then comes up aside,
        // where the server says who has them. The server is asked also while
        // the program thinks it has them: the user may have moved to another
        // application while the program was held in a wait, and the program
        // hears of that only once the wait is over.
        if (everHadKeys_ && type == QEvent::Show && KeysWithAnotherClient()) {
            showAside(w);
            haveKeys_ = false;
            return false;
        }
        if (everHadKeys_ && !QApplication::activeWindow() && !haveKeys_) return false;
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
    // `w` is about to show while another application has the keyboard: it
    // comes up without taking it and asks for the user's attention instead.
    // A modal window would take the keyboard as it is mapped, so it shows
    // without its modality, and the program's other windows are held still
    // by hand until it goes.
    void showAside(QWidget* w) {
        QWindow* handle = w->windowHandle();
        const Qt::WindowType type = w->windowType();
        if (!handle || (type != Qt::Window && type != Qt::Dialog)) return;
        if (aside_ && aside_ != w) endAside();
        handle->setProperty(kShowWithoutActivating, true);
        if (handle->modality() != Qt::NonModal) {
            handle->setModality(Qt::NonModal);
            aside_ = w;
            block_ = new AsideBlock(w);
            block_->setParent(this);
            qApp->installEventFilter(block_);
        }
        const QPointer<QWidget> window(w);
        QTimer::singleShot(0, this, [window] {
            if (!window || !window->isVisible()) return;
            if (QWindow* h = window->windowHandle();
                h && !window->testAttribute(Qt::WA_ShowWithoutActivating))
                h->setProperty(kShowWithoutActivating, QVariant());
            QApplication::alert(window);
        });
    }
    void endAside() {
        if (block_) {
            qApp->removeEventFilter(block_);
            block_->deleteLater();
            block_ = nullptr;
        }
        if (aside_ && aside_->windowHandle())
            aside_->windowHandle()->setModality(aside_->windowModality());
        aside_ = nullptr;
    }

    QPointer<QWidget> aside_; // shown aside without its modality
    AsideBlock* block_ = nullptr;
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
