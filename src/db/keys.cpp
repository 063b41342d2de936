/*
 * Picks keys for new rows and writes rows with bound values. FirstFree and Largest read a number
 * from the table; AddRowWithNewID takes one of them and inserts through InsertRow inside a
 * Transaction, and AddRowForShownNumber wraps that to compare the stored key with the number a
 * window showed. A number read with FreeID, NxtIdTbl or LastID alone is not reserved: another
 * station may store it before the caller does. ShowFrm stands apart from the data and shows a
 * window, waiting for it when it is modal.
 */
#include "db/keys.h"

#include "common/dbmain.h"
#include "db/dbdef.h"
#include "db/transaction.h"

#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QWidget>

namespace tovel {
namespace {

void SetError(QString* error, const QString& text) {
    if (error) *error = text;
}

// The smallest whole number >= start that no row holds as its key.
qint64 FirstFree(const QString& table, QSqlDatabase db, qint64 start, const QString& keyField,
                 QString* error) {
    const QString t = TableRef(table);
    const QString k = QuoteId(keyField);
    QSqlQuery q(db);
    // The candidates are start itself and the number after each whole key from start up; the
    // smallest one not in use wins. Keys 1, 2, 4 with start 1 give 1, 2, 3 and 5, of which 3 and 5
    // are free, so the answer is 3. An empty table gives start. Null keys are kept out of the NOT
    // IN list because a single null there would reject all candidates, and the null result would
    // read as 0.
    q.prepare(QStringLiteral("SELECT CAST(min(c) AS INTEGER) FROM (SELECT ? AS c UNION ALL "
                             "SELECT %2 + 1 FROM %1 WHERE %2 >= ? AND %2 = CAST(%2 AS INTEGER)) "
                             "WHERE c NOT IN (SELECT %2 FROM %1 WHERE %2 IS NOT NULL)")
                  .arg(t, k));
    q.addBindValue(start);
    q.addBindValue(start);
    if (!q.exec() || !q.next()) {
        SetError(error, q.lastError().text());
        return -1;
    }
    return q.value(0).toLongLong();
}

qint64 Largest(const QString& table, QSqlDatabase db, const QString& keyField, QString* error) {
    QSqlQuery q(db);
    // The maximum of an empty table is null; coalesce makes it 0, so LargestPlusOne gives the
    // first row 1.
    if (!q.exec(QStringLiteral("SELECT CAST(coalesce(max(%2), 0) AS INTEGER) FROM %1")
                    .arg(TableRef(table), QuoteId(keyField))) ||
        !q.next()) {
        SetError(error, q.lastError().text());
        return -1;
    }
    return q.value(0).toLongLong();
}

} // namespace

QString TableRef(const QString& table) {
    return table.contains(u'[') ? table : QuoteId(table);
}

// The unnamed int has no effect here: the search covers the whole table whatever is passed.
qint64 FreeID(const QString& table, QSqlDatabase db, int, QString* error) {
    return FirstFree(table, db, 1, QStringLiteral("ID"), error);
}

qint64 NxtIdTbl(const QString& table, QSqlDatabase db, QString* error) {
    return FirstFree(table, db, 0, QStringLiteral("ID"), error);
}

qint64 NxtIdHaver(QString* error) {
    return FirstFree(QStringLiteral("TBmitpall"), DbMain(), 1, QStringLiteral("ID"), error);
}

qint64 LastID(const QString& table, QSqlDatabase db, int, QString* error) {
    return Largest(table, db, QStringLiteral("ID"), error);
}

bool InsertRow(QSqlDatabase db, const QString& table, const FieldValues& values, QString* error) {
    if (!CheckRow(table, values, error)) return false;
    // Names and marks grow in step and the values are bound in the same order below, so the third
    // mark takes the value of the third name.
    QStringList names, marks;
    for (const auto& v : values) {
        names << QuoteId(v.first);
        marks << QStringLiteral("?");
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(TableRef(table), names.join(u','), marks.join(u',')));
    for (const auto& v : values)
        q.addBindValue(v.second);
    if (!q.exec()) {
        SetError(error, q.lastError().text());
        return false;
    }
    return true;
}

qint64 AddRowWithNewID(QSqlDatabase db, const QString& table, NewKey rule,
                       const FieldValues& values, QString* error, const QString& keyField) {
    // The transaction opens before the key is read; otherwise another station could store the same
    // number between the read and the insert.
    Transaction t(db);
    if (!t.isActive()) {
        SetError(error, t.error());
        return -1;
    }
    qint64 key = -1;
    switch (rule) {
    case NewKey::FirstFreeFrom1:
        key = FirstFree(table, db, 1, keyField, error);
        break;
    case NewKey::FirstFreeFrom0:
        key = FirstFree(table, db, 0, keyField, error);
        break;
    case NewKey::LargestPlusOne: {
        const qint64 last = Largest(table, db, keyField, error);
        // A failed query must stay -1: adding 1 would turn it into 0, which the check below
        // accepts as a key.
        key = last < 0 ? -1 : last + 1;
        break;
    }
    }
    if (key < 0) return -1;
    // The allocated key goes in first, and a value the caller gave for the key field, in whatever
    // letter case, is dropped, so the column is not named twice and the allocated number wins.
    FieldValues row;
    row.append({keyField, key});
    for (const auto& v : values)
        if (v.first.compare(keyField, Qt::CaseInsensitive) != 0) row.append(v);
    if (!InsertRow(db, table, row, error)) return -1;
    // The key is returned only after the commit, since until then the row is not final.
    if (!t.commit(error)) return -1;
    return key;
}

// False means either a free number or a failed query; only the error text tells them apart.
bool KeyTaken(QSqlDatabase db, const QString& table, qint64 id, QString* error,
              const QString& keyField) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                  .arg(TableRef(table), QuoteId(keyField)));
    q.addBindValue(id);
    if (!q.exec()) {
        SetError(error, q.lastError().text());
        return false;
    }
    return q.next();
}

