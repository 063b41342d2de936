// The two data files and the schema writer.
//
// Tovel.dat (the data) and Tovel.pic (member pictures) live in the program
// folder. NEW_DB creates whichever is missing and brings an existing file of
// any age up to the declared schema; it runs at every start before the data
// file is opened, and on every file the backup window copies to or from.
// Running it again on a current file changes nothing.
#pragma once
#include <QString>

namespace tovel {

// The paths of the two files: "<folder>/Tovel.dat" and "<folder>/Tovel.pic".
void SetDataFolder(const QString& folder);
QString DatFile();
QString PicFile();

// Brings `datFile` and the pictures file PicFile() to the current schema,
// seeds the rows every file needs, runs the data upgrades the file lacks and
// leaves PicDB() open on the pictures file. False with *error (a clear
// message) when a file cannot be opened or written, when a step failed (the
// step leaves nothing half-done; the next call tries again), or when the file
// comes from a newer version of the program (then it is not touched).
bool NEW_DB(const QString& datFile, QString* error = nullptr);

// Files of this program carry no database password: nothing to remove.
void בטל_סיסמה(const QString& file);

// Start-up: names the files in `folder`, runs NEW_DB and opens DbMain() on
// the data file (PicDB() is left open by NEW_DB).
bool OpenDataFiles(const QString& folder, QString* error = nullptr);
// Closes DbMain() and PicDB().
void CloseDataFiles();

} // namespace tovel
