#include "db/stationwait.h"

#include "db/filelayer.h"
#include "db/folderaccess.h"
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

// Once a wait of a task (what the program does between two waits for its
// user: a window's load, a save) has given up, the task's later statements
// that find the file held give up at once: a load of many statements waits
// for the file the limit once, not the limit again at each statement.
// Waits that end with the file (two stations' writes taking turns) take
// nothing from the task's later ones.
quint64 gTask = 0;           // the task under way
quint64 gGaveUpTask = ~0ULL; // the task whose wait gave up last
quint64 gGiveUps = 0;        // statements of the main thread that gave up waiting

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
    const bool tasks = OnMainThread();
    if (tasks && gGaveUpTask == gTask) {
        ++gGiveUps;
        EndWaitSigns();
        return 0;
    }
    if (count == 0 || !since.isValid()) since.start();
    const qint64 waited = since.elapsed();
    if (waited >= gTimeoutMs) {
        // The wait is over: its signs go before the caller says anything.
        if (tasks) {
            gGaveUpTask = gTask;
            ++gGiveUps;
        }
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

QString StationBusyReadText(int language) {
    return language == 1 ? QStringLiteral("The data file is held by another station and was not "
                                          "freed in time, so what was to be shown was not read "
                                          "and is not shown.")
                         : QStringLiteral("קובץ הנתונים תפוס בתחנה אחרת ולא התפנה בזמן, ולכן מה "
                                          "שהיה להציג לא נקרא ואינו מוצג.");
}

bool IsStationBusy(const QString& error) {
    return error == StationBusyText() ||
           error.contains(QStringLiteral("database is locked"), Qt::CaseInsensitive) ||
           error.contains(QStringLiteral("locked"), Qt::CaseInsensitive) ||
           error.contains(QStringLiteral("busy"), Qt::CaseInsensitive);
}

StationWaitWatch::StationWaitWatch() : from_(gGiveUps) {}

bool StationWaitWatch::gaveUp() const {
    return gGiveUps != from_;
}

QString ReadFailedText(QSqlDatabase db, const QString& error, int language) {
    const bool english = language == 1;
    QString why;
    if (DataFilesLocksRefused(db.databaseName()))
        why = LocksRefusedText(db.databaseName(), language);
    else if (error.isEmpty() || IsStationBusy(error))
        why = StationBusyReadText(language);
    else
        why = DataFilesOutcomeText(db, error, language);
    return why + u'\n' +
           (english ? QStringLiteral("Retry: read it again.\nCancel: leave it unread. Nothing "
                                     "was changed.")
                    : QStringLiteral("נסה שוב: לקרוא שוב.\nביטול: להשאיר ללא קריאה. דבר לא "
                                     "שונה."));
}

bool ReadUntilShown(QSqlDatabase db, int language, QWidget* parent, const QString& title,
                    const std::function<QString()>& reads) {
    for (;;) {
        const StationWaitWatch watch;
        const QString error = reads();
        if (error.isEmpty() && !watch.gaveUp()) return true;
        const int answer =
            MsgBox(ReadFailedText(db, error, language),
                   vb::vbRetryCancel + vb::vbExclamation + (language == 1 ? 0 : kMsgStyleDefault),
                   title, parent);
        if (answer != vb::vbRetry) return false;
        // The user's answer begins what follows: the reads again wait the
        // whole limit, not cut short by the wait that gave up before the box.
        BeginWaitTask();
    }
}

} // namespace tovel
