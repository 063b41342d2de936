#include "app/startupdata.h"

#include "db/folderaccess.h"
#include "db/schema.h"
#include "db/startupfixes.h"
#include "db/swap/swap.h"

#include "common/global.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace tovel {

namespace {

bool hasColumn(QSqlDatabase db, const QString& table, const QString& column) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ?"));
    q.addBindValue(table);
    q.addBindValue(column);
    return q.exec() && q.next();
}

// The member references other rows hold: table and field.
struct Reference {
    const char* table;
    const char* field;
};
constexpr Reference kMemberReferences[] = {
    {"TBteromot", "IDחבר"}, {"TBteromot", "IDעל_שם"}, {"TBhacnasot", "IDחבר"},
    {"TBkabalot", "IDחבר"}, {"TBkabalot", "IDעל_שם"}, {"TBaliot", "IDחבר"},
    {"TBmap", "IDחבר"},     {"TBmitpall", "ID_aba"},
};

QString blank(const char* field) {
    return QStringLiteral("(%1 IS NULL OR %1 = '')").arg(QLatin1String(field));
}

} // namespace

QString JoinProgramPath(const QString& folder, const QString& name) {
    if (folder.endsWith('/') || folder.endsWith('\\')) return folder + name;
    return folder + '/' + name;
}

QString MainCaption(const CaptionParts& parts) {
    // The daily page is cleaned: ends trimmed, runs of blanks made one,
    // apostrophes removed.
    QString page = parts.dailyPage;
    CleanTxt(page);
    return parts.hebrewDate + QStringLiteral("  דף יומי:") + page + QStringLiteral("  פרשה:") +
           parts.portion + QStringLiteral("  ") + parts.yearLine;
}

NamelessResult DeleteNamelessMembers(QSqlDatabase db) {
    NamelessResult result;
    const QString nameless = blank("family") + " AND " + blank("privt") + " AND " + blank("privt1");
    QSqlQuery q(db);
    // Mostly no member is nameless, and the references need no look.
    if (!q.exec("SELECT EXISTS (SELECT 1 FROM TBmitpall WHERE " + nameless + ")") || !q.next()) {
        result.ok = false;
        result.error = q.lastError().text();
        return result;
    }
    if (!q.value(0).toBool()) return result;
    QStringList refs;
    for (const Reference& r : kMemberReferences) {
        if (!hasColumn(db, r.table, QString::fromUtf8(r.field))) continue;
        refs << QStringLiteral("SELECT [%2] FROM [%1] WHERE [%2] IS NOT NULL AND [%2] <> 0")
                    .arg(QLatin1String(r.table), QString::fromUtf8(r.field));
    }
    const QString referenced =
        refs.isEmpty() ? QStringLiteral("0") : "ID IN (" + refs.join(" UNION ") + ")";
    if (!q.exec("SELECT count(*) FROM TBmitpall WHERE " + nameless + " AND " + referenced) ||
        !q.next()) {
        result.ok = false;
        result.error = q.lastError().text();
        return result;
    }
    result.kept = q.value(0).toInt();
    if (!q.exec("DELETE FROM TBmitpall WHERE " + nameless + " AND NOT (" + referenced + ")")) {
        result.ok = false;
        result.error = q.lastError().text();
        return result;
    }
    result.deleted = q.numRowsAffected();
    return result;
}

// The start-up's fixes write the values db/startupfixes.h names, which the
// store and delete routines compare as one with those they replace.
int FixUndatedMoneyLines(QSqlDatabase db) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE TBteromot SET [תאריך_התחייבות] = ? "
                             "WHERE ([תאריך_התחייבות] IS NULL OR [תאריך_התחייבות] = '') "
                             "AND ([תאריך_פרעון] IS NULL OR [תאריך_פרעון] = '') "
                             "AND ([תאריך_תשלום] IS NULL OR [תאריך_תשלום] = '')"));
    q.addBindValue(kUndatedPledgeDate);
    return q.exec() ? q.numRowsAffected() : -1;
}

int FixExpenseKind(QSqlDatabase db) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE TBhothahot SET typ = ? WHERE typ = ?"));
    q.addBindValue(kExpenseKind);
    q.addBindValue(kOlderExpenseKind);
    return q.exec() ? q.numRowsAffected() : -1;
}

bool WriteHeartbeat(QSqlDatabase db, const QString& computer, const QString& user, QString* error) {
    return PresenceTick(db, computer, user, error);
}

int FillFamilyHeads(QSqlDatabase db, QString* error) {
    QSqlQuery q(db);
    // The scratch table belongs to this station's connection only.
    if (!q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.TBtmp")) ||
        !q.exec(QStringLiteral("CREATE TEMP TABLE TBtmp AS SELECT ID, family, "
                               "CASE WHEN status = 'נפטר' THEN woman ELSE privt END AS [פרטי], "
                               "address, city, telephone, selolar FROM TBmitpall "
                               "WHERE 'בן-חבר' <> status ORDER BY family COLLATE HEBREW")) ||
        !q.exec(QStringLiteral("SELECT count(*) FROM temp.TBtmp")) || !q.next()) {
        if (error) *error = q.lastError().text();
        return -1;
    }
    return q.value(0).toInt();
}

bool MovieWanted(const QVariant& setting) {
    if (!setting.isValid() || setting.isNull()) return false;
    const QString t = setting.toString().trimmed().toLower();
    if (t == QLatin1String("false")) return true;
    bool isNumber = false;
    const double n = t.toDouble(&isNumber);
    return isNumber && n == 0;
}

int InstitutionNameLength() {
    const FieldDecl* f = FindField(QStringLiteral("TBcontrol"), QStringLiteral("שם_בית_כנסת"));
    return f ? f->size : 255;
}

QString StoreFirstName(QSqlDatabase db, const QVariant& answer, bool* stored, QString* error,
                       int language) {
    *stored = false;
    const qsizetype length = answer.isNull() ? 0 : answer.toString().toUcs4().size();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE TBcontrol SET [שם_בית_כנסת] = ? WHERE record = 1 AND "
                             "trim(coalesce([שם_בית_כנסת], '')) = ''"));
    q.addBindValue(answer);
    if (length > InstitutionNameLength()) {
        if (error)
            *error = (language == 1 ? QStringLiteral("The name has %1 letters, and the field "
                                                     "holds up to %2.")
                                    : QStringLiteral("בשם %1 אותיות, והשדה מקבל עד %2."))
                         .arg(length)
                         .arg(InstitutionNameLength());
    } else if (!q.exec()) {
        if (error) {
            *error = DataFilesFailureText(db, q.lastError().text(), language);
            if (error->isEmpty()) *error = q.lastError().text();
        }
    } else {
        *stored = q.numRowsAffected() > 0;
    }
    return SettingValue(db, QStringLiteral("שם_בית_כנסת")).toString().trimmed();
}

} // namespace tovel
