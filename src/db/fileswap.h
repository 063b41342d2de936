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
// what the record names (db/recovery.h); a file the record does not name is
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
#pragma once
#include <QString>
#include <functional>

namespace tovel {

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

} // namespace tovel
