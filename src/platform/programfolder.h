// The program folder: the folder that holds Tovel.dat, Tovel.pic and pic/.
#pragma once
#include <QString>
#include <QStringList>

namespace tovel {

// The folder chosen for this run (set once at start-up).
QString programFolder();
void setProgramFolder(const QString& folder);

// The environment variable that names the program folder.
inline constexpr char kFolderEnvironment[] = "TOVEL_FOLDER";

// Chooses the program folder for a run: "--folder DIR" (or "--folder=DIR")
// among the arguments, else the environment variable TOVEL_FOLDER, else the
// per-user data folder (~/.local/share/tovel). The folder and pic/ under it
// are created when missing. Returns the absolute, clean path; on failure
// returns "" and puts a message (in Hebrew, with the path) into *error.
QString resolveProgramFolder(const QStringList& args, QString* error = nullptr);

} // namespace tovel
