// The mark of a data file closed cleanly. A station that closes its
// connection to a file with no change under way writes, beside the file, the
// file's state as it leaves it (device, inode, size, change and modification
// times, and SQLite's change counter from the file's header). A later start
// that finds the file in that very state knows that nothing has written to it
// since, and so spares the whole-file check that a file left by a killed
// station or changed by other hands needs. Any write moves the change time
// and the counter, so a mark never stands for a file written after it.
#pragma once
#include <QString>

namespace tovel {

// Writes the mark of `file` ("<file>.closed") as it stands now, or removes
// a mark it cannot write; nothing while a journal stands beside the file (a
// change under way at another station, or one to roll back).
void MarkClosedCleanly(const QString& file);
// True when `file` is in the state its mark records and no journal stands
// beside it.
bool ClosedCleanlyAsIs(const QString& file);
// The mark's name beside `file`.
QString CleanCloseMarkName(const QString& file);

} // namespace tovel
