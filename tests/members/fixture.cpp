#include "fixture.h"

#include "common/dbmain.h"
#include "db/newdb.h"
#include "platform/msgbox.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

namespace membertest {

DataFiles::DataFiles() {
    ok_ = tovel::OpenDataFiles(folder_.path(), &error_);
}

DataFiles::~DataFiles() {
    tovel::setMsgBoxHandler({});
    tovel::CloseDataFiles();
}

void Exec(const QString& sql, const QVariantList& params) {
    QSqlQuery q(DbMain());
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (const QVariant& p : params)
        q.addBindValue(p);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << " in " << sql.toStdString();
}

QVariant Value(const QString& sql, const QVariantList& params) {
    QSqlQuery q(DbMain());
    q.prepare(sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec() || !q.next()) return {};
    return q.value(0);
}

void AddMember(const QVariantMap& fields) {
    QStringList cols, marks;
    QVariantList values;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        cols << "[" + it.key() + "]";
        marks << "?";
        values << it.value();
    }
    Exec("INSERT INTO TBmitpall (" + cols.join(',') + ") VALUES (" + marks.join(',') + ")", values);
}

} // namespace membertest
