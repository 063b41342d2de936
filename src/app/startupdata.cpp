/*
 * Repairs rows of an open SQLite data file at start-up and works out a few texts and settings the
 * program needs then. The functions keep no state between calls: whatever lasts is in the database
 * behind the connection they are given. Removing nameless members runs in a transaction opened
 * here, because it touches several tables that must agree, while the two data fixes are single
 * updates. Failure comes back to the caller as false, -1 or an error text.
 */
#include "app/startupdata.h"

#include "db/dbdef.h"
#include "db/folderaccess.h"
#include "db/linkaudit.h"
#include "db/schema.h"
#include "db/startupfixes.h"
#include "db/swap/swap.h"
#include "db/transaction.h"

#include "common/global.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace tovel {

namespace {

// A table that does not exist yields no rows, so it answers false just like a missing column; so
// does a query that fails.
bool hasColumn(QSqlDatabase db, const QString& table, const QString& column) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ?"));
    q.addBindValue(table);
    q.addBindValue(column);
    return q.exec() && q.next();
}

// The brackets hold the OR together when several of these are joined with AND. The name enters the
// SQL unquoted, so it must be a plain column name fixed in the code.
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

// Sorts the nameless rows by a second condition, whether another row refers to them: those that
// are referred to are only counted, the others are deleted. Both conditions are SQL text reused in
// each statement, so count, list and delete pick their rows by the same rule.
NamelessResult DeleteNamelessMembers(QSqlDatabase db) {
    NamelessResult result;
    const auto failed = [&result](const QString& error) {
        result.ok = false;
        result.error = error;
        return result;
    };
    const QString nameless = blank("family") + " AND " + blank("privt") + " AND " + blank("privt1");
    {
        QSqlQuery q(db);
        // Mostly no member is nameless, and the references need no look.
        if (!q.exec("SELECT EXISTS (SELECT 1 FROM TBmitpall WHERE " + nameless + ")") || !q.next())
            return failed(q.lastError().text());
        if (!q.value(0).toBool()) return result;
    }
    // The members other rows name, by the file's table of links; rows made
    // from a member (his personal events) go with him instead.
    QStringList refs;
    for (const RowLink& r : LinksTo(QStringLiteral("TBmitpall"))) {
        // The file may lack a table or column of the list, and one unknown name would make the
        // whole UNION fail.
        if (r.derived || !hasColumn(db, r.table, r.field)) continue;
        const QString field = QuoteId(r.field);
        // Nulls must stay out: with one in the list, ID IN (...) is null rather than false for an
        // ID not found, its NOT is null too, and no such row would be deleted.
        refs << QStringLiteral("SELECT %2 FROM %1 WHERE %2 IS NOT NULL")
                        .arg(QuoteId(r.table), field) +
                    (r.zeroIsNone ? QStringLiteral(" AND %1 <> 0").arg(field) : QString());
    }
    // Without links the condition is the constant 0, so NOT (0) holds and every nameless member is
    // deleted.
    const QString referenced =
        refs.isEmpty() ? QStringLiteral("0") : "ID IN (" + refs.join(" UNION ") + ")";
    // The look, the delete and the links to the members deleted, in one write.
    Transaction t(db);
    if (!t.isActive()) return failed(t.error());
    QList<qint64> gone;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec("SELECT count(*) FROM TBmitpall WHERE " + nameless + " AND " + referenced) ||
            !q.next())
            return failed(q.lastError().text());
        result.kept = q.value(0).toInt();
        // The IDs are collected before the delete, as they cannot be read afterwards. A null ID
        // would read as 0, so it stays off the list.
        if (!q.exec("SELECT ID FROM TBmitpall WHERE " + nameless + " AND NOT (" + referenced +
                    ") AND ID IS NOT NULL"))
            return failed(q.lastError().text());
        while (q.next())
            gone << q.value(0).toLongLong();
        if (!q.exec("DELETE FROM TBmitpall WHERE " + nameless + " AND NOT (" + referenced + ")"))
            return failed(q.lastError().text());
        result.deleted = q.numRowsAffected();
    }
    QString error;
    // The block above has closed its query before the links are cleared and the write is
    // committed. If either step fails, no deletion is reported.
    if (!ClearLinksTo(db, QStringLiteral("TBmitpall"), gone, &error) || !t.commit(&error)) {
        result.deleted = 0;
        return failed(error);
    }
    return result;
}

// The start-up's fixes write the values db/startupfixes.h names, which the
// store and delete routines compare as one with those they replace.
int FixUndatedMoneyLines(QSqlDatabase db) {
    // A line with even one of the three dates is left alone. A result of 0 means nothing needed
    // the fix.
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

// Rebuilds the table from nothing at each call; the temp. prefix keeps the DROP away from a table
// of that name in the data file itself. A null status makes the comparison null, which leaves the
// row out. HEBREW is not a built-in SQLite collation, so the connection must have it registered.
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

// The text "false" in any letter case and any number equal to 0, such as "0" or "0.0", count as
// false. Empty or other text is no number and keeps the movie off.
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

// The caller must pass a valid stored pointer; error may be null.
QString StoreFirstName(QSqlDatabase db, const QVariant& answer, bool* stored, QString* error,
                       int language) {
    *stored = false;
    // Counts code points, so a character that takes two UTF-16 units counts as one letter.
    const qsizetype length = answer.isNull() ? 0 : answer.toString().toUcs4().size();
    QSqlQuery q(db);
    // The test for an empty name is part of the UPDATE, so no other station can write between test
    // and write; the later one simply changes no row.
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
    // Read back after failures too, so the caller sees the name another station may have stored.
    return SettingValue(db, QStringLiteral("שם_בית_כנסת")).toString().trimmed();
}

} // namespace tovel
