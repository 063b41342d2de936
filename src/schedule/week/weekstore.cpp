/*
 * Reads and writes the weekly schedule's tables: one row per week, found by its year and portion,
 * and two fixed-length lists, the fixed events and a week's sold roles. The week row can be
 * written directly or through a ShownRow, which carries what a window loaded and showed so that a
 * store or delete can be checked against the row as it stands now. The lists go through one slot
 * mechanism: rows are read into numbered slots, gaps and surplus rows are put right on the first
 * store, and then each changed slot is stored by itself. Two read-only queries at the end supply a
 * week's honours and the names offered for roles.
 */
#include "schedule/week/weekstore.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "common/value.h"
#include "common/vbvalue.h"
#include "db/keys.h"
#include "db/lookups.h"
#include "db/transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tovel::week {
namespace {

// FindWeek, LoadWeek and StoreWeek's UPDATE spell this table name out in their SQL, so a rename
// has to reach them as well.
const QString kWeekTable = QStringLiteral("TBeroeihashboa");
const QString kFixedTable = QStringLiteral("TBeroeimkvoeim");
const QString kSoldTable = QStringLiteral("TBmecirot");

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

// A field name cannot be bound as a parameter, so it goes into the SQL text as a quoted
// identifier; the values beside it are bound.
QString quoted(const QString& field) {
    return QLatin1Char('"') + field + QLatin1Char('"');
}

} // namespace

// The week row's editable fields, 41 in all: 14 named ones, 8 for the extra events, 9 weekday
// prayer times and 10 for the week's events. The key fields שנה and פרשה are left out because
// callers pass them separately. The list is built on the first call and shared after that.
const QStringList& RecordFields() {
    static const QStringList fields = [] {
        QStringList f = {
            "קורא_בתורה",
            "חזן_ערבית",
            "חזן_שחרית",
            "חזן_מוסף",
            "סעודה_שלישית",
            "דבר_תורה",
            "זמן_מנחה_גדולה_ערב_שבת",
            "זמן_מנחה_וקבלת_שבת",
            "זמן_שחרית_מניין_א",
            "זמן_שחרית_מניין_ב",
            "זמן_מנחה_מניין_א",
            "זמן_מנחה_מניין_ב",
            "זמן_מנחה_מניין_ג",
            "זמן_ערבית_מוצש",
        };
        for (int k = 1; k <= 4; ++k)
            f << QStringLiteral("ארוע_נוסף%1").arg(k) << QStringLiteral("זמן_נוסף%1").arg(k);
        for (const char* prayer : {"שחרית", "מנחה", "ערבית"})
            for (int k = 1; k <= 3; ++k)
                f << QStringLiteral("זמן_%1_חול%2").arg(QString::fromUtf8(prayer)).arg(k);
        // This series is numbered from 0, unlike the two above it, which start at 1.
        for (int k = 0; k <= 4; ++k)
            f << QStringLiteral("ארועי_השבוע%1").arg(k)
              << QStringLiteral("זמן_ארועי_השבוע%1").arg(k);
        return f;
    }();
    return fields;
}

// Tests the name alone, underscore included, so a time field added to the table must keep this
// prefix to be recognised.
bool IsTimeField(const QString& field) {
    return field.startsWith(QStringLiteral("זמן_"));
}

// The stored value as box text. An invalid, null or empty value becomes kEmptyTime, which
// StoredTime turns back into null.
QString TimeBoxText(const QVariant& stored) {
    if (!stored.isValid() || stored.isNull() || VbText(stored).isEmpty()) return kEmptyTime;
    return FrmtTime(stored).toString();
}

