#include "db/stationwait.h"

#include "db/filelayer.h"
#include "db/sqlitehandle.h"
#include "platform/waitline.h"

#include <QElapsedTimer>
#include <QSet>
#include <sqlite3.h>

namespace tovel {
namespace {

int gTimeoutMs = 10000;
bool gWaiting = false;
bool gNoWait = false;
QSet<sqlite3*> gInstalled;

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
    if (count == 0 || !since.isValid()) since.start();
    const qint64 waited = since.elapsed();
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
}

bool HasStationWait(QSqlDatabase db) {
    sqlite3* h = SqliteHandle(db);
    return h && gInstalled.contains(h);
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

bool IsStationBusy(const QString& error) {
    return error == StationBusyText() ||
           error.contains(QStringLiteral("database is locked"), Qt::CaseInsensitive) ||
           error.contains(QStringLiteral("locked"), Qt::CaseInsensitive) ||
           error.contains(QStringLiteral("busy"), Qt::CaseInsensitive);
}

} // namespace tovel
