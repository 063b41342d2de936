#include "finance/hubgrid.h"

#include "common/dbmain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tovel::finance {

QVariant HubGridModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue((right.value(index.column()) ? Qt::AlignRight : Qt::AlignLeft) |
                                   Qt::AlignAbsolute | Qt::AlignVCenter);
    return QSqlQueryModel::data(index, role);
}

bool HubGridModel::run(const BoundQuery& query, QString* error) {
    QSqlQuery q(DbMain());
    q.setForwardOnly(false);
    if (!q.prepare(query.sql)) {
        if (error) *error = q.lastError().text();
        return false;
    }
    for (const QVariant& v : query.binds)
        q.addBindValue(v);
    if (!q.exec()) {
        if (error) *error = q.lastError().text();
        return false;
    }
    setQuery(std::move(q));
    while (canFetchMore())
        fetchMore();
    if (lastError().isValid()) {
        if (error) *error = lastError().text();
        return false;
    }
    return true;
}

QVariant HubGridModel::cell(int row, const QString& key) const {
    if (row < 0 || row >= rowCount()) return {};
    return record(row).value(key);
}

} // namespace tovel::finance
