// Statements and queries on the main data file for tests: a failing
// statement fails the test and names itself.
#pragma once

#include "common/dbmain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace testsupport {

// Runs a statement with bound values on DbMain; fails the test on error.
inline void Exec(const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q(DbMain());
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString() << " in "
                                << sql.toStdString();
    for (const QVariant& p : params)
        q.addBindValue(p);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << " in " << sql.toStdString();
}

// One value of a query on DbMain (invalid when there is no row).
inline QVariant Value(const QString& sql, const QVariantList& params = {}) {
    QSqlQuery q(DbMain());
    q.prepare(sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec() || !q.next()) return {};
    return q.value(0);
}

// Inserts a row with the given fields into a table of DbMain.
inline void Insert(const QString& table, const QVariantMap& fields) {
    QStringList cols, marks;
    QVariantList values;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        cols << QLatin1Char('"') + it.key() + QLatin1Char('"');
        marks << QStringLiteral("?");
        values << it.value();
    }
    Exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + cols.join(u',') +
             QStringLiteral(") VALUES (") + marks.join(u',') + QStringLiteral(")"),
         values);
}

} // namespace testsupport