// The way back from box text to a stored value. An empty box gives null and true; an hour over 23
// or a minute over 59 gives false and leaves *stored untouched.
bool StoredTime(const QString& boxText, QVariant* stored) {
    if (boxText.isEmpty() || boxText == kEmptyTime || boxText == QStringLiteral(":")) {
        *stored = NullValue();
        return true;
    }
    // The parts are cut by position, two digits on each side of one separator: "07:45" gives 7 and
    // 45 and passes, "24:00" gives 24 and is refused.
    const double hours = Val(boxText.left(2));
    const double minutes = Val(boxText.mid(3, 2));
    if (hours > 23 || minutes > 59) return false;
    *stored = FrmtTime(boxText);
    return true;
}

// Returns the week's ID, 0 when the pair has no row and -1 when the query fails, so callers must
// test for a negative result before they take 0 as "new". When several rows hold the pair, the
// lowest ID wins.
qint64 FindWeek(QSqlDatabase db, const QString& year, const QString& portion, QString* error) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT ID FROM TBeroeihashboa WHERE שנה = ? AND פרשה = ? "
                             "ORDER BY ID, rowid LIMIT 1"));
    q.addBindValue(year);
    q.addBindValue(portion);
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return -1;
    }
    return q.next() ? q.value(0).toLongLong() : 0;
}

// Returns the whole row in the table's column order, ID and keys included. A failed query and a
// missing row both give an empty list.
FieldValues LoadWeek(QSqlDatabase db, qint64 id) {
    FieldValues out;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT * FROM TBeroeihashboa WHERE ID = ? ORDER BY rowid LIMIT 1"));
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return out;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        out.append({r.fieldName(i), q.value(i)});
    return out;
}

// Adds the week's row or updates the given fields of the one it has, and returns its ID, or -1
// with the reason in *error. Fields not named in values keep what they hold, and empty values on
// an existing week change nothing.
qint64 StoreWeek(QSqlDatabase db, const QString& year, const QString& portion,
                 const FieldValues& values, QString* error) {
    FieldValues row = {{QStringLiteral("שנה"), year}, {QStringLiteral("פרשה"), portion}};
    row += values;
    if (!CheckRow(kWeekTable, row, error)) return -1;
    // Opened before the lookup, so that finding the pair and adding or updating its row are one
    // unit.
    Transaction t(db);
    if (!t.isActive()) {
        setError(error, t.error());
        return -1;
    }
    qint64 id = FindWeek(db, year, portion, error);
    if (id < 0) return -1;
    if (id == 0) {
        id = AddRowWithNewID(db, kWeekTable, NewKey::FirstFreeFrom1, row, error);
        if (id < 0) return -1;
    } else if (!values.isEmpty()) {
        QStringList sets;
        QVariantList params;
        for (const auto& [field, value] : values) {
            sets << quoted(field) + QStringLiteral(" = ?");
            params << value;
        }
        // The order must follow the placeholders: first the SET values, then the three of the
        // inner SELECT.
        params << id << year << portion;
        // Only the first row of the pair: the one FindWeek named.
        if (!RunSql(db,
                    QStringLiteral("UPDATE TBeroeihashboa SET %1 WHERE rowid = (SELECT rowid FROM "
                                   "TBeroeihashboa WHERE ID = ? AND שנה = ? AND פרשה = ? "
                                   "ORDER BY rowid LIMIT 1)")
                        .arg(sets.join(QStringLiteral(", "))),
                    params, error))
            return -1;
    }
    if (!t.commit(error)) return -1;
    return id;
}

// An id of 0 or less gives a new, unsaved row, which StoreShownWeek recognises by isNew().
ShownRow LoadShownWeek(QSqlDatabase db, qint64 id) {
    ShownRow row = NewShownRow(kWeekTable, NewKey::FirstFreeFrom1);
    if (id > 0) LoadShownRow(db, &row, id, RecordFields());
    return row;
}

