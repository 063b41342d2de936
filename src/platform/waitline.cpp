#include "platform/waitline.h"

#include "platform/msgbox.h"
#include "platform/userinput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <deque>
#include <memory>

namespace tovel {
namespace {

constexpr int kStepMs = 25; // sleep between two tries of the file
constexpr int kLineAfterMs = 1000;
constexpr int kGoneAfterMs = 250; // no step for this long: the wait is over
constexpr int kWaitForBoxMs = 30; // held input looks again this often while a box is up

// The input the user gives while the program waits: a click, a key, the
// wheel, a shortcut. The rest of what a hand does (the pointer's moves, a
// drag) has no lasting effect and goes.
bool Kept(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}

// The top-level window an event was aimed at (a window of the system, a
// widget, or a shortcut of a widget).
QWidget* WindowOf(QObject* target) {
    if (auto* w = qobject_cast<QWidget*>(target)) return w->window();
    if (auto* handle = qobject_cast<QWindow*>(target)) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == handle) return top;
        return nullptr;
    }
    if (auto* parent = qobject_cast<QWidget*>(target ? target->parent() : nullptr))
        return parent->window();
    return nullptr;
}

// Input given while the program waits for the file, held in the order it
// came with where it was aimed, and given so once the program is back at
// its event loop: as a desktop gives a busy program its input, the click
// on a box moves the focus there before the keys typed after it arrive.
// Input that comes meanwhile for a window with input held goes behind it.
// What was aimed at a window a modal window has since covered goes, as
// input to a window that cannot take it; while a message box is up the
// input waits for its answer (the box says how the wait ended).
class HeldInput : public QObject {
public:
    HeldInput() {
        give_.setInterval(kWaitForBoxMs);
        connect(&give_, &QTimer::timeout, this, [this] { give(); });
    }
    // Keeps `e`, aimed at `target`; true when it was kept.
    bool keep(QObject* target, QEvent* e) {
        if (!Kept(e->type())) return false;
        if (held_.empty()) QCoreApplication::instance()->installEventFilter(this);
        held_.push_back({QPointer<QObject>(target), QPointer<QWidget>(WindowOf(target)),
                         std::unique_ptr<QEvent>(e->clone())});
        if (!give_.isActive()) give_.start();
        return true;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (giving_ || held_.empty() || !Kept(e->type())) return false;
        QWidget* window = WindowOf(o);
        for (const Held& h : held_)
            if (window && h.window == window) return keep(o, e);
        return false;
    }

private:
    struct Held {
        QPointer<QObject> target;
        QPointer<QWidget> window;
        std::unique_ptr<QEvent> event;
    };

    static bool covered(const Held& h) {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && h.window && h.window != modal && !modal->isAncestorOf(h.window);
    }

    // Gives the first input held, and the next at the next turn of the
    // event loop: what a control does after a click (a date box selecting
    // its text) is done before the keys typed after the click arrive.
    void give() {
        const bool was = giving_;
        giving_ = true;
        while (!held_.empty()) {
            if (held_.front().target && covered(held_.front())) {
                // A message box over the window waits for its answer; a
                // modal window that has come over it since takes its place.
                if (MsgBoxUp()) break;
                held_.pop_front();
                continue;
            }
            Held h = std::move(held_.front());
            held_.pop_front();
            if (!h.target) continue;
            // Given as it came (from the system, to the window), so that the
            // window finds the control under a click and the focus for a key.
            QCoreApplication::instance()->notify(h.target, h.event.get());
            break;
        }
        giving_ = was;
        if (held_.empty()) {
            give_.stop();
            give_.setInterval(kWaitForBoxMs);
            QCoreApplication::instance()->removeEventFilter(this);
        } else {
            give_.setInterval(MsgBoxUp() ? kWaitForBoxMs : 0);
        }
    }

    std::deque<Held> held_;
    QTimer give_;
    bool giving_ = false;
};

HeldInput& heldInput() {
    static auto* held = new HeldInput; // kept for the run, as the signs are
    return *held;
}

// Holds the program still while the windows repaint: the user's input is
// kept for later, no timer but the one that takes the signs down runs, so
// no handler can use the connection that waits.
class Hold : public QObject {
public:
    explicit Hold(const QObject* keep) : keep_(keep) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::Timer:
            return o != keep_;
        case QEvent::Close:
            e->ignore();
            return true;
        default:
            if (!IsUserInput(e)) return false;
            heldInput().keep(o, e);
            return true;
        }
    }

private:
    const QObject* keep_;
};

struct Signs {
    QTimer down; // takes the signs down once the steps stop
    QElapsedTimer lastStep;
    bool cursor = false;
    QPointer<QLabel> line;
};

void TakeDown(Signs* s) {
    s->down.stop();
    s->lastStep.invalidate();
    if (QWidget* parent = s->line ? s->line->parentWidget() : nullptr) {
        delete s->line;
        parent->repaint(); // gone from the screen now, not at the next paint
    }
    if (s->cursor) {
        s->cursor = false;
        QApplication::restoreOverrideCursor();
    }
}

Signs& signs() {
    // Made on the first wait and kept for the run: its timer must not
    // outlive the application object at the end of the run.
    static Signs* s = [] {
        auto* made = new Signs;
        made->down.setInterval(100);
        QObject::connect(&made->down, &QTimer::timeout, [made] {
            if (made->lastStep.isValid() && made->lastStep.elapsed() < kGoneAfterMs) return;
            TakeDown(made);
        });
        return made;
    }();
    return *s;
}

QWidget* waitingWindow() {
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    if (QWidget* w = QApplication::activeWindow()) return w;
    if (QWidget* f = QApplication::focusWidget()) return f->window();
    return nullptr;
}

void showLine(const QString& text) {
    QWidget* w = waitingWindow();
    if (!w) return;
    auto* l = new QLabel(text, w);
    l->setObjectName(kWaitLineName);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(255, 255, 192));
    p.setColor(QPalette::WindowText, QColor(128, 0, 0));
    l->setPalette(p);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setFrameShape(QFrame::Box);
    const int h = l->sizeHint().height() + 8;
    l->setGeometry(0, std::max(0, w->height() - h), w->width(), h);
    l->show();
    l->raise();
    signs().line = l;
}

} // namespace

void WaitStep(long long waitedMs, const QString& text) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) {
        QThread::msleep(kStepMs);
        return;
    }
    Signs& s = signs();
    s.lastStep.start();
    if (!s.cursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        s.cursor = true;
    }
    if (!s.down.isActive()) s.down.start();
    if (waitedMs >= kLineAfterMs && !s.line) showLine(text);
    {
        Hold hold(&s.down);
        app->installEventFilter(&hold);
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
        app->removeEventFilter(&hold);
    }
    QThread::msleep(kStepMs);
}

void EndWaitSigns() {
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    TakeDown(&signs());
}

bool WaitSignsShown() {
    auto* app = QCoreApplication::instance();
    return app && signs().cursor;
}

} // namespace tovel
