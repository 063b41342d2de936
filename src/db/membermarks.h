// The members chosen at this station for a printout (member sheets and
// cards, the letters, the members' statements of the finance hub): a list
// of member numbers kept in a TEMP table of the connection, so that a
// station's print uses its own choice whatever another station chooses
// meanwhile. The data file's own flag TBmitpall.mark is left as stored.
#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVector>

namespace tovel {

// Replaces this station's choice by the members `ids`, in one transaction:
// a failure keeps the earlier choice. False with *error when the
// connection refuses.
bool SetMarks(QSqlDatabase db, const QVector<long long>& ids, QString* error = nullptr);

// A condition (SQL, no bound values) true for the member rows this station
// chose; `id` is the member number's column as the statement names it.
// Makes the connection's list when it has none yet.
QString MarkedCondition(QSqlDatabase db, const QString& id = QStringLiteral("ID"));

// The chosen members' numbers that are stored members, by number.
QVector<long long> MarkedIds(QSqlDatabase db);

} // namespace tovel
