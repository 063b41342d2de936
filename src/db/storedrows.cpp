#include "db/storedrows.h"

#include "db/sqlitehandle.h"
#include "db/stationwait.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tovel {
namespace {

class StoredRowsWatch : public QObject {
public:
    StoredRowsWatch(QWidget* window, QSqlDatabase db, std::function<void()> refresh)
        : QObject(window), window_(window), db_(db), refresh_(std::move(refresh)),
          shown_(CurrentDataStamp(db)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::WindowActivate)
            // After the activation has been handled: a box that closed and a
            // handler that showed it have finished by then.
            QTimer::singleShot(0, this, [this] { check(); });
        return false;
    }

private:
    void check() {
        if (running_ || !window_ || !window_->isActiveWindow()) return;
        // Not from inside another statement's wait for the file: the grid's
        // reading would get no wait of its own. It reads once that is over.
        if (StationWaitRunning() || InTransaction(db_)) {
            QTimer::singleShot(100, this, [this] { check(); });
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != window_) return;
        const DataStamp now = CurrentDataStamp(db_);
        if (now == shown_) return;
        running_ = true;
        refresh_();
        running_ = false;
        shown_ = CurrentDataStamp(db_);
    }

    QPointer<QWidget> window_;
    QSqlDatabase db_;
    std::function<void()> refresh_;
    DataStamp shown_;
    bool running_ = false;
};

} // namespace

void ShowStoredRowsOnActivation(QWidget* window, QSqlDatabase db,
                                const std::function<void()>& refresh) {
    new StoredRowsWatch(window, db, refresh);
}

} // namespace tovel
