// The data file's swaps and the stations around them, in one place: the
// byte-range locks they are all taken through, the steps of a swap and its
// record, the stations' presence, the coordinator that every swap goes
// through, the watch that keeps a replaced file from being written, and
// start-up's recovery of what a swap left. Each section says what its part
// does; the files that build them sit beside this one.
#pragma once
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>

struct sqlite3;

namespace tovel {

// ========================================================================
// Byte-range locks (db/swap/filelock.cpp)
//
// Byte-range locks of an open file, the one way the data file's lock, the
// stations' presence and the swap's look at SQLite's own locks are taken and
// tested. An open-file lock where the system has them (held by the open
// file, not the process, so that no other descriptor's close lets go of it),
// a process lock otherwise.
// ========================================================================

// Takes (F_RDLCK, F_WRLCK) or lets go of (F_UNLCK) the range of `length`
// bytes from `start` (length 0: to the end of any file). False with errno
// set: EAGAIN or EACCES while another holds a conflicting lock, any other
// number when the file's system refused the lock itself.
bool SetRangeLock(int fd, short type, off_t start, off_t length);

// Whether another than this open file holds a lock on the range that one of
// `type` would conflict with: 1 held, 0 free, -1 the system could not tell
// (errno set).
int RangeLockHeld(int fd, short type, off_t start, off_t length);

// The process, other than this one, that holds a process lock on the range
// that one of `type` would conflict with (SQLite locks its files so): 0 none,
// -1 held by one the system does not name, or it could not tell.
pid_t ProcessLockHolder(int fd, short type, off_t start, off_t length);

// ========================================================================
// Swap steps, the data file's lock and the swap record (db/swap/fileswap.cpp)
//
// Putting one file in the place of another so that the place is never empty.
//
// A data file is replaced (by a restore, a compaction or a conversion) in
// steps that leave, at every instant, either the old file or the new one
// under its name:
//  1. the new file is written whole under a work name beside it and forced to
//     disk;
//  2. the old file is kept under its set-aside name: a second name for the
//     same file (a hard link) where the file system has them, else a copy
//     forced to disk;
//  3. the new file is renamed over the old one, which the file system does in
//     one step; the folder is forced to disk after each rename.
// Before step 2 a swap record ("Tovel.dat.swap") naming the action, the
// set-aside file and the new file is written and forced to disk; it goes
// when the swap has ended. A kill between two steps leaves the record and
// work files beside an intact data file, and start-up finishes or clears
// what the record names (recovery, below); a file the record does not name is
// never taken for a set-aside one.
//
// Setting a data file aside empties its name on purpose: a marker file says
// so before the move (naming the set-aside file and the data file's
// identity), so that start-up tells that from a file that was lost, and
// stays until the new file stands in its place.
//
// Stations sharing the folder swap one at a time: a swap, and start-up's
// clearing of what a swap left, holds the file's lock. The lock is held
// through the operating system, not by a file's mere existence, so a lock
// whose holder died is free again at once.
// ========================================================================

// Test hook: called with the step's name between every two steps of a swap,
// so that a test can kill the process at each one. Empty: nothing is called.
using SwapStepHook = std::function<void(const char* step)>;
void setSwapStepHook(SwapStepHook hook);
void SwapStep(const char* step);

// Forces a file's bytes, or a folder's entries, to disk.
bool SyncFile(const QString& path, QString* error = nullptr);
bool SyncFolder(const QString& folder, QString* error = nullptr);
// Test hook: called with the folder before it is forced to disk; a non-zero
// result is taken for the error number the system gave. Empty: no fault.
using FolderSyncFault = std::function<int(const QString& folder)>;
void setFolderSyncFault(FolderSyncFault fault);

// The lock of the data file `file`, on the file `file` + ".lock" beside it.
// Taken twice in one process it is held once, until the last holder lets it
// go; a holder that lets go removes the lock file.
class DataFileLock {
public:
    explicit DataFileLock(const QString& file);
    ~DataFileLock();
    DataFileLock(const DataFileLock&) = delete;
    DataFileLock& operator=(const DataFileLock&) = delete;
    // Takes the lock, waiting up to waitMs while another station holds it.
    // False when it is still held elsewhere (heldElsewhere()) or cannot be
    // made (error()).
    bool lock(int waitMs = 0);
    void unlock();
    bool isLocked() const { return locked_; }
    bool heldElsewhere() const { return heldElsewhere_; }
    const QString& error() const { return error_; }
    // The system's error number when the lock file could not be made or
    // opened (0: it could, or it was held elsewhere).
    int errorNumber() const { return errno_; }
    const QString& path() const { return path_; }

private:
    QString path_;
    QString error_;
    int errno_ = 0;
    bool locked_ = false;
    bool heldElsewhere_ = false;
};
QString LockPath(const QString& file);

// Work names beside a data file: the new file of a restore ("Tovel.dat.part"),
// the converted copy of an Access file the table-by-table restore reads
// ("Tovel.dat.source"), and the marker of a deliberate set-aside
// ("Tovel.dat.setaside", holding the set-aside file's name).
QString WorkPartPath(const QString& dataFile);
QString SourceCopyPath(const QString& dataFile);
QString SetAsideMarkerPath(const QString& dataFile);
// The record of a swap under way ("Tovel.dat.swap").
QString SwapRecordPath(const QString& dataFile);

// What a swap record holds: the action ("restore", "compaction",
// "conversion"), and the names (in the data file's folder) of the file the
// old one is kept as (empty: there was no old file) and of the new file.
struct SwapRecord {
    QString action;
    QString aside;
    QString newFile;
};
// Writes the record of a swap of `dataFile` and forces it and its folder to
// disk.
bool WriteSwapRecord(const QString& dataFile, const SwapRecord& record, QString* error = nullptr);
// What stands as the record of a swap of `dataFile`. A record is used only
// when every name in it is one of the program's own forms for that file
// (IsOwnAsideName, IsOwnWorkName) and its action one of the three; one cut
// short before it was whole named no swap; anything else is damaged, and
// is never acted on.
enum class RecordState { None, Whole, CutShort, Damaged };
RecordState ReadSwapRecord(const QString& dataFile, SwapRecord* record);
// The name a set-aside marker holds, when it is one of the program's own
// forms; empty otherwise (*damaged: there was a marker, and not empty).
// *identity gets the identity of the data file it set aside, as the marker
// holds it (empty: it holds none).
QString ReadSetAsideMarker(const QString& dataFile, bool* damaged = nullptr,
                           QString* identity = nullptr);
// A file's identity on its file system (its inode number), which a rename
// keeps: the set-aside file is the data file the marker was made for only
// when it has the identity the marker holds. Empty for no file.
QString FileIdentity(const QString& path);
// The program's own names beside `file` (Tovel.dat or Tovel.pic): a dated
// set-aside name "yyyymmddhhmmss" + the file's suffix, and the work names
// of its swaps (file + ".part", file + ".converting", and "prs.dat" beside
// the data file). Plain names only: never the file itself, nor a path.
bool IsOwnAsideName(const QString& file, const QString& name);
bool IsOwnWorkName(const QString& file, const QString& name);
// Moves a damaged record or marker out of the way under a name of its own
// beside it (path + ".damaged", numbered when taken); that name, or empty.
QString SetDamagedAside(const QString& path);
// Removes the record and forces the folder to disk.
void RemoveSwapRecord(const QString& dataFile);
// Removes the marker of a deliberate set-aside once the new data file stands.
void RemoveSetAsideMarker(const QString& dataFile);

// Keeps `file` under the new name `aside` (which must not exist): a hard link
// where the file system allows it, otherwise a copy forced to disk first
// under aside + ".part". `file` itself is left as it is. The copy reads
// through `openFd` when one is given (a descriptor open on `file`), so that
// no descriptor of the file is opened and closed meanwhile: closing one would
// let go of the locks this process holds on it.
bool KeepAside(const QString& file, const QString& aside, QString* error = nullptr,
               int openFd = -1);

// Gives `to` the mode and the group of `from` (as far as this user may; the
// group stays where the user is no member of it). Nothing when `from` is
// missing.
void KeepModeOf(const QString& from, const QString& to);

// Gives `newFile` the mode and group of `target` (KeepModeOf), forces it to
// disk and renames it over `target` in one step. True
// once the rename is made: a folder that cannot be forced to disk afterwards
// is only warned of, since the new file stands under its name.
bool PutInPlace(const QString& newFile, const QString& target, QString* error = nullptr);

// The whole swap: the record written, `target` kept as `aside` (KeepAside;
// skipped when there is no `target`), then `newFile` put in its place
// (PutInPlace), and the record removed (kept with keepRecord: the caller
// removes it once the user has been told). On failure `target` is as it
// was, `aside` and the record are removed again and `newFile` stays for the
// caller to remove.
bool SwapInto(const QString& newFile, const QString& target, const QString& aside,
              const QString& action, QString* error = nullptr, int targetFd = -1,
              bool keepRecord = false);

// Sets `file` aside under `aside` (which must not exist): the marker first,
// then one rename. Afterwards `file` is missing on purpose.
bool SetFileAside(const QString& file, const QString& aside, QString* error = nullptr);

// ========================================================================
// Presence (db/swap/presence.cpp)
//
// Which other stations have the data file open.
//
// A station is present by a lock the operating system holds for it: from
// the moment it opens the data file until it lets go of it, whatever it does
// meanwhile (a long write, a question, a message box), it holds a shared
// lock on the stations' lock file beside the data file ("Tovel.dat.stations"):
// on its first byte, which a swap takes exclusively, and on a byte of its
// own, found from its id for the run. The system lets go of both when the
// station ends, however it ends; no write to the data file and no clock
// takes part. A swap (its coordinator, below) claims the first byte: refused,
// it names the stations whose own bytes are held, from their rows.
//
// The rows (TBcompuser) name the stations: every running station keeps
// one row under its id, whose counter (`tick`) it bumps at every turn of its
// presence beat (every 3 seconds); the beat of every station removes rows
// that stood still for ten turns as it watched them. They are also the
// second witness: a station whose locks fail (the share refuses them, or
// the name leads to a lock file made anew that it cannot open or lock)
// marks its row so at once, and a claim refuses while any row's counter
// moves, marked or not: a row may not say it yet. While a writer holds the
// file no turn can be written, so that time counts for nothing to a claim.
// ========================================================================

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

// The turns cost no other station a reading again. Each turn writes in its
// row a file mark (`filemark`): the file's identity, the count of committed
// changes in its header once the turn's commit is made (one more than the
// turn found under its read lock), and the count of the file's last change
// that was no turn (carried on from the turn before when that one made the
// count the turn found, else the count found). A connection thus tells the
// count of the file's last change beside the turns from the count and the
// marks, read under one read lock.
//
// The data version of the file open on `h` as a station that keeps what it
// read compares it (DataVersionOf, the data stamp): it moves when another
// connection committed a change other than the stations' turns (or when
// none can tell: a file in WAL mode, a table without the marks, a change of
// this connection's own and another's between two looks), not for turns
// alone, nor for this connection's own changes. -1 when it cannot be read.
qint64 DataVersionBesideTurns(sqlite3* h);
// The rows the connection `h` changed (sqlite3_total_changes64) but for
// those of the turns written on it (the main window's own): what the data
// stamp counts of the connection's own changes.
qint64 ChangesBesideTurns(sqlite3* h);
// What was kept of a connection's versions and turns, forgotten as it
// closes.
void ForgetDataVersions(sqlite3* h);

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
// Let go of once by each holder. A claim turned from this presence keeps it
// until the claim goes, so a station that swaps lets go of its file under
// its claim.
void LetGoOfPresence(const QString& dataFile);
// True while this station holds its presence on `dataFile`.
bool HoldsPresence(const QString& dataFile);
// The presence's marks kept on the lock file the name leads to: a lock file
// removed or replaced while the station holds its presence (the fstat of
// the one locked against the stat of the name) gets them anew, its own
// byte first. One that cannot be opened or locked here is a failure of the
// locks: the station's row says so from the beat's turn at this wake, until
// the marks can move. The beat does it at each of its wakes.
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
    // marks moved to a lock file made anew: by this claim, or lately by this
    // station's beat, given two wakes of the others' beats) still counts,
    // and so does every station whose counter moves, or whose row comes,
    // while the rows are watched for two turns of a beat (a station whose
    // locks failed, its row marked so or not yet); with no other station's
    // row the answer comes at once, unless this station's own turns failed
    // for long lately. Time while a writer holds the file counts for
    // nothing, since no turn can be written then: the watch waits for the
    // file, and refuses once it stayed held for the station wait. A lock
    // file that cannot be opened refuses with the reason; where the system
    // refuses this station's locks themselves, the rows decide as well.
    bool take(int watchMs, QList<PresentStation>* others, QString* why = nullptr);
    void release();
    // After a take() that failed: the file stayed held by a writer (another
    // program, or a station in the middle of a change) for the station
    // wait, so that the rows could not tick.
    bool heldByWriter() const { return heldByWriter_; }

private:
    QString path_;
    bool heldByWriter_ = false;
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

// ========================================================================
// The coordinator (db/swap/coordinator.cpp)
//
// The one way the data file is replaced (restore, compaction, conversion) or
// set aside, so that no caller holds a lock across a question or leaves a
// step out. The caller asks the user first; then, in this order:
//  1. lock():  the data file's lock (above), waited for with the
//              wait shown while another station's swap holds it;
//  2. watch(): the other stations' presence claimed (below): no
//              other station has the file open, and none can open it until
//              the coordinator goes; refused, naming them, while any has it
//              open (in a long write or with a box open as much as idle);
//  3. hold():  an exclusive SQLite lock on the file itself, so that nothing
//              can write it, or be in the middle of a change, from here on;
//              waited for (shown) while a writer is in the middle of a
//              change, then refused naming what holds the file;
//  4. replaceBy() or setAside(): the swap, the file held through its
//              rename and the folder's sync.
// Everything is let go when the coordinator goes. With no data file, or one
// that is not an SQLite file (an Access file being converted), steps 2 and 3
// have nothing to hold and pass.
// ========================================================================

class SwapCoordinator {
public:
    explicit SwapCoordinator(const QString& dataFile);
    ~SwapCoordinator();
    SwapCoordinator(const SwapCoordinator&) = delete;
    SwapCoordinator& operator=(const SwapCoordinator&) = delete;

