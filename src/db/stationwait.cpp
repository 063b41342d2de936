#include "db/stationwait.h"

#include "db/filelayer.h"
#include "db/sqlitehandle.h"
#include "platform/waitline.h"

#include "platform/msgbox.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QSet>
#include <QThread>
#include <sqlite3.h>

namespace tovel {
namespace {

int gTimeoutMs = 10000;
bool gWaiting = false;
bool gNoWait = false;
QSet<sqlite3*> gInstalled;

// The waits of one task (what the program does between two waits for its
// user: a window's load, a save) share one limit: a load of many statements
// waits for the file at most the limit in all, not the limit again at each
// statement.
quint64 gTask = 0;           // the task under way
quint64 gBudgetTask = ~0ULL; // the task gSpentMs belongs to
qint64 gSpentMs = 0;         // waited in it so far

bool OnMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// A new task begins when the program waits for its user (its event loop is
// about to sleep) or the user's hand reaches it; a box shown during a task,
// and its answer, are part of that task.
class TaskWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
            if (!gWaiting && !MsgBoxUp()) BeginWaitTask();
            break;
        default:
            break;
        }
        return false;
    }
};

void WatchTasks() {
    static bool watching = false;
    if (watching || !OnMainThread()) return;
    watching = true;
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new TaskWatch(app));
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(app->thread()))
        QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, app, [] {
            if (!gWaiting && !MsgBoxUp()) BeginWaitTask();
        });
}

// SQLite calls it while the lock it needs is held elsewhere; count is 0 on
// the first call of each attempt at the lock. 1 tries again, 0 gives up.
int onBusy(void*, int count) {
    static QElapsedTimer since;
    // A statement run while another waits gets no wait of its own: the
    // connection must not be used from inside its own wait.
    if (gWaiting || gNoWait) return 0;
    // The system refused the lock (a share without byte-range locks): no
    // station holds the file, and waiting brings nothing.
    if (LastLockRefused()) {
        EndWaitSigns();
        return 0;
    }
    static qint64 before = 0; // waited by this task's earlier waits
    const bool shared = OnMainThread();
    if (count == 0 || !since.isValid()) {
        since.start();
        if (shared && gBudgetTask != gTask) {
            gBudgetTask = gTask;
            gSpentMs = 0;
        }
        before = shared ? gSpentMs : 0;
    }
    const qint64 waited = before + since.elapsed();
    if (shared) gSpentMs = waited;
    if (waited >= gTimeoutMs) {
        // The wait is over: its signs go before the caller says anything.
        EndWaitSigns();
        return 0;
    }
    gWaiting = true;
    WaitStep(waited, StationWaitText());
    gWaiting = false;
    return 1;
}

} // namespace

bool StationWaitRunning() {
    return gWaiting;
}

void InstallStationWait(QSqlDatabase db) {
    sqlite3* h = SqliteHandle(db);
    if (!h) return;
    sqlite3_busy_handler(h, &onBusy, nullptr);
    gInstalled.insert(h);
    WatchTasks();
}

bool HasStationWait(QSqlDatabase db) {
    sqlite3* h = SqliteHandle(db);
    return h && gInstalled.contains(h);
}

void BeginWaitTask() {
    ++gTask;
}

NoStationWait::NoStationWait() : before_(gNoWait) {
    gNoWait = true;
}

NoStationWait::~NoStationWait() {
    gNoWait = before_;
}

int StationWaitTimeout() {
    return gTimeoutMs;
}

void setStationWaitTimeout(int ms) {
    gTimeoutMs = ms;
}

QString StationWaitText() {
    return QStringLiteral("ממתין לקובץ הנתונים: תחנה אחרת עובדת בו כעת...");
}

QString StationBusyText() {
    return QStringLiteral("קובץ הנתונים תפוס בתחנה אחרת ולא התפנה בזמן, ולכן דבר לא נשמר. "
                          "מה שהוקלד נשאר בחלון: נסה לשמור שוב בעוד רגע.");
}

QString StationBusyReadText() {
    return QStringLiteral("קובץ הנתונים תפוס בתחנה אחרת ולא התפנה בזמן, ולכן הרשימה לא נקראה "
                          "ואינה מוצגת. סגור את החלון ופתח אותו שוב בעוד רגע.");
}

bool IsStationBusy(const QString& error) {
    return error == StationBusyText() ||
           error.contains(QStringLiteral("database is locked"), Qt::CaseInsensitive) ||
           error.contains(QStringLiteral("locked"), Qt::CaseInsensitive) ||
           error.contains(QStringLiteral("busy"), Qt::CaseInsensitive);
}

} // namespace tovel
