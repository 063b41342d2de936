#include "platform/waitline.h"

#include "platform/userinput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace tovel {
namespace {

constexpr int kStepMs = 25; // sleep between two tries of the file
constexpr int kLineAfterMs = 1000;
constexpr int kGoneAfterMs = 250; // no step for this long: the wait is over

// Holds the program still while the windows repaint: no input reaches a
// window and no timer but the one that takes the signs down runs, so no
// handler can use the connection that waits.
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
            return IsUserInput(e);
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
