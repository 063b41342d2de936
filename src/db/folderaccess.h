// Whether the program may write its data folder and data files, and what to
// tell the user when it may not.
#pragma once
#include <QSqlDatabase>
#include <QString>

namespace tovel {

// Empty when the folder of `dataFile` can be written, has room for a
// change, and the data file and the pictures file beside it (those that
// exist) can be written. Otherwise the message, in `language` (0 Hebrew, 1
// English): which folder or file cannot be written and why, in the
// program's words.
QString UnwritableFolderText(const QString& dataFile, int language);

// The message for a write to the data file that failed for want of room or
// of leave to write, told from the failure itself: `error` is the failed
// statement's error, whose SQLite words say a full disk ("database or disk is
// full") or a file that may not be written ("readonly database"; the folder
// and file then say whether for a read-only drive or for want of
// permission). The message names the data file, says why in the program's
// words, in `language`, and that the change that failed left the data file
// as it was (SQLite writes a change whole or not at all). Empty for any other
// failure.
QString DataFileWriteText(const QString& dataFile, const QString& error, int language);

// True when the system itself refused SQLite's locks on the data file or
// on the pictures file beside it, as a share that does not honour
// byte-range locks does (db/filelayer.h): not a file held by another.
bool DataFilesLocksRefused(const QString& dataFile);

// The data file's share refuses its locks: which file, that the program
// cannot work on it safely so, and what to do (the README's advice), in
// `language`.
QString LocksRefusedText(const QString& dataFile, int language);

// A failed read or write of the data files, told in the program's words and
// in `language`: which file, why (no room, read-only, held by another
// station, locks refused by the share, damaged) and that what was stored is as it was. `db` is the
// connection the failure came from (the data file, with the pictures file
// attached or not, or the pictures file itself); `error` the failure as the
// statement or the transaction gave it. A damaged file is found by SQLite's
// quick check of each file of the connection. Empty for a failure of any
// other kind.
QString DataFilesFailureText(QSqlDatabase db, const QString& error, int language);

// Why a lock file beside the data file (the data file's lock file, the
// stations' lock file) could not be made or opened, from the system's error
// number, in the program's words: in a folder that may be written, a lock
// file that may not be opened (another user's, or of no leave to read or
// write) is the obstacle, not the folder.
QString LockFileErrorText(const QString& lockFile, int errorNumber, bool english);

// A failure as a window tells it: DataFilesFailureText's words when the
// failure is of a kind it knows, else `error` as it is (the program's own
// words, such as a value too long for its field).
QString DataFilesOutcomeText(QSqlDatabase db, const QString& error, int language);

// What a window says when what it was to store was not stored: that the
// record was not saved, in `language`, and why, as DataFilesOutcomeText
// words `error`.
QString NotStoredText(QSqlDatabase db, const QString& error, int language);

} // namespace tovel