    // waitMs < 0: the station wait (db/stationwait.h).
    bool lock(QString* error, int waitMs = -1);
    // After a lock() that failed: another station held it all the time.
    bool lockHeldElsewhere() const { return lock_.heldElsewhere(); }
    bool watch(QString* error);
    bool hold(QString* error);
    // The connection that holds the file (for compaction's copy of it);
    // invalid when there is nothing to hold.
    QSqlDatabase held() const;
    // Lets go of the file itself (step 3) and keeps the claim and the lock:
    // the station that swapped takes up the file then in place before any
    // other station can open it.
    void letGoOfFile();

    // Puts `newFile` (a work name beside the data file, whole) in the data
    // file's place, the old file kept as `aside` (`SwapInto`, above).
    // With keepRecord the swap's record stays, for the caller to remove once
    // the user has been told (a kill before then is told at the next start).
    bool replaceBy(const QString& newFile, const QString& aside, const QString& action,
                   QString* error, bool keepRecord = false);
    // Sets the data file aside as `aside` (`SetFileAside`, above).
    bool setAside(const QString& aside, QString* error);

private:
    void release();

    QString file_;
    QString name_; // the holding connection's name; empty: none
    int fd_ = -1;  // a descriptor on the held file, kept until the end
    DataFileLock lock_;
    PresenceClaim claim_;
};

// ========================================================================
// The watch on the data file (db/swap/filewatch.cpp)
//
// A station's guard against writing into a data file that another station
// has replaced: the connection on the data file notes which file it opened
// (device and inode), and every write to it is refused once the data file's
// name leads to another file (or to none), so that nothing is written into
// the file set aside. The check sits where every statement is prepared and
// every transaction commits, so no write path can go round it.
// ========================================================================

// Notes the file open on `db` and guards its writes (OpenDb does it for the
// data file's connection).
void WatchDataFile(QSqlDatabase db);
// True when the file open on `db`, watched, is no longer the one its name
// leads to.
bool DataFileReplaced(QSqlDatabase db);

// Called once per opening, from the event loop, after a write was refused
// because the file was replaced (the main window tells the user and closes).
void setDataFileReplacedHandler(std::function<void()> handler);

// What the user is told (0 Hebrew, 1 English); `dataFile` is the name.
QString DataFileReplacedText(const QString& dataFile, int language);

// ========================================================================
// Recovery at start-up (db/swap/recovery.cpp)
//
// Start-up's look at what an interrupted file swap left in the program
// folder (above), before the data file is opened.
//
// With the data file in its place, whatever a swap left beside it is cleared:
// the new file it had not yet put in place, the converted copy a restore was
// reading, the work file of a compaction or conversion, a second name of the
// data file made for a swap that never came, a set-aside marker whose move
// never came. The data file is then the one from before the action.
//
// Only what a swap recorded is acted on (above): with its record,
// a swap whose rename came is told as finished; without the data file, the
// complete new file the record names is put in place (finished), failing
// that the kept file it names goes back (rolled back). A marker of a
// deliberate set-aside lets the new file come (and says so); it stays until
// the new file stands. A dated file the folder holds is never put back by
// its name or age: a data file missing with no swap recorded is reported
// (Missing) with the dated copies found, for the user to choose.
// ========================================================================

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
