// The mark of a data file closed cleanly. A station that closes its
// connection to a file with no change under way writes, beside the file, the
// file's state as it leaves it (device, inode, size, change and modification
// times, and SQLite's change counter from the file's header). A later start
// that finds the file in that very state knows that nothing has written to it
// since, and so spares the whole-file check that a file left by a killed
// station or changed by other hands needs. Any write moves the change time
// and the counter, so a mark never stands for a file written after it.
//
// A mark says only what was checked: a connection that met a damaged file or
// an I/O error while it was open (SQLite reports every such error to this
// process's log, of whichever file) writes no mark, nor one whose file was
// written meanwhile by other hands (another program, a failing disk, a sync
// tool: its time moved and SQLite's change counter did not, between two
// looks: before and after each change a watched connection made, at each
// turn of the presence beat and at the close); the next start reads the
// whole file again.
#pragma once
#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace tovel {

// The first `bytes` bytes of a data file that this process may have open
// through SQLite, read through SQLite's own file layer: closing a descriptor
// of a file ends every lock this process holds on it, so a descriptor of our
// own must never be closed while a connection holds the file; SQLite's layer
// keeps such a descriptor until the locks are let go. Empty when the file
// cannot be opened or holds fewer bytes.
QByteArray ReadFileStart(const QString& path, int bytes);
// True when the file begins with SQLite's header, read as ReadFileStart
// reads.
bool HasSqliteHeader(const QString& path);

// The damaged-file and I/O errors SQLite reported in this process so far
// (primary codes SQLITE_CORRUPT, SQLITE_NOTADB, SQLITE_IOERR).
quint64 FileErrorsSeen();
// Test hook: counts one such error, as SQLite's log would.
void NoteFileError();

// Watches the file open on the connection for writes by other hands, from
// now until the mark is written or refused at its close (OpenDb does it for
// the data and pictures files' connections).
void WatchForOtherHands(sqlite3* handle);
// A look at every watched file (the presence beat's turns).
void LookForOtherHands();
// The file open on the connection looked at after each change it makes
// (the presence beat's own connection), for the watch.
void NoteChangesOf(sqlite3* handle);
// Told of each statement that a connection traced by NoteChangesOf (or
// WatchForOtherHands) begins, for a check that no statement begins where
// none may; null stops it. A connection holds one trace only, so this is
// how a second look at its statements shares it.
using StatementStartWatch = void (*)(sqlite3_stmt*);
void SetStatementStartWatch(StatementStartWatch watch);

// Writes the mark of `file` ("<file>.closed") as it stands now, or removes
// a mark it cannot write; nothing while a journal stands beside the file (a
// change under way at another station, or one to roll back), nor when a
// damaged-file or I/O error was met since `errorsAtOpen` (FileErrorsSeen()
// as the connection opened the file).
void MarkClosedCleanly(const QString& file, quint64 errorsAtOpen);
// The watch of a file whose connection closed without a mark (its name led
// to another file by then): ended, so that the beat looks at it no more.
void EndWatchForOtherHands(const QString& file);
// True when `file` is in the state its mark records and no journal stands
// beside it.
bool ClosedCleanlyAsIs(const QString& file);
// The mark's name beside `file`.
QString CleanCloseMarkName(const QString& file);

} // namespace tovel
