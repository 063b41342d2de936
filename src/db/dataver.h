// The data version of a file and the one-time data upgrades.
//
// The settings row's `VER` holds the version of the program that last
// brought the file up to date: major * 100000000 + minor * 1000 + revision.
// Each upgrade step has a threshold and runs once, on a file whose stored
// version is below it. A step runs in its own transaction and records its
// threshold in `VER` in that same transaction, so it either completes and is
// never repeated, or leaves the file as it was and runs again next time.
// The program's own version is written only after every step succeeded. A
// file from a newer program is refused and left untouched.
#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace tovel {

// This program's version number (100121171 for 1.121.171).
qint32 VerNum();
// "major.minor.revision" of a version number.
QString VerTxt(qint64 n);

// The stored version of the settings row (record 1): Null when unset, Empty
// when the file has no settings table or no `VER` field yet.
QVariant StoredVer(QSqlDatabase db);
// The refusal for a file stamped by a newer program; empty when the file
// may be opened.
QString NewerFileError(QSqlDatabase db);

// Runs the data upgrades the file lacks and stamps the version. False with
// *error when a step failed (that step left nothing behind) or the file is
// newer than this program.
bool UpDataVer(QSqlDatabase db, QString* error = nullptr);

// The key repair, run at every build: in every table with a numeric field
// `ID`, when some row has ID 0, rows with ID 0 or with the ID of the row
// before (walked in ID order) get the table's highest ID + 1. The honour
// kinds and the seating plan keep their 0 keys; receipts keep their numbers
// (printed, and shared by the lines of one receipt). The one row of a table
// numbered 0 takes the links that name it (by the file's table of links,
// db/linkaudit.h: only where a 0 names a row, not where it names none) and
// a member his picture to the new number, in the same transaction, so that
// nothing is left under 0. A key that links name and that several rows
// share (a repeated number, or several rows numbered 0) names no one row:
// those rows keep it (*leftAlone names each). Every change of a table
// happens in one transaction.
bool FixZeroID(QSqlDatabase db, QStringList* leftAlone = nullptr);

} // namespace tovel
