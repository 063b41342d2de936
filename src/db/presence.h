// Which other stations have the data file open.
//
// A station is present by a lock the operating system holds for it: from
// the moment it opens the data file until it lets go of it, whatever it does
// meanwhile (a long write, a question, a message box), it holds a shared
// lock on the stations' lock file beside the data file ("Tovel.dat.stations"):
// on its first byte, which a swap takes exclusively, and on a byte of its
// own, found from its id for the run. The system lets go of both when the
// station ends, however it ends; no write to the data file and no clock
// takes part. A swap (db/swapcoordinator.h) claims the first byte: refused,
// it names the stations whose own bytes are held, from their rows.
//
// The rows (TBcompuser) only name the stations: every running station keeps
// one row under its id, whose counter (`tick`) it bumps at every turn of its
// presence beat (every 3 seconds); the beat of every station removes rows
// that stood still for ten turns as it watched them.
#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace tovel {

struct PresentStation {
    QString computer;
    QString user;
    QString id; // the station's id for its run
    bool operator==(const PresentStation& o) const { return id == o.id; }
};

// The names this station writes in its own row, and its id for the run.
void setThisStation(const QString& computer, const QString& user);
PresentStation ThisStation();

// How often a station bumps its counter (3 seconds), and how long a swap
// waits for the other stations to let go of the file (3.5 seconds). Tests
// shorten both.
int PresenceTickMs();
void setPresenceTickMs(int ms);
int PresenceWatchMs();
void setPresenceWatchMs(int ms);

// One turn on an open connection to the data file: this station's row
// written (its counter bumped, its names and time of day for a reader), and
// the rows that stood still for ten turns, or have no names at all,
// removed; in one transaction.
bool PresenceTick(QSqlDatabase db, const QString& computer, const QString& user,
                  QString* error = nullptr);
// This station's row removed (as it shuts down).
void RemoveThisStation(QSqlDatabase db);

// The beat: from EnablePresenceBeat until DisablePresenceBeat, a thread of
// its own bumps this station's counter on a connection of its own to the
// data file whenever no turn came for a turn's length, so that a station
// busy with long work stays seen. It follows the data file's connection
// (DbMain): it opens the file OpenDb opened for it, lets go of it when that
// connection closes, and stops once the file's name leads to another file.
// It also takes and lets go of this station's presence on that file.
void EnablePresenceBeat(const QString& computer, const QString& user);
void DisablePresenceBeat();
void PresenceFollowsDataFile(const QString& dataFile); // empty: let go

// The stations' lock file beside a data file, and the byte of it that the
// station of an id holds (a test stands for another station by them).
QString StationsLockPath(const QString& dataFile);
long long StationLockByte(const QString& stationId);

// This station present on `dataFile` (OpenDb does it for the data file's
// connection, before the file is opened; a KeepPresent does it across an
// action that closes the connection and opens it again). Taken twice it is
// held once, until the last holder lets go. While a swap claims the file it
// waits up to waitMs (the wait shown), then fails with the reason. A lock
// file that stands and cannot be opened (another user's) fails it with the
// reason: the station would run unseen. A folder where the lock file is
// missing and cannot be made holds no presence: no swap can be made there by
// this user either. Where the system refuses the locks themselves, the
// station's rows stand for it (PresenceClaim::take).
bool HoldPresence(const QString& dataFile, int waitMs, QString* error = nullptr);
void LetGoOfPresence(const QString& dataFile);
// True while this station holds its presence on `dataFile`.
bool HoldsPresence(const QString& dataFile);
// The presence's marks kept on the lock file the name leads to: a lock file
// removed or replaced while the station holds its presence (the fstat of
// the one locked against the stat of the name) gets them anew, its own
// byte first. The beat does it at each of its wakes.
void KeepPresenceMarks();
// The error number that keeps this station from opening an existing
// stations' lock file beside `dataFile` (0: none, or it holds its presence
// already), and what the user is told of it (0 Hebrew, 1 English).
int StationsFileProblem(const QString& dataFile);
QString StationsFileProblemText(const QString& dataFile, int err, int language);
// Test hook: called before every lock of the stations' lock file is taken
// or tested; a non-zero result is the error number the system is taken to
// have given (a share whose byte locks fail). Empty: no fault.
using PresenceLockFault = std::function<int()>;
void setPresenceLockFault(PresenceLockFault fault);

class KeepPresent {
public:
    explicit KeepPresent(const QString& dataFile);
    ~KeepPresent();
    KeepPresent(const KeepPresent&) = delete;
    KeepPresent& operator=(const KeepPresent&) = delete;

private:
    QString file_;
    bool held_ = false;
};

// A swap's claim on the data file: no other station present, and none can
// become present until the claim goes. This station's own presence does not
// count: it is turned into the claim, and back when the claim goes.
class PresenceClaim {
public:
    explicit PresenceClaim(const QString& dataFile);
    ~PresenceClaim();
    PresenceClaim(const PresenceClaim&) = delete;
    PresenceClaim& operator=(const PresenceClaim&) = delete;
    // Waits up to watchMs (the wait shown) for the other stations to let go.
    // False: *others gets those still present, by their rows (a station of
    // no readable row is named by empty names), and *why the refusal's
    // text. With the first byte free, a station that holds its own byte (its
    // marks moved to a lock file made anew) still counts. A lock file that
    // cannot be opened refuses with the reason; where the system refuses the
    // locks themselves, the rows decide: the stations whose counter moves
    // while watched are present.
    bool take(int watchMs, QList<PresentStation>* others, QString* why = nullptr);
    void release();

private:
    QString path_;
    int fd_ = -1;
    bool own_ = false;  // the fd is this station's own presence
    bool held_ = false; // the first byte taken exclusively
};

// The other stations that have the data file `dataFile` open, waited for
// up to watchMs (the wait shown while it lasts); this station does not
// count.
QList<PresentStation> OtherStationsOpen(const QString& dataFile, int watchMs = -1);

// The refusal of a swap while they are open, naming each (0 Hebrew, 1
// English).
QString OtherStationsOpenText(const QList<PresentStation>& stations, int language);

} // namespace tovel
