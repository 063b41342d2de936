// The data of the weekly schedule: the weekly record of one Hebrew year and
// portion (TBeroeihashboa), the nine fixed events shared by every week
// (TBeroeimkvoeim), the seven extra roles sold per week (TBmecirot), the
// week's honours (read from TBaliot and TBteromot) and the names the role
// holder list offers. Plain functions on a connection; the weekly record
// window calls them and the weekly notice reads what they stored.
//
// A week is the exact pair of texts (year letters, portion). The file keeps
// no index on the pair (older files may hold duplicates): the first row of
// the pair, by ID, is the week's row, and a new row is added only inside the
// transaction that has just checked that the pair has none.
#pragma once
#include "db/schema.h"
#include "db/shownrow.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace tovel::week {

// The text of an empty time box.
inline const QString kEmptyTime = QStringLiteral("__:__");

// The fields of the weekly record other than ID, שנה and פרשה, in the
// order the window fills them.
const QStringList& RecordFields();
// True for the fields that hold a time.
bool IsTimeField(const QString& field);

// How a stored time shows in its box: "__:__" for Null or empty, else
// hours and minutes clamped to 0..23 and 0..59 as "HH:MM".
QString TimeBoxText(const QVariant& stored);

// What a time box's text stores: Null for "__:__" (or an empty text);
// "HH:MM" as the box shows it after a reload for a complete or partial time
// ("18:__" stores "18:00"). Hours above 23 or minutes above 59 are refused:
// false, *stored untouched.
bool StoredTime(const QString& boxText, QVariant* stored);

// The ID of the week's row; 0 when the week has none, -1 when the query
// fails (error set).
qint64 FindWeek(QSqlDatabase db, const QString& year, const QString& portion,
                QString* error = nullptr);
// The row's stored fields by name (RecordFields plus ID, שנה, פרשה); empty
// when there is no such row.
FieldValues LoadWeek(QSqlDatabase db, qint64 id);
// Stores the week: in one transaction, finds the pair's row again and
// updates it, or adds a row with the smallest free ID. `values` hold the
// RecordFields (Null for an empty box). Returns the row's ID, or -1 with
// *error (nothing written).
qint64 StoreWeek(QSqlDatabase db, const QString& year, const QString& portion,
                 const FieldValues& values, QString* error = nullptr);
// The week's row numbered `id` as the window shows it, for a save checked
// against it; a new row (under the pair) when there is none.
ShownRow LoadShownWeek(QSqlDatabase db, qint64 id);
// Stores the week the window shows (`values`: the RecordFields) against the
// row as it loaded it (StoreShownRow). A week the window showed without a
// row is added inside one transaction that has just found none for the
// pair; when another station has added the pair's row meanwhile, the save is
// checked against an empty row, so that its values and the other station's
// are both kept and a field filled at both is asked about.
StoredShownRow StoreShownWeek(QSqlDatabase db, const QString& year, const QString& portion,
                              const ShownRow& shown, const FieldValues& values,
                              const ClashQuestion& ask);
// Deletes the week the window shows (`shown` as it loaded it, under the
// pair it shows) through the delete routine: a week changed at another
// station since, or whose number now belongs to another week, is asked
// about (`ask`; none keeps it). The week's sold roles and honours stay.
DeletedShownRow DeleteShownWeek(QSqlDatabase db, const QString& year, const QString& portion,
                                const ShownRow& shown, const DeleteQuestion& ask);

// One slot of the fixed events or of the sold roles (Null for empty).
struct Slot {
    QVariant first;  // the event, or the role
    QVariant second; // its time, or the buyer
};

// The slots of the fixed events (nine) or of a week's sold roles (seven) as
// the window loaded them: each slot's row, or a new row with empty values
// when the slot has none, and in ShownRow::shown what the window showed.
// The fixed events' slot is the row's ID - 1 (rows with other IDs are not
// shown); a week's sold roles fill the slots in ID order.
using ShownSlots = QVector<ShownRow>;
ShownSlots LoadShownFixedEvents(QSqlDatabase db);
ShownSlots LoadShownSoldRoles(QSqlDatabase db, const QString& year, const QString& portion);
// A slot's values as stored (as loaded).
Slot SlotOf(const ShownRow& row);
// Sets what the window shows of each slot (the values its store would
// write), against which a later store tells this user's changes.
void SetShownSlots(ShownSlots* bySlot, const QVector<Slot>& shown);

struct StoredSlots {
    bool ok = false;
    ShownSlots bySlot;     // every slot as stored now, for the window to show
    QVector<Slot> removed; // rows no slot showed that held something, removed
    QString error;         // !ok: why nothing more was stored
};
// What the window says of the rows removed: each one's two values.
QString RemovedSlotsText(const QVector<Slot>& removed);
// Stores the slots whose values (`entries`) this window changed since it
// showed them, slot by slot through the store routine against the slot as
// loaded: a slot or field another station changed meanwhile stays, a field
// changed at both is asked about (`ask`, with the slot's number as the
// record's; none keeps theirs). First, in one transaction, the list is made
// whole: a row for every slot (the fixed events' IDs 1 to 9, the week's
// IDs 0 to 6 in slot order), rows no slot shows removed (`removed` tells
// those that held something, for the window to say). Returns every slot as
// stored now.
StoredSlots StoreFixedEvents(QSqlDatabase db, const ShownSlots& shown, const QVector<Slot>& entries,
                             const ClashQuestion& ask);
StoredSlots StoreSoldRoles(QSqlDatabase db, const QString& year, const QString& portion,
                           const ShownSlots& shown, const QVector<Slot>& entries,
                           const ClashQuestion& ask);

// One honour of the week as the sales page shows it.
struct Honour {
    QString honour;
    QString member; // the member's display name, family name first
    QString amount; // the donation in the money format; empty without one
};
// The week's honours in honour-kind order, at most 17 (on DbMain).
QVector<Honour> LoadHonours(const QString& year, const QString& portion);

// The names the role holder list offers: living men, "family first", in
// Hebrew order of that text.
QStringList RoleHolderNames(QSqlDatabase db);

} // namespace tovel::week