// Stores what the window holds against what it was shown. A window that showed an existing week
// goes straight to StoreShownRow; one that showed an empty week first looks the pair up again,
// then either adds the row or treats the row it finds as a possible clash.
StoredShownRow StoreShownWeek(QSqlDatabase db, const QString& year, const QString& portion,
                              const ShownRow& shown, const FieldValues& values,
                              const ClashQuestion& ask) {
    StoredShownRow out;
    const FieldValues pair = {{QStringLiteral("שנה"), year}, {QStringLiteral("פרשה"), portion}};
    if (!CheckRow(kWeekTable, pair + values, &out.error)) return out;
    ShownRow row = shown;
    if (row.isNew()) {
        Transaction t(db);
        if (!t.isActive()) {
            out.error = t.error();
            return out;
        }
        const qint64 id = FindWeek(db, year, portion, &out.error);
        if (id < 0) return out;
        if (id == 0) {
            const qint64 added =
                AddRowWithNewID(db, kWeekTable, NewKey::FirstFreeFrom1, pair + values, &out.error);
            // An identity no deleted week had, so that a delete of that week
            // never reaches this one.
            qint64 rowid = 0;
            // The order matters: the row must exist before it gets its identity, and both must be
            // in place before the commit. The first failure ends the chain and returns with
            // inserted still unset.
            if (added < 0 || !GiveFreshIdentity(db, kWeekTable, &rowid, &out.error) ||
                !t.commit(&out.error))
                return out;
            out.result = StoreResult::Saved;
            out.id = added;
            out.inserted = true;
            LoadShownRow(db, &out.row, added, RecordFields());
            return out;
        }
        // Only the lookup ran in this transaction, so nothing is lost by ending it here.
        t.rollback();
        // The pair's row came from another station after this window showed
        // the week empty: what this window shows is checked against an
        // empty row.
        if (!LoadShownRow(db, &row, id, RecordFields(), &out.error)) return out;
        // The load supplies the found row's identity; its values are then blanked and the window's
        // own shown values put back. The row's present contents therefore count as changes made
        // since the window loaded.
        for (auto& [field, value] : row.loaded)
            value = NullValue();
        row.shown = shown.shown;
    }
    return StoreShownRow(db, row, values, ask, {}, pair);
}

DeletedShownRow DeleteShownWeek(QSqlDatabase db, const QString& year, const QString& portion,
                                const ShownRow& shown, const DeleteQuestion& ask) {
    ShownRow row = shown;
    // Prepending the portion and then the year puts the pair ahead of the loaded fields, so the
    // delete is checked against the week's key as well as its contents.
    row.loaded.prepend({QStringLiteral("פרשה"), portion});
    row.loaded.prepend({QStringLiteral("שנה"), year});
    return DeleteShownRow(db, row, ask);
}

