// Start-up of the program: prepares the program folder, refuses a second
// copy, creates or upgrades and opens the data file, shows the main window
// with the main menu, and runs the start-up data fixes.
#pragma once
#include "db/swap/swap.h"

#include <QString>
#include <QStringList>
#include <memory>

class QApplication;

namespace tovel {

class FrmTovel;

// The short-date format found at start-up, restored at shut-down (only when
// it could be read).
extern QString OldDatFrmt;
extern bool OldDatFrmtRead;

struct StartupResult {
    bool ok = false;        // false: the program ends (error already shown)
    bool otherCopy = false; // another copy runs; this one ends quietly
    bool closed = false;    // the user closed the program at a question; nothing was made
    // The data file was being replaced at another station and the user chose
    // to close rather than wait; nothing was opened.
    bool closedWhileReplaced = false;
    QString error;            // what stopped start-up
    int errorLanguage = 0;    // its language (0 Hebrew, 1 English)
    int namelessDeleted = 0;  // nameless member rows removed
    int namelessKept = 0;     // nameless member rows kept because others use them
    int undatedFixed = 0;     // money lines given the default pledge date
    int expenseKindFixed = 0; // expense rows of the older kind renamed
    bool personalEventsRebuilt = false;
    bool moviePlayed = false;
    // What was found of an interrupted swap of the data file.
    RecoveryReport::Outcome recovery = RecoveryReport::Outcome::Nothing;
    // What start-up did to the files and told the user (each in one box).
    QStringList notices;
};

// Runs the start-up steps in order on the given main window. Errors are
// returned, not shown.
StartupResult RunStartup(FrmTovel& window, const QString& programFolder);

// The program: start-up, then the event loop until the main window closes.
// An error during start-up is shown and ends the program with exit code 1.
int RunTovel(QApplication& app, const QString& programFolder);

} // namespace tovel
