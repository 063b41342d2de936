// Which other stations have the data file open, from their presence rows
// (TBcompuser). Every running station has an id of its own for the run and
// keeps one row under it, whose counter (`tick`) it bumps at every turn of
// its presence beat (every 3 seconds), even while its windows are busy with
// long work. A station about to replace the data file watches the rows, under
// the data file's lock (db/fileswap.h), which every station holds through its
// start-up until its first row stands: a station whose counter moves during
// the watch, or whose row appears, has the file open. No station's clock is
// compared with another's: a row whose counter stands still is stale however
// its time reads, and the beat of every station removes rows that stood still
// for ten turns as it watched them.
#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>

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

// How often a station bumps its counter (3 seconds), and how long the rows
// are watched before a file is replaced (3.5 seconds: a little more than one
// turn). Tests shorten both.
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
void EnablePresenceBeat(const QString& computer, const QString& user);
void DisablePresenceBeat();
void PresenceFollowsDataFile(const QString& dataFile); // empty: let go

// The other stations that have the data file `dataFile` open, watched for
// watchMs (ended as soon as one is seen), the wait shown while it lasts.
// This station's own row does not count.
QList<PresentStation> OtherStationsOpen(const QString& dataFile, int watchMs = -1);

// The refusal of a swap while they are open, naming each (0 Hebrew, 1
// English).
QString OtherStationsOpenText(const QList<PresentStation>& stations, int language);

} // namespace tovel
