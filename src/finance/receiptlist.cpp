/*
 * Builds the SQL that lists receipts and carries out the cancelling of one. The column table
 * drives the list: its expressions become the SELECT, and its order gives the sort index its
 * meaning. The filters are turned into a WHERE text with bound values, which the list query wraps,
 * so both follow the same row rules. Cancelling runs apart from the list, in a single transaction
 * over the receipts and the ledger tables.
 */
#include "finance/receiptlist.h"

#include "common/dbmain.h"
#include "common/vbvalue.h"
#include "db/keys.h"
#include "db/transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tovel::finance {

namespace {

// A failed lookup also answers false, so the caller then treats the table as absent.
bool hasTable(QSqlDatabase db, const QString& name) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    q.addBindValue(name);
    return q.exec() && q.next();
}

} // namespace

// The position of a column is what sortColumn selects, so reordering the entries changes the
// sorting. The date shows as day/month/year but sorts by its date value. Mo sorts as text: "[10] "
// comes before "[9] ", and starred entries before both. The table is built once and the reference
// stays valid.
const QVector<GridColumn>& ReceiptColumns() {
    static const QVector<GridColumn> columns = [] {
        auto plain = [](const char* key, int width, const char* hebrew, const QString& e) {
            return GridColumn{QString::fromUtf8(key), width, QString::fromUtf8(hebrew), e, e};
        };
        return QVector<GridColumn>{
            plain("From", 2250, "עבור", QStringLiteral("TBkabalot.עבור")),
            plain("Original", 1200, "מקור",
                  QStringLiteral(
                      "CASE WHEN coalesce(TBkabalot.מקור, 0) <> 0 THEN 'העתק' ELSE 'מקור' END")),
            plain("Cancel", 1200, "בוטל",
                  QStringLiteral(
                      "CASE WHEN coalesce(TBkabalot.בוטל, 0) <> 0 THEN 'מבוטל' ELSE 'בתוקף' END")),
            plain("Sum", 1200, "סכום", QStringLiteral("TBkabalot.סכום")),
            plain("Member", 2650, "חבר", QStringLiteral("TBkabalot.לכבוד")),
            plain("Mo", 750, "מספר",
                  QStringLiteral("CASE WHEN TBkabalot.IDעל_שם > 0 THEN '*' ELSE '' END || '[' || "
                                 "coalesce(TBkabalot.IDחבר, '') || '] '")),
            GridColumn{QStringLiteral("Date"), 1150, QStringLiteral("תאריך"),
                       QStringLiteral("strftime('%d/%m/%Y', TBkabalot.תאריך)"),
                       QStringLiteral("date(TBkabalot.תאריך)")},
            plain("ID", 550, "מס", QStringLiteral("TBkabalot.ID")),
        };
    }();
    return columns;
}

// Each unticked choice removes rows, so unticking both of a pair leaves none. Null flags count as
// 0, and a row whose typ is none of the three kinds passes whatever the kind choices are.
BoundQuery ReceiptCondition(const ReceiptChoices& c) {
    BoundQuery q;
    q.sql = QStringLiteral("1");
    if (!c.valid) q.sql += QStringLiteral(" AND coalesce(בוטל, 0) <> 0");
    if (!c.cancelled) q.sql += QStringLiteral(" AND coalesce(בוטל, 0) = 0");
    if (!c.original) q.sql += QStringLiteral(" AND coalesce(מקור, 0) <> 0");
    if (!c.copy) q.sql += QStringLiteral(" AND coalesce(מקור, 0) = 0");
    if (!c.fees) q.sql += QStringLiteral(" AND coalesce(typ, '') <> 'TBdemihaver'");
    if (!c.donations) q.sql += QStringLiteral(" AND coalesce(typ, '') <> 'TBteromot'");
    if (!c.income) q.sql += QStringLiteral(" AND coalesce(typ, '') <> 'TBhacnasot'");
    // Both bounds apply even when a box is empty: an empty upper box reads 0 and admits no
    // positive number.
    q.sql += QStringLiteral(" AND ID >= ? AND ID <= ?");
    q.binds = {Val(c.fromNumber), Val(c.toNumber)};
    return q;
}

BoundQuery ReceiptListQuery(const ReceiptChoices& choices) {
    const QVector<GridColumn>& cols = ReceiptColumns();
    QStringList select;
    for (const GridColumn& c : cols)
        select << QStringLiteral("%1 AS [%2]").arg(c.expression, c.key);
    const int k = choices.sortColumn < 0 || choices.sortColumn > 7 ? 7 : choices.sortColumn;
    BoundQuery q = ReceiptCondition(choices);
    q.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM TBkabalot WHERE ") + q.sql + QStringLiteral(" ORDER BY ") +
            cols[k].sortExpression + (choices.descending ? QStringLiteral(" DESC") : QString());
    // Rows with equal sort values follow their number, ascending even when the main sort descends.
    if (k != 7) q.sql += QStringLiteral(", TBkabalot.ID");
    return q;
}

CancelResult CancelReceipt(long long number, QString* error) {
    QSqlDatabase db = DbMain();
    Transaction t(db);
    if (!t.isActive()) {
        if (error) *error = t.error();
        return CancelResult::Failed;
    }
    QSqlQuery q(db);
    // One uncancelled row is enough to go on. Refusing a repeat matters because a second run would
    // free the next ledger line carrying the number.
    q.prepare(QStringLiteral("SELECT 1 FROM TBkabalot WHERE ID = ? AND coalesce(בוטל, 0) = 0"));
    q.addBindValue(number);
    if (!q.exec()) {
        if (error) *error = q.lastError().text();
        return CancelResult::Failed;
    }
    if (!q.next()) return CancelResult::NothingToCancel;
    // Ends the read before the same table is updated.
    q.finish();
    if (!RunSql(db, QStringLiteral("UPDATE TBkabalot SET בוטל = ? WHERE ID = ?"), {true, number},
                error))
        return CancelResult::Failed;
    for (const QString& table : {QStringLiteral("TBteromot"), QStringLiteral("TBdemihaver"),
                                 QStringLiteral("TBhacnasot")}) {
        if (!hasTable(db, table)) continue;
        // The subquery picks the matching line with the lowest ID. With no match it yields NULL,
        // which equals no rowid, so nothing changes and the step still succeeds.
        if (!RunSql(db,
                    QStringLiteral("UPDATE %1 SET הופק = ?, מספר_קבלה = NULL WHERE rowid = "
                                   "(SELECT rowid FROM %1 WHERE מספר_קבלה = ? ORDER BY ID LIMIT 1)")
                        .arg(table),
                    {false, number}, error))
            return CancelResult::Failed;
    }
    return t.commit(error) ? CancelResult::Cancelled : CancelResult::Failed;
}

QString CancelQuestion(long long number) {
    return QStringLiteral("אשר ביטול קבלה מספר  ") + QString::number(number) +
           QStringLiteral("  !!!!!");
}

QString ReceiptCounterText(long long row, long long rows) {
    return QStringLiteral("שורה מס' ") + QString::number(row) + QStringLiteral(" מ- ") +
           QString::number(rows) + QStringLiteral(" שורות");
}

} // namespace tovel::finance
