// Whether the program may write its data folder and data files, and what to
// tell the user when it may not.
#pragma once
#include <QString>

namespace tovel {

// Empty when the folder of `dataFile` can be written and so can the data
// file and the pictures file beside it (those that exist). Otherwise the
// message, in `language` (0 Hebrew, 1 English): which folder or file cannot
// be written and why, in the program's words.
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

} // namespace tovel
