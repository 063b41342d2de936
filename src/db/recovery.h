// Start-up's look at what an interrupted file swap left in the program
// folder (db/fileswap.h), before the data file is opened.
//
// With the data file in its place, whatever a swap left beside it is cleared:
// the new file it had not yet put in place, the converted copy a restore was
// reading, the work file of a compaction or conversion, a second name of the
// data file made for a swap that never came, a set-aside marker whose move
// never came. The data file is then the one from before the action.
//
// Without the data file, the folder is looked at before a new, empty file
// may be made: a marker of a deliberate set-aside lets the new file come (and
// says so); a complete new file of a restore or a compaction is put in place
// (the action finished); failing that, a data file set aside in the last
// hour goes back (the action rolled back). Each of these is told to the user.
#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tovel {

struct RecoveryReport {
    enum class Outcome {
        Nothing,    // nothing was left over
        Cleared,    // the data file stood; leftovers of an interrupted action removed
        Finished,   // the data file was missing: the interrupted action was finished
        RolledBack, // the data file was missing: the file set aside before it went back
        SetAside,   // the data file was set aside on purpose: a new one may be made
        Busy,       // another station swaps the data file now; nothing was touched
    };
    Outcome outcome = Outcome::Nothing;
    QString kept;        // the set-aside file the outcome names, if any
    QStringList removed; // the leftovers removed
    QString message;     // what to tell the user; empty when there is nothing to tell
};

// Looks at the data file `dataFile` and its pictures file (Tovel.pic beside
// it) as described above. `now` dates "the last hour". Holds the data
// file's lock while it works; when another station holds it, waits up to
// waitMs and then gives up (Busy). The message is in `language` (0 Hebrew,
// 1 English; -1: the language of the data file as it stands afterwards).
RecoveryReport RecoverDataFile(const QString& dataFile,
                               const QDateTime& now = QDateTime::currentDateTime(),
                               int language = -1, int waitMs = 10000);

// The language setting of a data file (0 Hebrew, 1 English), read without
// changing the file; 0 for a file that is missing or not this program's.
int FileLanguage(const QString& dataFile);

} // namespace tovel
