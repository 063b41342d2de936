// The place and clock settings that every part computing times of the day
// reads: the place (index into the calendar's 77 places), the clock (0 winter,
// 1 summer) in the settings row, and each place's summer offset in TBmekomot,
// keyed by the place's display name. Plain data functions: no window is
// loaded for them.
#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace tovel {

class LUH;

// The place, clock and summer offset that the times of the day are computed
// for.
struct PlaceClock {
    int city = 0;   // place index 0..76
    int clock = 0;  // 0 winter, 1 summer
    int offset = 1; // the place's summer offset in hours
};

// The place and clock given, with the summer offset stored for that place
// (its row added with 1 when missing; 1 when the file cannot answer). Every
// window and report that computes times goes through here, so the same
// place, clock and day give the same times everywhere.
PlaceClock PlaceClockOf(QSqlDatabase db, int city, int clock);
// The place and clock of the settings row, with that place's offset.
PlaceClock StoredPlaceClock(QSqlDatabase db);
// Gives a calendar object the place, clock and offset: clock, place and
// offset, in that order.
void SetPlaceClock(LUH& luh, const PlaceClock& at);

// The display name of place index i as the calendar gives it: the name, " (",
// its candle-lighting minutes, ")". Empty outside 0..76.
QString PlaceDisplayName(int index);

// The summer offset stored for the named place, adding the place's row with
// offset 1 when it is missing. False when the file cannot be read or written.
bool EnsurePlaceRow(QSqlDatabase db, const QString& name, int* offset);

// Stores the summer offset of the named place, adding its row when missing.
bool SetPlaceOffset(QSqlDatabase db, const QString& name, int offset);

// what = 0: the stored clock; 1: the stored place index; 2: the summer offset
// of the stored place (its row added with 1 when missing); any other value:
// no value (an invalid QVariant). Without a settings row the defaults answer:
// winter clock, place 0, offset 1.
QVariant Getמקום_שעון(int what);
QVariant Getמקום_שעון(QSqlDatabase db, int what);

// Stores the place index and the clock in the settings row.
bool putמקום_שעון(int place, int clock);
bool putמקום_שעון(QSqlDatabase db, int place, int clock);

} // namespace tovel
