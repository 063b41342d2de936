// The declared schema of both data files: every table with its fields, their
// type codes and text sizes, in the order the schema writer ensures them.
// Creating a file, checking it and upgrading it all read this one table.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <span>
#include <utility>

class QSqlDatabase;

namespace tovel {

// Field type codes as the program has always numbered them.
enum DbType : int {
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3, // stored as a 64-bit integer: keys never overflow at 32767
    dbLong = 4,
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,  // ISO text "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss"
    dbText = 10, // size = the most characters the field takes (1 to 255)
    dbLongBinary = 11,
    dbMemo = 12,
};

struct FieldDecl {
    const char* name; // UTF-8
    int type;
    int size; // characters, for dbText only; 0 otherwise
    QString Name() const { return QString::fromUtf8(name); }
};

struct TableDecl {
    const char* name; // UTF-8
    std::span<const FieldDecl> fields;
    QString Name() const { return QString::fromUtf8(name); }
};

// The 22 tables of Tovel.dat, in the order the schema writer ensures them.
std::span<const TableDecl> DataTables();
// The one table of Tovel.pic.
const TableDecl& PicturesTable();

// Case-insensitive lookups in the data file's declaration; nullptr when
// the table or field is not declared.
const TableDecl* FindTable(const QString& table);
const FieldDecl* FindField(const QString& table, const QString& field);

// The SQLite column type of a type code: TEXT(n) for Text, TEXT for Memo,
// INTEGER, REAL, BOOLEAN, DATETIME, BLOB.
QString SqlType(int type, int size);
// The column definition used when a field is created. A Text field carries
// CHECK(length(f) <= n), so no writer can store a longer value.
QString ColumnDef(const QString& field, int type, int size);

// One row's values by field name, in the order they are written.
using FieldValues = QList<std::pair<QString, QVariant>>;

// Refuses a text longer than its declared field. Undeclared tables and
// fields, non-text fields, Null and Empty pass. The message names the table,
// the field, the length and the limit.
bool CheckTextSize(const QString& table, const QString& field, const QVariant& value,
                   QString* error = nullptr);
// CheckTextSize for every value of a row; stops at the first refusal.
bool CheckRow(const QString& table, const FieldValues& values, QString* error = nullptr);

// What the file lacks of the declaration: one line per missing table or
// field ("TBmitpall.family"). Empty when the file has everything.
QStringList MissingSchema(QSqlDatabase db, std::span<const TableDecl> tables);

} // namespace tovel
