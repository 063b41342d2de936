// Start-up's look at what an interrupted file swap left in the program
// folder (db/fileswap.h), before the data file is opened.
//
// With the data file in its place, whatever a swap left beside it is cleared:
// the new file it had not yet put in place, the converted copy a restore was
// reading, the work file of a compaction or conversion, a second name of the
// data file made for a swap that never came, a set-aside marker whose move
// never came. The data file is then the one from before the action.
//
// Only what a swap recorded is acted on (db/fileswap.h): with its record,
// a swap whose rename came is told as finished; without the data file, the
// complete new file the record names is put in place (finished), failing
// that the kept file it names goes back (rolled back). A marker of a
// deliberate set-aside lets the new file come (and says so); it stays until
// the new file stands. A dated file the folder holds is never put back by
// its name or age: a data file missing with no swap recorded is reported
// (Missing) with the dated copies found, for the user to choose.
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
        Missing,    // the data file is missing and no swap was recorded: see copies
    };
    Outcome outcome = Outcome::Nothing;
    QString kept;        // the set-aside file the outcome names, if any
    QStringList removed; // the leftovers removed
    QStringList copies;  // Missing: the dated copies in the folder, newest first
    QString message;     // what to tell the user; empty when there is nothing to tell
};

// Looks at the data file `dataFile` and its pictures file (Tovel.pic beside
// it) as described above. Holds the data
// file's lock while it works; when another station holds it, waits up to
// waitMs and then gives up (Busy). The message is in `language` (0 Hebrew,
// 1 English; -1: the language of the data file as it stands afterwards).
RecoveryReport RecoverDataFile(const QString& dataFile, int language = -1, int waitMs = 10000);

// The dated copies of the data file in a folder ("yyyymmddhhmmss.dat"),
// newest first; of the pictures file with the suffix ".pic".
QStringList DatedCopies(const QString& folder, const QString& suffix = QStringLiteral(".dat"));

// The language setting of a data file (0 Hebrew, 1 English), read without
// changing the file; 0 for a file that is missing or not this program's.
int FileLanguage(const QString& dataFile);

} // namespace tovel
