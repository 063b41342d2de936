#include "db/dataver.h"

#include "db/dbdef.h"
#include "db/keys.h"
#include "db/transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace tovel {
namespace {

bool SetVer(QSqlDatabase db, qint64 version, QString* error) {
    return RunSql(db, QStringLiteral("UPDATE TBcontrol SET VER = ? WHERE record = 1"), {version},
                  error);
}

} // namespace

qint32 VerNum() {
    const QStringList parts = QStringLiteral(TOVEL_VERSION).split(u'.');
    const auto part = [&](int i) { return i < parts.size() ? parts[i].toInt() : 0; };
    return part(0) * 100000000 + part(1) * 1000 + part(2);
}

QString VerTxt(qint64 n) {
    const qint64 major = n / 100000000;
    const qint64 minor = (n - major * 100000000) / 1000;
    const qint64 revision = n - (minor * 1000 + major * 100000000);
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision);
}

QVariant StoredVer(QSqlDatabase db) {
    const QString table = StoredTableName(db, QStringLiteral("TBcontrol"));
    if (table.isEmpty() ||
        !FieldNames(db, table).contains(QStringLiteral("VER"), Qt::CaseInsensitive))
        return QVariant();
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT VER FROM %1 WHERE record = 1 ORDER BY rowid LIMIT 1")
                   .arg(QuoteId(table))) &&
        q.next())
        return q.value(0).isNull() ? QVariant::fromValue(nullptr) : q.value(0);
    return QVariant::fromValue(nullptr);
}

QString NewerFileError(QSqlDatabase db) {
    const QVariant stored = StoredVer(db);
    if (!stored.isValid() || stored.isNull() || stored.toLongLong() <= VerNum()) return QString();
    return QStringLiteral("קובץ הנתונים %1 נשמר בגרסה %2 של התוכנה, חדשה מגרסה זו (%3). "
                          "יש להתקין את הגרסה החדשה כדי לעבוד עם הקובץ.")
        .arg(db.databaseName(), VerTxt(stored.toLongLong()), VerTxt(VerNum()));
}

bool UpDataVer(QSqlDatabase db, QString* error) {
    const QString newer = NewerFileError(db);
    if (!newer.isEmpty()) {
        if (error) *error = newer;
        return false;
    }
    const QVariant stored = StoredVer(db);
    if (stored.isValid() && !stored.isNull() && stored.toLongLong() == VerNum()) return true;
    Transaction t(db);
    if (!t.isActive()) {
        if (error) *error = t.error();
        return false;
    }
    return SetVer(db, VerNum(), error) && t.commit(error);
}

} // namespace tovel
