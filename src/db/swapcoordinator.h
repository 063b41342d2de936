// The one way the data file is replaced (restore, compaction, conversion) or
// set aside, so that no caller holds a lock across a question or leaves a
// step out. The caller asks the user first; then, in this order:
//  1. lock():  the data file's lock (db/fileswap.h), waited for with the
//              wait shown while another station's swap holds it;
//  2. watch(): the other stations' presence claimed (db/presence.h): no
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
#pragma once
#include "db/fileswap.h"
#include "db/presence.h"

#include <QSqlDatabase>
#include <QString>

namespace tovel {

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

    // Puts `newFile` (a work name beside the data file, whole) in the data
    // file's place, the old file kept as `aside` (db/fileswap.h SwapInto).
    // With keepRecord the swap's record stays, for the caller to remove once
    // the user has been told (a kill before then is told at the next start).
    bool replaceBy(const QString& newFile, const QString& aside, const QString& action,
                   QString* error, bool keepRecord = false);
    // Sets the data file aside as `aside` (db/fileswap.h SetFileAside).
    bool setAside(const QString& aside, QString* error);

private:
    void release();

    QString file_;
    QString name_; // the holding connection's name; empty: none
    int fd_ = -1;  // a descriptor on the held file, kept until the end
    DataFileLock lock_;
    PresenceClaim claim_;
};

} // namespace tovel