ShownNumberRow AddRowForShownNumber(QSqlDatabase db, const QString& table, NewKey rule,
                                    qint64 shown, const FieldValues& values, QString* error,
                                    const QString& keyField) {
    ShownNumberRow out;
    Transaction t(db);
    if (!t.isActive()) {
        SetError(error, t.error());
        return out;
    }
    // Read under the write lock, so the answer holds until the row is in.
    QString lookError;
    // The look has its own error text because the caller's pointer may be null or its string may
    // hold something already.
    const bool taken = KeyTaken(db, table, shown, &lookError, keyField);
    if (!lookError.isEmpty()) {
        SetError(error, lookError);
        return out;
    }
    // The inner call has its own Transaction within this one, so the new row stands only once t
    // commits too.
    const qint64 id = AddRowWithNewID(db, table, rule, values, error, keyField);
    if (id < 0 || !t.commit(error)) return out;
    out.id = id;
    // With 5 shown and 5 stored meanwhile by another station, the row may get 6 and taken is true.
    // If 5 is still free but the rule gives 3, the row gets 3 and taken stays false.
    out.taken = taken && id != shown;
    return out;
}

QString TakenNumberText(qint64 shown, qint64 id, bool english) {
    return english ? QStringLiteral("Number %1 was taken at another station meanwhile: the record "
                                    "was stored under number %2")
                         .arg(shown)
                         .arg(id)
                   : QStringLiteral("מספר %1 נתפס בינתיים בעמדה אחרת: הרשומה נשמרה במספר %2")
                         .arg(shown)
                         .arg(id);
}

bool UpdateRow(QSqlDatabase db, const QString& table, const FieldValues& values, qint64 id,
               QString* error, const QString& keyField) {
    if (!CheckRow(table, values, error)) return false;
    QStringList sets;
    QVariantList params;
    for (const auto& [field, value] : values) {
        sets << QuoteId(field) + QStringLiteral(" = ?");
        params << value;
    }
    // The id is bound last because its mark stands after the SET list. An id that no row holds
    // changes nothing and still returns true.
    params << id;
    return RunSql(db,
                  QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                      .arg(TableRef(table), sets.join(u','), QuoteId(keyField)),
                  params, error);
}

bool RunSql(QSqlDatabase db, const QString& sql, const QVariantList& params, QString* error) {
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        SetError(error, q.lastError().text());
        return false;
    }
    // Values meet their marks by position, so params must follow the order of the marks in sql.
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        SetError(error, q.lastError().text());
        return false;
    }
    return true;
}

bool RunSql(const QString& sql, const QVariantList& params, QString* error) {
    return RunSql(DbMain(), sql, params, error);
}

void ShowFrm(QWidget* window, int modal) {
    if (!window) return;
    // Only 1 is modal; other numbers show the window and return at once.
    if (modal != 1) {
        window->show();
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->exec();
        return;
    }
    // A plain widget shown modally: wait until it is hidden or destroyed.
    QPointer<QWidget> w(window);
    // The modality is set before show because Qt does not apply a change of it to a window already
    // visible.
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    QEventLoop loop;
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    // The widget may be deleted while events are handled; w then turns null, so it is tested
    // before isVisible is called.
    while (w && w->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace tovel