namespace {

// A list of slots: the fixed events, or one week's sold roles.
struct SlotList {
    // One description drives all the slot functions, so the two lists differ only in these
    // settings.
    QString table;
    QString first, second; // the slot's two fields
    int count = 0;
    FieldValues where; // the week's pair, for the sold roles
    bool byId = false; // the slot is ID - 1; else the place in ID order
};

SlotList FixedList() {
    return {kFixedTable, QStringLiteral("אירוע"), QStringLiteral("זמן"), 9, {}, true};
}

SlotList SoldList(const QString& year, const QString& portion) {
    return {kSoldTable,
            QStringLiteral("תפקיד"),
            QStringLiteral("שם_חבר"),
            7,
            {{QStringLiteral("שנה"), year}, {QStringLiteral("פרשה"), portion}},
            false};
}

// A default-constructed Slot holds invalid variants; this makes them database nulls, so that an
// absent slot and an empty one have the same form.
QVariant OrNull(const QVariant& v) {
    return v.isValid() ? v : NullValue();
}

// The order, first field and then second, is what SlotOf relies on when it reads loaded by index.
FieldValues SlotValues(const SlotList& list, const Slot& slot) {
    return {{list.first, OrNull(slot.first)}, {list.second, OrNull(slot.second)}};
}

// A slot's row as stored: rowid 0 when the slot has none.
struct ListRow {
    qint64 rowid = 0;
    qint64 id = 0;
    Slot values;
};

struct ListState {
    QVector<ListRow> bySlot;
    QVector<ListRow> extra; // rows that no slot shows
    // True when each slot has a row and no row is left over. StoreSlots then has no need of
    // MakeWhole.
    bool whole() const {
        if (!extra.isEmpty()) return false;
        for (const ListRow& r : bySlot)
            if (r.rowid == 0) return false;
        return true;
    }
};

// Reads the list's rows into their slots. A slot without a row gets the ID
// its row is added under: ID = slot + 1 for the fixed events; for the sold
// roles the slot's number, or more, so that the slots keep their order.
bool ReadList(QSqlDatabase db, const SlotList& list, ListState* out, QString* error) {
    QStringList where;
    QVariantList params;
    for (const auto& [field, value] : list.where) {
        where << quoted(field) + QStringLiteral(" = ?");
        params << value;
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT rowid, ID, %1, %2 FROM %3 %4 ORDER BY ID, rowid")
                  .arg(quoted(list.first), quoted(list.second), list.table,
                       where.isEmpty()
                           ? QString()
                           : QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND "))));
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return false;
    }
    *out = {};
    out->bySlot.resize(list.count);
    int place = 0;
    while (q.next()) {
        const ListRow row{
            q.value(0).toLongLong(), q.value(1).toLongLong(), {q.value(2), q.value(3)}};
        // For the fixed events ID 3 is slot 2; for the sold roles the third row read is slot 2,
        // whatever its ID.
        int slot = list.byId ? static_cast<int>(row.id - 1) : place++;
        // Tested on the full 64-bit ID, so a number that the cast to int would distort still ends
        // among the extra rows. With nine slots, IDs 0 and 10 both go there.
        if (list.byId && (q.value(1).isNull() || row.id < 1 || row.id > list.count)) slot = -1;
        // Rows come ordered by ID and then rowid, so of two rows with one ID the lower rowid keeps
        // the slot and the other becomes extra.
        if (slot < 0 || slot >= list.count || out->bySlot[slot].rowid != 0) {
            out->extra << row;
            continue;
        }
        out->bySlot[slot] = row;
    }
    qint64 previous = -1;
    for (int i = 0; i < list.count; ++i) {
        ListRow& r = out->bySlot[i];
        // Example for the sold roles: rows with IDs 0 and 5 fill slots 0 and 1, then the empty
        // slot 2 gets max(2, 6) = 6 and slot 3 gets 7. The new rows sort after the old ones on the
        // next read.
        if (r.rowid == 0) r.id = list.byId ? i + 1 : std::max<qint64>(i, previous + 1);
        previous = r.id;
    }
    return true;
}

bool IsEmptySlot(const Slot& slot) {
    return VbText(slot.first).isEmpty() && VbText(slot.second).isEmpty();
}

// Gives every slot its row and removes the rows no slot shows (a slot
// number held twice, or a number no slot has), in one transaction, so that
// the list holds its slots' rows only; nothing else is written. A removed
// row that held something is handed back in *removed, for the window to
// say: it was never shown, and is not lost without a word.
bool MakeWhole(QSqlDatabase db, const SlotList& list, QVector<Slot>* removed, QString* error) {
    Transaction t(db);
    if (!t.isActive()) {
        setError(error, t.error());
        return false;
    }
    // Read again inside the transaction, so the deletes and inserts rest on the rows as they are
    // now and not on the caller's earlier read.
    ListState state;
    if (!ReadList(db, list, &state, error)) return false;
    for (const ListRow& x : state.extra) {
        if (!RunSql(db, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(list.table), {x.rowid},
                    error))
            return false;
        if (!IsEmptySlot(x.values)) removed->append(x.values);
    }
    for (const ListRow& r : state.bySlot) {
        if (r.rowid != 0) continue;
        FieldValues row = {{QStringLiteral("ID"), r.id}};
        row += list.where;
        row += SlotValues(list, {});
        if (!InsertRow(db, list.table, row, error)) return false;
    }
    return t.commit(error);
}

ShownRow SlotRow(const SlotList& list, const ListRow& r) {
    ShownRow row = NewShownRow(list.table, NewKey::FirstFreeFrom1, r.id);
    row.rowid = r.rowid;
    row.loaded = SlotValues(list, r.values);
    return row;
}

ShownSlots LoadSlots(QSqlDatabase db, const SlotList& list) {
    ListState state;
    // A failed read still yields the full number of slots, each without a row and with null
    // values, so the caller can index them all.
    if (!ReadList(db, list, &state, nullptr)) state.bySlot.resize(list.count);
    ShownSlots out;
    for (const ListRow& r : state.bySlot)
        out << SlotRow(list, r);
    return out;
}

// Stores each changed slot by itself, after making sure that every slot has a row. A failure on
// one slot stops the run with ok unset, while slots already handled stay in bySlot.
StoredSlots StoreSlots(QSqlDatabase db, const SlotList& list, const ShownSlots& shown,
                       const QVector<Slot>& entries, const ClashQuestion& ask) {
    StoredSlots out;
    ShownSlots pending = shown;
    // A shorter list from the window is filled up with rowless null slots, so that pending[i]
    // exists for each slot.
    for (int i = pending.size(); i < list.count; ++i)
        pending << SlotRow(list, {});
    // Again when a slot's row went between the read and its store (nothing
    // of this program deletes one; an older one may).
    for (int round = 0; round < 4; ++round) {
        ListState state;
        if (!ReadList(db, list, &state, &out.error)) return out;
        if (!state.whole() && (!MakeWhole(db, list, &out.removed, &out.error) ||
                               !ReadList(db, list, &state, &out.error)))
            return out;
        out.bySlot.clear();
        bool gone = false;
        for (int i = 0; i < list.count; ++i) {
            const ListRow& now = state.bySlot[i];
            out.bySlot << SlotRow(list, now);
            // Checked against the slot as the window loaded it, whichever
            // row holds the slot now.
            ShownRow row = pending[i];
            row.table = list.table;
            row.keyField = QStringLiteral("ID");
            // Identity comes from the fresh read, while loaded and shown stay as the window had
            // them; that difference is what reveals a clash.
            row.rowid = now.rowid;
            row.id = now.id;
            if (row.loaded.isEmpty()) row.loaded = SlotValues(list, {});
            // value(i) gives an empty slot past the end of entries, so a missing entry stands for
            // two nulls.
            const FieldValues values = SlotValues(list, entries.value(i));
            if (!ShownRowChanged(row, values)) continue;
            // Wraps the caller's question. A vanished row is dropped without asking, so that the
            // next round can give the slot a new one; with no question supplied, the other
            // station's values stay.
            const ClashQuestion slotAsk = [&ask, i](const StoreClash& clash) {
                if (clash.kind == StoreClash::Gone) return ClashAnswer::Drop;
                if (!ask) return ClashAnswer::KeepTheirs;
                StoreClash numbered = clash;
                numbered.id = i + 1; // the slot's number as the window shows it
                return ask(numbered);
            };
            const StoredShownRow s = StoreShownRow(db, row, values, slotAsk);
            if (s.result == StoreResult::Failed) {
                out.error = s.error;
                return out;
            }
            if (s.result == StoreResult::Dropped) {
                gone = true;
                continue;
            }
            out.bySlot[i] = s.row;
            // The stored state replaces the window's, so if another slot forces a further round,
            // this one is compared with what was just written.
            pending[i] = s.row;
            pending[i].shown = values;
        }
        if (!gone) break;
    }
    out.ok = true;
    return out;
}

} // namespace

// An empty list still gives the heading line, so the caller should check for removed rows first.
QString RemovedSlotsText(const QVector<Slot>& removed) {
    QStringList lines{QStringLiteral("שורות שלא הוצגו בחלון נמחקו מהקובץ:")};
    for (const Slot& slot : removed)
        lines << (VbText(slot.first) + QLatin1Char(' ') + VbText(slot.second)).trimmed();
    return lines.join(QStringLiteral("\r\n"));
}

ShownSlots LoadShownFixedEvents(QSqlDatabase db) {
    return LoadSlots(db, FixedList());
}

ShownSlots LoadShownSoldRoles(QSqlDatabase db, const QString& year, const QString& portion) {
    return LoadSlots(db, SoldList(year, portion));
}

// Expects a row made by SlotRow, with its two fields in SlotValues order; a row with fewer loaded
// fields gives two nulls.
Slot SlotOf(const ShownRow& row) {
    if (row.loaded.size() < 2) return {NullValue(), NullValue()};
    return {row.loaded[0].second, row.loaded[1].second};
}

// Records what the window really displays, which may differ in form from the loaded values. Slots
// past the end of shown are recorded as null.
void SetShownSlots(ShownSlots* bySlot, const QVector<Slot>& shown) {
    for (int i = 0; i < bySlot->size(); ++i) {
        ShownRow& row = (*bySlot)[i];
        // Only the two field names are needed here, so the sold list can be built without a year
        // and portion.
        const SlotList list = row.table == kFixedTable ? FixedList() : SoldList({}, {});
        row.shown = SlotValues(list, shown.value(i));
    }
}

StoredSlots StoreFixedEvents(QSqlDatabase db, const ShownSlots& shown, const QVector<Slot>& entries,
                             const ClashQuestion& ask) {
    return StoreSlots(db, FixedList(), shown, entries, ask);
}

StoredSlots StoreSoldRoles(QSqlDatabase db, const QString& year, const QString& portion,
                           const ShownSlots& shown, const QVector<Slot>& entries,
                           const ClashQuestion& ask) {
    return StoreSlots(db, SoldList(year, portion), shown, entries, ask);
}

// The week's honours in עליהID order, 17 at most. A failed query gives an empty list.
QVector<Honour> LoadHonours(const QString& year, const QString& portion) {
    QVector<Honour> out;
    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral(
        "SELECT a.עליה, a.IDחבר, "
        "EXISTS (SELECT 1 FROM TBteromot t WHERE t.ID = a.IDתרומה), "
        "(SELECT ifnull(t.סכום, 0) FROM TBteromot t WHERE t.ID = a.IDתרומה ORDER BY t.rowid "
        "LIMIT 1) "
        "FROM TBaliot a WHERE a.שנה = ? AND a.פרשה = ? ORDER BY a.עליהID, a.rowid LIMIT 17"));
    q.addBindValue(year);
    q.addBindValue(portion);
    if (!q.exec()) return out;
    while (q.next()) {
        Honour h;
        h.honour = VbText(q.value(0));
        h.member = VbText(HaverName(q.value(1), QStringLiteral("משפחה&פרטי&פרטי1&זל")));
        // The EXISTS column separates a missing donation row, which leaves amount empty, from one
        // whose sum is null or zero, which is printed as a formatted zero.
        if (q.value(2).toInt() != 0) h.amount = FormatNumber(q.value(3).toDouble(), MoneyFrmt());
        out.append(h);
    }
    return out;
}

// Names sorted for the role boxes. A null in [min] or status makes its comparison null in SQL, so
// such a member is left out. HEBREW is not a built-in SQLite collation: on a connection where it
// is not registered the query fails and the list is empty.
QStringList RoleHolderNames(QSqlDatabase db) {
    QStringList names;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral(
            "SELECT ifnull(family, '') || ' ' || ifnull(privt, '') AS n FROM TBmitpall "
            "WHERE [min] <> 0 AND status <> 'נפטר' ORDER BY n COLLATE HEBREW")))
        return names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

} // namespace tovel::week
