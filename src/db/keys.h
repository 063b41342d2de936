// Keys, SQL and form routines.
//
// The data file has no automatic numbering: a table's key `ID` is chosen by
// the program as the smallest free number counting from 1 (from 0 for the
// honour kinds). The free number is always one that no row uses, even when
// an older file holds duplicated keys or keys below the start.
//
// Two stations that read the free number and insert afterwards could pick
// the same number; AddRowWithNewID does both inside one BEGIN IMMEDIATE
// transaction, so the second station waits and then sees the first one's
// row. Use it (or allocate inside your own Transaction) for every new row.
//
// Table names: a name holding no "[" is quoted; one holding "[" is used as
// the caller wrote it. Keys are 64-bit.
#pragma once
#include "db/schema.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class QWidget;

namespace tovel {

// The smallest positive key that no row of the table uses; -1 when the
// query fails (error set). `selector` is -1: the whole table.
qint64 FreeID(const QString& table, QSqlDatabase db, int selector = -1, QString* error = nullptr);
// The smallest key from 0 that no row uses (the honour kinds start at 0).
qint64 NxtIdTbl(const QString& table, QSqlDatabase db, QString* error = nullptr);
// The smallest free member key from 1 in TBmitpall of DbMain.
qint64 NxtIdHaver(QString* error = nullptr);
// The largest key of the table, 0 when it is empty; -1 when the query fails.
qint64 LastID(const QString& table, QSqlDatabase db, int selector = -1, QString* error = nullptr);

// How AddRowWithNewID numbers the new row.
enum class NewKey {
    FirstFreeFrom1, // FreeID, NxtIdHaver
    FirstFreeFrom0, // NxtIdTbl
    LargestPlusOne, // LastID + 1 (receipt numbers)
};

// Inserts one row with the values given (text sizes checked against the
// declaration, every value bound). False with *error on refusal or failure.
bool InsertRow(QSqlDatabase db, const QString& table, const FieldValues& values,
               QString* error = nullptr);
// Allocates the key and inserts the row in one transaction (a savepoint
// when the caller's transaction is open). Returns the key, or -1 with *error.
qint64 AddRowWithNewID(QSqlDatabase db, const QString& table, NewKey rule,
                       const FieldValues& values, QString* error = nullptr,
                       const QString& keyField = QStringLiteral("ID"));

// A new row from a window that showed, before the save, the number it
// expected the row to get. The key is taken inside the write by `rule`,
// whatever was shown; `taken` tells that another row (another station's,
// stored meanwhile) holds the shown number by then, so that the window tells
// its user the number the row got (TakenNumberText).
struct ShownNumberRow {
    qint64 id = -1;     // the key stored; -1 on failure (error set)
    bool taken = false; // the shown number was another row's at the save
};
ShownNumberRow AddRowForShownNumber(QSqlDatabase db, const QString& table, NewKey rule,
                                    qint64 shown, const FieldValues& values,
                                    QString* error = nullptr,
                                    const QString& keyField = QStringLiteral("ID"));
// True when the table holds a row whose key is `id`; false with *error when
// the query fails.
bool KeyTaken(QSqlDatabase db, const QString& table, qint64 id, QString* error = nullptr,
              const QString& keyField = QStringLiteral("ID"));
// The message that the shown number was taken at another station and the
// record stored under `id`, in Hebrew or in English.
QString TakenNumberText(qint64 shown, qint64 id, bool english);

// Sets the values given on the row whose key is `id` (text sizes checked
// against the declaration, every value bound). False with *error on refusal
// or failure.
bool UpdateRow(QSqlDatabase db, const QString& table, const FieldValues& values, qint64 id,
               QString* error = nullptr, const QString& keyField = QStringLiteral("ID"));

// Executes one statement with bound values on the connection (DbMain by
// default). Returns false with *error when it fails: a caller that writes
// the user's data must check it; a caller that only tidies up may ignore it.
bool RunSql(QSqlDatabase db, const QString& sql, const QVariantList& params = {},
            QString* error = nullptr);
bool RunSql(const QString& sql, const QVariantList& params = {}, QString* error = nullptr);

// Shows a window: modal (1) returns when the window closes; modeless (0)
// returns at once.
void ShowFrm(QWidget* window, int modal);

// The table name as it goes into a query (see the bracket rule above).
QString TableRef(const QString& table);

} // namespace tovel
