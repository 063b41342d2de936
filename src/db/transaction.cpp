/*
 * Opens a transaction or, on a connection already in one, a savepoint, and undoes it unless
 * commit() succeeds. The constructor makes that choice, and whether savepoint_ is empty then
 * steers commit() and rollback() to the matching SQL. active_ holds only while there is something
 * to end, so the destructor's rollback does nothing after a commit.
 */
#include "db/transaction.h"

#include "db/sqlitehandle.h"
#include "db/stationwait.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>

namespace tovel {
namespace {

bool Run(QSqlDatabase db, const QString& sql, QString* error) {
    QSqlQuery q(db);
    if (q.exec(sql)) return true;
    // SQLITE_BUSY or SQLITE_LOCKED: another station held the file for the
    // whole wait.
    const QString code = q.lastError().nativeErrorCode();
    if (error) *error = code == u"5" || code == u"6" ? StationBusyText() : q.lastError().text();
    return false;
}

} // namespace

Transaction::Transaction(QSqlDatabase db, Writes writes) : db_(db) {
    if (!db_.isOpen()) {
        error_ = QStringLiteral("קובץ הנתונים אינו פתוח.");
        return;
    }
    if (InTransaction(db_)) {
        static QAtomicInt counter;
        // The counter is shared by all connections, so nested guards get different names, say
        // tovel_sp0 and tovel_sp1, and each ends its own savepoint.
        savepoint_ = QStringLiteral("tovel_sp%1").arg(counter.fetchAndAddRelaxed(1));
        active_ = Run(db_, QStringLiteral("SAVEPOINT ") + savepoint_, &error_);
    } else {
        active_ = Run(db_,
                      writes == Writes::File ? QStringLiteral("BEGIN IMMEDIATE")
                                             : QStringLiteral("BEGIN DEFERRED"),
                      &error_);
    }
}

Transaction::~Transaction() {
    rollback();
}

bool Transaction::commit(QString* error) {
    if (!active_) {
        if (error) *error = error_;
        return false;
    }
    const QString sql =
        savepoint_.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepoint_;
    if (!Run(db_, sql, &error_)) {
        if (error) *error = error_;
        // A COMMIT refused as busy leaves SQLite's transaction open, so it is ended here.
        rollback();
        return false;
    }
    active_ = false;
    return true;
}

void Transaction::rollback() {
    if (!active_) return;
    active_ = false;
    if (savepoint_.isEmpty()) {
        Run(db_, QStringLiteral("ROLLBACK"), nullptr);
    } else {
        // ROLLBACK TO undoes the changes but keeps the savepoint; RELEASE then removes it.
        Run(db_, QStringLiteral("ROLLBACK TO ") + savepoint_, nullptr);
        Run(db_, QStringLiteral("RELEASE ") + savepoint_, nullptr);
    }
}

} // namespace tovel
