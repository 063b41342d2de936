// Defining and tidying the structure of a data file: create a file, make sure
// of a table or a field, drop a table or a field. All of them are idempotent:
// a structure that is already there is left as it is (never retyped), and
// table and field names are compared without regard to case.
//
// The path forms open the file for the one call and close it again; the
// connection forms work on a connection the caller holds open (the schema
// writer uses those, so it opens the file once). They never raise: a step
// that fails leaves the file as it was, and the result says whether the
// structure is there afterwards.
#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace tovel {

// "name" quoted for SQL, inner quotes doubled.
QString QuoteId(const QString& name);

// Opens (or reopens) the named connection on an SQLite file with the
// program's settings: rollback journal, busy timeout, the Hebrew collation
// "HEBREW". Opening a missing file creates it.
bool OpenDb(const QString& connection, const QString& path, QString* error = nullptr);
// Closes and forgets the named connection.
void CloseDb(const QString& connection);
// Run by CloseDb right before it closes the data file's connection (DbMain),
// when set (the tests look at the file's links there, while it is open).
void SetBeforeDataFileCloses(std::function<void(QSqlDatabase db)> hook);

// A private connection for the span of one routine.
class ScopedDb {
public:
    explicit ScopedDb(const QString& path);
    ~ScopedDb();
    ScopedDb(const ScopedDb&) = delete;
    ScopedDb& operator=(const ScopedDb&) = delete;
    bool isOpen() const { return open_; }
    QSqlDatabase db() const;
    const QString& error() const { return error_; }

private:
    QString name_;
    QString error_;
    bool open_ = false;
};

// The user tables of a file (engine tables left out), in creation order.
QStringList TableNames(QSqlDatabase db);
// The stored spelling of a table, found without regard to case; empty when
// the file has no such table.
QString StoredTableName(QSqlDatabase db, const QString& table);
// The fields of a table in field order, and their declared SQL types.
QStringList FieldNames(QSqlDatabase db, const QString& table);
QString FieldSqlType(QSqlDatabase db, const QString& table, const QString& field);

// The tables and fields of a file, read in one query: for routines that
// look at many tables at once.
struct SchemaSnapshot {
    QStringList tables;        // creation order
    QList<QStringList> fields; // per table, field order
    QList<QStringList> types;  // declared SQL types, as fields
    // The stored spelling of a table or field, found without regard to case;
    // empty when absent.
    QString table(const QString& name) const;
    QStringList fieldsOf(const QString& table) const;
    QString field(const QString& table, const QString& name) const;
    QString fieldType(const QString& table, const QString& name) const;
};
SchemaSnapshot ReadSchema(QSqlDatabase db);

// Creates an empty data file; an existing file is left untouched.
bool CreateDB(const QString& path);
// Makes sure the table exists with at least this field.
bool AddTable(const QString& path, const QString& table, const QString& field, int type, int size);
bool AddTable(QSqlDatabase db, const QString& table, const QString& field, int type, int size);
// Makes sure the table has the field; a missing table gets nothing.
bool AddField(const QString& path, const QString& table, const QString& field, int type, int size);
bool AddField(QSqlDatabase db, const QString& table, const QString& field, int type, int size);
// Drops the table (a TEMP scratch table of the connection first); a missing
// table is no error.
bool DropTbl(const QString& table, QSqlDatabase db);
// Deletes the field; a missing table or field is no error.
bool DelFld(const QString& path, const QString& table, const QString& field);
bool DelFld(QSqlDatabase db, const QString& table, const QString& field);

} // namespace tovel
