/*
 * Joins two stores: TBcontrol holds the chosen place index and clock, TBmekomot holds a summer
 * offset per place. The calendar's display name links them, so an index becomes a name before its
 * offset can be looked up. Reading an offset can therefore write, since a missing place row is
 * inserted on the way.
 */
#include "db/placeclock.h"

#include "calendar/luh.h"
#include "common/dbmain.h"
#include "common/global.h"
#include "db/settings.h"

#include <QSqlQuery>

namespace tovel {

QString PlaceDisplayName(int index) {
    if (index < 0 || index > 76) return QString();
    static const LUH luh;
    return QString::fromStdString(luh.City_Name(index));
}

bool EnsurePlaceRow(QSqlDatabase db, const QString& name, int* offset) {
    // The first pass inserts a missing row and the second reads it back, so a new place reports
    // the stored 1 through the same path as an old one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSqlQuery q(db);
        // If a name has several rows, the lowest rowid answers; SetPlaceOffset updates them all,
        // so the next read agrees.
        q.prepare(QStringLiteral("SELECT קיץ FROM TBmekomot WHERE ID = ? ORDER BY rowid LIMIT 1"));
        q.addBindValue(name);
        if (!q.exec()) break;
        if (q.next()) {
            if (offset) *offset = static_cast<int>(ValNoNull(q.value(0)));
            return true;
        }
        q.finish();
        QSqlQuery add(db);
        add.prepare(QStringLiteral("INSERT INTO TBmekomot (ID, קיץ) VALUES (?, 1)"));
        add.addBindValue(name);
        if (!add.exec()) break;
    }
    return false;
}

bool SetPlaceOffset(QSqlDatabase db, const QString& name, int offset) {
    if (!EnsurePlaceRow(db, name, nullptr)) return false;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE TBmekomot SET קיץ = ? WHERE ID = ?"));
    q.addBindValue(offset);
    q.addBindValue(name);
    return q.exec();
}

PlaceClock PlaceClockOf(QSqlDatabase db, int city, int clock) {
    PlaceClock at;
    at.city = city;
    at.clock = clock;
    const QString name = PlaceDisplayName(city);
    // Stays 1 if the name is empty or the lookup fails: city 80 keeps its index but gets offset 1
    // and adds no row.
    int offset = 1;
    if (!name.isEmpty() && EnsurePlaceRow(db, name, &offset)) at.offset = offset;
    return at;
}

PlaceClock StoredPlaceClock(QSqlDatabase db) {
    return PlaceClockOf(db, Getמקום_שעון(db, 1).toInt(), Getמקום_שעון(db, 0).toInt());
}

void SetPlaceClock(LUH& luh, const PlaceClock& at) {
    luh.setClock(at.clock);
    luh.setcity(at.city);
    luh.setNקיץ(at.offset);
}

QVariant Getמקום_שעון(QSqlDatabase db, int what) {
    const bool hasRow = HasSettingsRow(db);
    switch (what) {
    case 0:
        return hasRow ? static_cast<int>(ValNoNull(SettingValue(db, QStringLiteral("clk")))) : 0;
    case 1:
        return hasRow ? static_cast<int>(ValNoNull(SettingValue(db, QStringLiteral("city")))) : 0;
    case 2: {
        const int place =
            hasRow ? static_cast<int>(ValNoNull(SettingValue(db, QStringLiteral("city")))) : 0;
        // The clock passed here is a filler, as the offset depends on the place alone.
        return PlaceClockOf(db, place, 0).offset;
    }
    default:
        return QVariant();
    }
}

QVariant Getמקום_שעון(int what) {
    return Getמקום_שעון(DbMain(), what);
}

bool putמקום_שעון(QSqlDatabase db, int place, int clock) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE TBcontrol SET city = ?"));
    q.addBindValue(place);
    if (!q.exec()) return false;
    QSqlQuery c(db);
    // Reached only once the place is stored; a failure here leaves the new place with the old
    // clock.
    c.prepare(QStringLiteral("UPDATE TBcontrol SET clk = ?"));
    c.addBindValue(clock);
    return c.exec();
}

bool putמקום_שעון(int place, int clock) {
    return putמקום_שעון(DbMain(), place, clock);
}

} // namespace tovel
