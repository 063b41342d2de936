#include "db/membermarks.h"

#include "db/transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tovel {

namespace {

bool MakeList(QSqlDatabase db, QString* error) {
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS TBmarked (ID INTEGER PRIMARY KEY)")))
        return true;
    if (error) *error = q.lastError().text();
    return false;
}

} // namespace

bool SetMarks(QSqlDatabase db, const QVector<long long>& ids, QString* error) {
    if (!MakeList(db, error)) return false;
    // The marks are this station's own: choosing waits for no other station.
    Transaction tr(db, Transaction::Writes::TempOnly);
    if (!tr.isActive()) {
        if (error) *error = tr.error();
        return false;
    }
    QSqlQuery q(db);
    auto fail = [&] {
        if (error) *error = q.lastError().text();
        return false;
    };
    if (!q.exec(QStringLiteral("DELETE FROM temp.TBmarked"))) return fail();
    if (!ids.isEmpty() &&
        !q.prepare(QStringLiteral("INSERT OR IGNORE INTO temp.TBmarked (ID) VALUES (?)")))
        return fail();
    for (long long id : ids) {
        q.addBindValue(id);
        if (!q.exec()) return fail();
    }
    return tr.commit(error);
}

QString MarkedCondition(QSqlDatabase db, const QString& id) {
    MakeList(db, nullptr);
    return id + QStringLiteral(" IN (SELECT ID FROM temp.TBmarked)");
}

QVector<long long> MarkedIds(QSqlDatabase db) {
    QVector<long long> out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT ID FROM TBmitpall WHERE ") + MarkedCondition(db) +
                QStringLiteral(" ORDER BY ID")))
        return out;
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

} // namespace tovel
