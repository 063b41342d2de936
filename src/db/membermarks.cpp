/*
 * Keeps the station's choice of members as number, rowid and name in the temporary table TBmarked,
 * and compares it with TBmitpall whenever it is read. SetMarks looks the numbers up through
 * ChosenAsStored and passes the rows to SetChosenMembers, which replaces the whole list. The
 * readers then split that list in two: rows whose number and rowid still match, and rows for which
 * no such member is stored. Since the table belongs to one connection, choosing and reading must
 * use the same one. StillChosen does not use the list; it checks a single member directly against
 * the stored rows.
 */
#include "db/membermarks.h"

#include "db/transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace tovel {

namespace {

// Called at the start of every routine that touches the list, so none depends on a choice having
// been made before. Repeating it is harmless: an existing list keeps its rows.
bool MakeList(QSqlDatabase db, QString* error) {
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS TBmarked "
                              "(ID INTEGER PRIMARY KEY, rid INTEGER, name TEXT)")))
        return true;
    if (error) *error = q.lastError().text();
    return false;
}

} // namespace

QVector<ChosenMember> ChosenAsStored(QSqlDatabase db, const QVector<long long>& ids) {
    QVector<ChosenMember> out;
    if (ids.isEmpty()) return out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // In SQL, joining text with NULL gives NULL, so coalesce keeps the name when one half is
    // missing. The blank then stays at one end, and the message texts trim it.
    if (!q.prepare(QStringLiteral("SELECT rowid, coalesce(family, '') || ' ' || "
                                  "coalesce(privt, '') FROM TBmitpall WHERE ID = ?")))
        return out;
    for (long long id : ids) {
        q.addBindValue(id);
        if (q.exec() && q.next())
            out.push_back({id, q.value(0).toLongLong(), q.value(1).toString()});
    }
    return out;
}

bool SetMarks(QSqlDatabase db, const QVector<long long>& ids, QString* error) {
    return SetChosenMembers(db, ChosenAsStored(db, ids), error);
}

bool SetChosenMembers(QSqlDatabase db, const QVector<ChosenMember>& rows, QString* error) {
    // The table is made before the transaction opens, so it is there for the DELETE below.
    if (!MakeList(db, error)) return false;
    // The marks are this station's own: choosing waits for no other station.
    Transaction tr(db, Transaction::Writes::TempOnly);
    if (!tr.isActive()) {
        if (error) *error = tr.error();
        return false;
    }
    QSqlQuery q(db);
    // Reads the reason from q, so each statement that ends in fail() has to run on this same
    // query.
    auto fail = [&] {
        if (error) *error = q.lastError().text();
        return false;
    };
    if (!q.exec(QStringLiteral("DELETE FROM temp.TBmarked"))) return fail();
    // With no rows the DELETE is the whole change and the choice ends up empty. OR IGNORE lets the
    // first row of a number win: after (7, 20), a row (7, 31) is skipped without an error.
    if (!rows.isEmpty() &&
        !q.prepare(
            QStringLiteral("INSERT OR IGNORE INTO temp.TBmarked (ID, rid, name) VALUES (?, ?, ?)")))
        return fail();
    for (const ChosenMember& m : rows) {
        q.addBindValue(m.id);
        q.addBindValue(m.rowid);
        q.addBindValue(m.name);
        if (!q.exec()) return fail();
    }
    return tr.commit(error);
}

// Compares number and rowid as a pair. If 12 was chosen at rowid 40 and now belongs to rowid 55,
// the pair (12, 55) is not in the list and the row is left out.
QString MarkedCondition(QSqlDatabase db, const QString& table) {
    MakeList(db, nullptr);
    return QStringLiteral("(%1.ID, %1.rowid) IN (SELECT ID, rid FROM temp.TBmarked)").arg(table);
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

bool StillMarked(QSqlDatabase db, long long id) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // One member looked up by his number in the list's key, then by his
    // identity: the list is not read whole for each member a run comes to.
    MakeList(db, nullptr);
    q.prepare(QStringLiteral("SELECT 1 FROM temp.TBmarked k JOIN TBmitpall m ON m.rowid = k.rid "
                             "AND m.ID = k.ID WHERE k.ID = ?"));
    q.addBindValue(id);
    // A failed query also counts as not chosen.
    const bool still = q.exec() && q.next();
    q.finish();
    return still;
}

