#include "db/settings.h"

#include "common/lang.h"
#include "db/folderaccess.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tovel {

namespace {
// Field names come from the program, never from a user; a name with a bracket
// would break out of the quoting, so it is refused.
bool plainFieldName(const QString& field) {
    return !field.isEmpty() && !field.contains(QLatin1Char('[')) &&
           !field.contains(QLatin1Char(']'));
}
} // namespace

bool HasSettingsRow(QSqlDatabase db) {
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT 1 FROM TBcontrol WHERE record = 1")) && q.next();
}

QVariant SettingValue(QSqlDatabase db, const QString& field) {
    if (!plainFieldName(field)) return QVariant();
    QSqlQuery q(db);
    if (!q.exec("SELECT [" + field + "] FROM TBcontrol WHERE record = 1") || !q.next())
        return QVariant();
    return q.value(0);
}

bool SetSetting(QSqlDatabase db, const QString& field, const QVariant& value, QString* error) {
    if (!plainFieldName(field)) {
        if (error) *error = QStringLiteral("bad settings field name");
        return false;
    }
    QSqlQuery q(db);
    q.prepare("UPDATE TBcontrol SET [" + field + "] = ? WHERE record = 1");
    q.addBindValue(value);
    if (!q.exec()) {
        // Told in the program's words; the language is read once the
        // statement is done with.
        const QString failure = q.lastError().text();
        q.finish();
        if (error) *error = DataFilesOutcomeText(db, failure, GetLang(-1) == 1 ? 1 : 0);
        return false;
    }
    if (q.numRowsAffected() < 1) {
        if (error) *error = QStringLiteral("TBcontrol has no row 1");
        return false;
    }
    return true;
}

} // namespace tovel
