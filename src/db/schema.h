// The declared schema of both data files: every table with its fields, their
// type codes and text sizes, in the order the schema writer ensures them.
// Creating a file, checking it and upgrading it all read this one table.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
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

// What the delete of a row that a link names does to the rows naming it.
enum class OnDelete {
    Remove,  // the naming row goes with it
    Clear,   // the link is set to none
    Refused, // the row is not deleted while a link names it (or is never deleted)
};

// A field that names a row of another table (or of its own), declared
// beside the field: the link audit, ClearLinksTo, the key repair and the
// start-up check all read the file's links from these declarations.
struct LinkDecl {
    const char* rule;     // the audit's name for the link: short and stable
    const char* words;    // what holds while the link is whole
    const char* keyTable; // the rows named ...
    const char* key;      // ... by this field of theirs (their number, or a name)
    // 0 (or an empty field) names no row; otherwise 0 names the row numbered 0.
    bool zeroIsNone;
    OnDelete onDelete;
    const char* none = nullptr; // the value (SQL) a cleared link takes
    // What the named row must be besides its key (SQL on the alias k).
    const char* keyCondition = nullptr;
    // The naming rows are made from the row they name (a member's personal
    // events from his dates) and go with it: they never keep it.
    bool derived = false;
    // Where 0 names no row: a condition (SQL on the naming table) that picks
    // the rows whose 0 names the row numbered 0 all the same.
    const char* zeroNames = nullptr;
    // The named rows are in the data file while the naming rows are in the
    // pictures file (a member's picture).
    bool inDataFile = false;
    // What is named, as the start-up check says it: Hebrew and English.
    const char* namedHebrew = "";
    const char* namedEnglish = "";
    // A row named that may be missing without fault (an honour's kind the
    // kinds' table lacks: the honours list shows it without its name): the
    // audit names it, the start-up check logs it, and neither counts it
    // broken.
    bool mayBeMissing = false;
};

struct FieldDecl {
    const char* name; // UTF-8
    int type;
    int size; // characters, for dbText only; 0 otherwise
    // The row this field names, when it names one.
    const LinkDecl* link = nullptr;
    // Why a field whose name, type or values look as if it named rows names
    // none (a name copied into the row, a number of another kind).
    const char* noLink = nullptr;
    QString Name() const { return QString::fromUtf8(name); }
};

// How the start-up check names a row to the user: `hebrew` and `english`
// with %1 for the text the SQL expression `who` (on the alias r) gives.
struct RowNaming {
    const char* hebrew = "";
    const char* english = "";
    const char* who = "''";
};

struct TableDecl {
    const char* name; // UTF-8
    std::span<const FieldDecl> fields;
    RowNaming naming = {};
    QString Name() const { return QString::fromUtf8(name); }
};

// A declared link with the table and field that hold it.
struct DeclaredLink {
    const TableDecl* table;
    const FieldDecl* field;
    const LinkDecl* link;
    bool picturesFile; // the naming rows are the pictures file's
};
// Every link of both files, in the order of the tables and their fields.
const QVector<DeclaredLink>& DeclaredLinks();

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
