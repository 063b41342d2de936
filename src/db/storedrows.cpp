#include "db/storedrows.h"

#include "db/sqlitehandle.h"
#include "db/stationwait.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace tovel {
namespace {

class StoredRowsWatch;

// The watches that read again after this station's saves.
std::vector<QPointer<StoredRowsWatch>>& afterSaves() {
    static std::vector<QPointer<StoredRowsWatch>> watches;
    return watches;
}

class StoredRowsWatch : public QObject {
public:
    StoredRowsWatch(QWidget* window, QSqlDatabase db, std::function<void()> refresh)
        : QObject(window), window_(window), db_(db), refresh_(std::move(refresh)),
          shown_(CurrentDataStamp(db)) {
        window->installEventFilter(this);
        followSubWindow();
    }

    // A save of this station's: read again while the window is shown.
    void savedHere() {
        if (saved_) return;
        saved_ = true;
        QTimer::singleShot(0, this, [this] { checkShown(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::ParentChange) followSubWindow();
        if (event->type() == QEvent::WindowActivate &&
            (watched == window_ || watched == sub_ || (sub_ && watched == sub_->window())))
            comeBack();
        return false;
    }

private:
    // After the activation has been handled: a box that closed and a handler
    // that showed it have finished by then.
    void comeBack() {
        QTimer::singleShot(0, this, [this] { check(); });
    }

    // A window inside the main window's area is activated as its sub-window
    // is, which the window itself is never told: the sub-window's activation
    // and the main window's count instead.
    void followSubWindow() {
        auto* sub = qobject_cast<QMdiSubWindow*>(window_ ? window_->parentWidget() : nullptr);
        if (sub == sub_) return;
        if (sub_) {
            sub_->removeEventFilter(this);
            if (sub_->window() != sub_) sub_->window()->removeEventFilter(this);
            disconnect(subState_);
        }
        sub_ = sub;
        if (!sub) return;
        sub->installEventFilter(this);
        if (sub->window() != sub) sub->window()->installEventFilter(this);
        subState_ =
            connect(sub, &QMdiSubWindow::windowStateChanged, this,
                    [this](Qt::WindowStates was, Qt::WindowStates is) {
                        if (is.testFlag(Qt::WindowActive) && !was.testFlag(Qt::WindowActive))
                            comeBack();
                    });
    }

    // The window is the one the user works in.
    bool active() const {
        if (!window_ || !window_->isActiveWindow()) return false;
        if (!sub_) return true;
        QMdiArea* area = sub_->mdiArea();
        return area && area->activeSubWindow() == sub_;
    }

    // Not from inside another statement's wait for the file: the grid's
    // reading would get no wait of its own. It reads once that is over.
    bool fileBusy() const { return StationWaitRunning() || InTransaction(db_); }

    void check() {
        if (running_ || !active()) return;
        if (fileBusy()) {
            QTimer::singleShot(100, this, [this] { check(); });
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != window_) return;
        readAgain();
    }

    void checkShown() {
        if (!saved_) return;
        if (!window_ || !window_->isVisible()) {
            // Hidden meanwhile: its next activation shows the rows.
            saved_ = false;
            return;
        }
        // A box or modal window is up (the save's own word, the record
        // window that saved): read once it has closed.
        QWidget* modal = QApplication::activeModalWidget();
        if (running_ || fileBusy() || (modal && modal != window_)) {
            QTimer::singleShot(100, this, [this] { checkShown(); });
            return;
        }
        saved_ = false;
        readAgain();
    }

    void readAgain() {
        const DataStamp now = CurrentDataStamp(db_);
        if (now == shown_) return;
        running_ = true;
        refresh_();
        running_ = false;
        shown_ = CurrentDataStamp(db_);
    }

    QPointer<QWidget> window_;
    QPointer<QMdiSubWindow> sub_;
    QMetaObject::Connection subState_;
    QSqlDatabase db_;
    std::function<void()> refresh_;
    DataStamp shown_;
    bool running_ = false;
    bool saved_ = false;
};

} // namespace

void ShowStoredRowsOnActivation(QWidget* window, QSqlDatabase db,
                                const std::function<void()>& refresh, AlsoReadAgain also) {
    auto* watch = new StoredRowsWatch(window, db, refresh);
    if (also == AlsoReadAgain::AfterSavesHere) afterSaves().emplace_back(watch);
}

void RowsStoredHere() {
    std::vector<QPointer<StoredRowsWatch>>& watches = afterSaves();
    std::erase_if(watches, [](const QPointer<StoredRowsWatch>& w) { return w.isNull(); });
    for (const QPointer<StoredRowsWatch>& w : watches)
        w->savedHere();
}

} // namespace tovel
