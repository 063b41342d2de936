// Older data files: old table and field names, obsolete fields and fields
// whose name or type changed.
//
// Old names are brought to the current ones by two fixed maps (old name ->
// new name, looked up without regard to case). A rename that would clash
// with an existing name is skipped and the old one stays.
//
// Tables whose names begin with neither "TB" nor "MS" are dropped only when
// they are provably the program's own scratch: the language layout tables of
// older versions (their twelve layout columns and nothing else) and the
// scratch table `tmp` of the last-honour repair. Every other such table may
// hold someone's data and is kept.
//
// Every routine works in one transaction: it completes, or leaves the file
// as it was. A conversion never deletes the old field before its values are
// safe in the new one.
#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <utility>

namespace tovel {

using NameMap = QList<std::pair<QString, QString>>; // old name -> new name

// Fills the two maps (once per run; a second call changes nothing).
void FillNameMaps();
const NameMap& TableNameMap();
const NameMap& FieldNameMap();
// The new name of an old one, or an empty text when the map has none.
QString MapName(const NameMap& map, const QString& oldName);

// Renames one table or field; false (and nothing changed) when it is
// missing or the new name exists already.
bool RenTbl(QSqlDatabase db, const QString& oldName, const QString& newName);
bool RenFld(QSqlDatabase db, const QString& table, const QString& field, const QString& newName);
// Renames tables by the table map, then fields (of any table) by the field
// map.
bool RenByMaps(QSqlDatabase db, QString* error = nullptr);
// Drops the scratch tables described above. *kept receives the names of the
// other foreign tables, which stay.
bool DropForeign(QSqlDatabase db, QStringList* kept = nullptr, QString* error = nullptr);
// RenByMaps, then DropForeign.
bool FixOldNames(QSqlDatabase db, QString* error = nullptr);
bool FixOldNames(const QString& file, QString* error = nullptr);
// Deletes every field whose name contains "?" (tables beginning "MS" aside).
bool DelBadFlds(QSqlDatabase db, QString* error = nullptr);

// Deletes the fields the program no longer has.
bool DelOldFlds(QSqlDatabase db, QString* error = nullptr);
// The field conversions: new names, new types, or both.
bool UpDateFlds(QSqlDatabase db, QString* error = nullptr);
// One conversion: the old field's values move into the field `newName` of
// the new type (created when missing, replaced in every row when it exists).
// Nothing happens when the old field is missing, or when the names match and
// the type is already the new one.
bool AltFld(QSqlDatabase db, const QString& table, const QString& oldName, const QString& newName,
            int newType, int newSize, QString* error = nullptr);
bool AltFld(const QString& file, const QString& table, const QString& oldName,
            const QString& newName, int newType, int newSize, QString* error = nullptr);

} // namespace tovel
