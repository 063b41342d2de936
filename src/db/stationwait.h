// Waiting for the data file while another station holds it.
//
// Stations that share one data file take turns at writing it: a write waits
// while another station holds the file's lock. The connections wait through
// this handler rather than a bare timeout, so the waiting window shows that
// it waits (platform/waitline.h): a busy pointer, and after a second a line
// saying that another station holds the file. When the time runs out the
// statement fails as busy, and the caller says what was not saved while the
// window keeps what was typed.
#pragma once
#include <QSqlDatabase>
#include <QString>
#include <functional>

class QWidget;

namespace tovel {

// Sets the wait on an open SQLite connection (OpenDb does it for every
// connection it opens).
void InstallStationWait(QSqlDatabase db);
// True when the connection waits through this handler.
bool HasStationWait(QSqlDatabase db);

// For its span, a statement that finds the file held gives up at once
// instead of waiting: for a write no user waits for (the presence row), which
// tries again at its next turn.
class NoStationWait {
public:
    NoStationWait();
    ~NoStationWait();
    NoStationWait(const NoStationWait&) = delete;
    NoStationWait& operator=(const NoStationWait&) = delete;

private:
    bool before_;
};

// True while a statement waits for the file (the windows repaint meanwhile,
// and a statement run then gets no wait of its own).
bool StationWaitRunning();

// How long one wait for the file lasts, in milliseconds (10 seconds unless
// changed; tests shorten it). Once a wait has given up, the later
// statements of the same task that find the file held give up at once: a
// task is what the program does between two waits for its user (a window's
// load of many statements, a save), so a load waits the limit once.
int StationWaitTimeout();
void setStationWaitTimeout(int ms);
// What the program does from now on is a task of its own, whose waits get
// the whole limit again (the program begins one when it waits for its user,
// or the user's hand reaches it; a test at its start).
void BeginWaitTask();

// The line shown while a write waits.
QString StationWaitText();
// The reason given when a write gave up waiting: nothing was saved, what was
// typed stays in the window.
QString StationBusyText();
// The reason given when a window's read gave up waiting: what it was to
// show could not be read (in `language`: 0 Hebrew, 1 English).
QString StationBusyReadText(int language = 0);
// True when an error text is that of a file held by another station (busy or
// locked, as SQLite or this module words it).
bool IsStationBusy(const QString& error);

// Tells whether a statement gave up waiting for the file since the watch was
// made: a window's load of many reads, some of which say nothing of a
// failure (a setting read with its default kept), learns so whether any of
// them could not read.
class StationWaitWatch {
public:
    StationWaitWatch();
    bool gaveUp() const;

private:
    unsigned long long from_;
};

// What a window or a report says when it could not read what it was to show,
// in `language`: why (the file held past the wait, locks refused by the
// share, or as DataFilesOutcomeText words `error`; an empty error is a file
// held), and that Retry reads again.
QString ReadFailedText(QSqlDatabase db, const QString& error, int language);

// Runs `reads`, what a window or a report reads to show (it returns the
// error of a read that failed, empty when none said so), and runs it again
// while one of its statements could not read and the user chooses Retry on
// ReadFailedText, shown over `parent`; a read again waits the whole limit.
// True once everything was read, false when the user gave up.
bool ReadUntilShown(QSqlDatabase db, int language, QWidget* parent, const QString& title,
                    const std::function<QString()>& reads);

} // namespace tovel