QVector<ChosenMember> GoneFromMarks(QSqlDatabase db) {
    QVector<ChosenMember> out;
    MakeList(db, nullptr);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Inside the subquery the bare ID and rowid are those of TBmitpall, while m is the list row.
    if (!q.exec(QStringLiteral("SELECT ID, rid, name FROM temp.TBmarked m WHERE NOT EXISTS "
                               "(SELECT 1 FROM TBmitpall WHERE ID = m.ID AND rowid = m.rid) "
                               "ORDER BY ID")))
        return out;
    while (q.next())
        out.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString()});
    return out;
}

// The heading is returned even when gone is empty, so the caller has to test for that first.
QString GoneFromMarksText(const QVector<ChosenMember>& gone, bool english) {
    QStringList lines;
    lines << (english ? QStringLiteral("These members chosen were deleted since, or their number "
                                       "is now another member's; they are not printed:")
                      : QStringLiteral("החברים האלה שנבחרו נמחקו מאז, או שמספרם שייך כעת לחבר "
                                       "אחר; הם לא יודפסו:"));
    for (const ChosenMember& m : gone)
        lines << QString::number(m.id) + QLatin1Char(' ') + m.name.trimmed();
    return lines.join(QLatin1Char('\n'));
}

// On a failed query, still and now are left untouched.
bool StillChosen(QSqlDatabase db, const ChosenMember& chosen, bool* still, QString* now,
                 QString* error) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT rowid, trim(coalesce(family, '') || ' ' || "
                             "coalesce(privt, '')) FROM TBmitpall WHERE ID = ? ORDER BY rowid"));
    q.addBindValue(chosen.id);
    if (!q.exec()) {
        if (error) *error = q.lastError().text();
        return false;
    }
    *still = false;
    now->clear();
    while (q.next()) {
        if (q.value(0).toLongLong() == chosen.rowid) *still = true;
        // Keeps the first name found, in rowid order, in case several rows carry the number.
        if (now->isEmpty()) *now = q.value(1).toString();
    }
    // A row read before the chosen one may have left its name here.
    if (*still) now->clear();
    return true;
}

// Expects now as StillChosen leaves it: empty selects the deleted wording, a name the wording for
// a reused number.
QString ChosenGoneText(const ChosenMember& chosen, const QString& now, bool english) {
    const QString who = chosen.name.trimmed() + QStringLiteral(" (") + QString::number(chosen.id) +
                        QLatin1Char(')');
    if (now.isEmpty())
        return english ? QStringLiteral("%1 was deleted at another station since the list was "
                                        "read; nothing was linked to him.")
                             .arg(who)
                       : QStringLiteral("%1 נמחק בעמדה אחרת מאז שהרשימה נקראה; דבר לא נקשר "
                                        "אליו.")
                             .arg(who);
    // Each arg fills the lowest-numbered place left, so the order who, number, now must hold in
    // both languages.
    return english ? QStringLiteral("%1 was deleted at another station since the list was read, "
                                    "and his number %2 now belongs to %3; nothing was linked to "
                                    "either.")
                         .arg(who)
                         .arg(chosen.id)
                         .arg(now)
                   : QStringLiteral("%1 נמחק בעמדה אחרת מאז שהרשימה נקראה, ומספרו %2 שייך כעת "
                                    "ל%3; דבר לא נקשר לאף אחד מהם.")
                         .arg(who)
                         .arg(chosen.id)
                         .arg(now);
}

} // namespace tovel
