// Which other stations have the data file open, from their presence rows
// (TBcompuser): every running station writes its row every 3 seconds, and a
// row older than that is removed by the next station's turn. A station
// about to replace the data file reads them, under the data file's lock
// (db/fileswap.h), which every station holds through its start-up until its
// first row stands.
#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace tovel {

struct PresentStation {
    QString computer;
    QString user;
    bool operator==(const PresentStation& o) const {
        return computer == o.computer && user == o.user;
    }
};

// The names this station writes in its own row (set by its presence turn).
void setThisStation(const QString& computer, const QString& user);
PresentStation ThisStation();

// How long the rows are watched before a file is replaced: a little more
// than one turn of every station, since a row may be gone for a moment
// between another station's removal of old rows and its owner's next turn.
constexpr int kPresenceWatchMs = 3500;

// The other stations whose rows are fresh (written in the last 10 seconds),
// in the file open on `db`, watched for up to watchMs (ended as soon as one
// is seen). This station's own row does not count.
QList<PresentStation> OtherStationsOpen(QSqlDatabase db, int watchMs = kPresenceWatchMs);

// The refusal of a swap while they are open, naming each (0 Hebrew, 1
// English).
QString OtherStationsOpenText(const QList<PresentStation>& stations, int language);

} // namespace tovel
