/*
 * Stores halls in TBezormap and their places in TBmap through Qt SQL on SQLite; a place hangs on
 * its hall by the hall's name, and its ID is the tile number, row times columns plus column from
 * 0. Writes given a ShownHall (name and rowid) first check, inside their transaction, that this
 * rowid still bears that name, and commit last. Edits of a name, size or seat instead load a
 * ShownRow and later pass it to StoreShownRow with callbacks that answer clashes and carry the
 * change over to the places. Failures come back as false, -1 or a StoredShownRow with an error
 * text.
 */
#include "seating/seatingmodel.h"

#include "common/global.h"
#include "common/value.h"
#include "db/keys.h"
#include "db/schema.h"
#include "db/transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <functional>

namespace tovel::seating {

namespace {

// A place carries names when family and first name joined give a text; a
// Null part counts as empty (|| alone would make "כהן" || NULL a free seat).
const QString kReserved = QStringLiteral("length(coalesce(family,'') || coalesce(privt,'')) > 0");

// Returns false so that a caller can report and leave in one statement, `return fail(...)`. A null
// `error` is accepted: the text is then dropped and the result is still false.
bool fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

bool exec(QSqlQuery& q, QString* error) {
    if (q.exec()) return true;
    return fail(error, q.lastError().text());
}

// Binds `params` by position, so the list must follow the order of the question marks in `sql`,
// with a value repeated when the statement names it twice. True means that the statement ran, not
// that it changed a row: an UPDATE or DELETE that matches nothing succeeds too.
bool run(QSqlDatabase db, const QString& sql, const QVariantList& params, QString* error) {
    QSqlQuery q(db);
    if (!q.prepare(sql)) return fail(error, q.lastError().text());
    for (const QVariant& p : params)
        q.addBindValue(p);
    return exec(q, error);
}

// A transaction that did not start is reported with its own error text instead of being committed.
bool commit(Transaction& t, QString* error) {
    if (!t.isActive()) return fail(error, t.error());
    return t.commit(error);
}

// True when the hall stored under the shown name is still the row the
// editor read it from; else false with HallReplacedText.
bool sameHall(QSqlDatabase db, const ShownHall& hall, QString* error) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT אזור FROM TBezormap WHERE rowid = ?"));
    q.addBindValue(hall.rowid);
    if (!exec(q, error)) return false;
    // A rowid of 0 or below is refused outright, whatever the query found. A missing row and a row
    // with another name end in the same message, since for the editor both mean that its hall is
    // gone.
    if (hall.rowid > 0 && q.next() && q.value(0).toString() == hall.name) return true;
    return fail(error, HallReplacedText(hall.name));
}

// Runs `write` on the hall shown, in one write transaction that first
// checks that the hall is still that one.
bool onHall(QSqlDatabase db, const ShownHall& hall, const std::function<bool()>& write,
            QString* error) {
    Transaction t(db);
    if (!t.isActive()) return fail(error, t.error());
    // The check has to come after the transaction has begun and before `write`: many of the writes
    // find places by the hall's name alone and would otherwise hit a hall that has taken over the
    // name. When either step fails the function leaves without the commit, and the text set by the
    // failing step stands.
    if (!sameHall(db, hall, error) || !write()) return false;
    return commit(t, error);
}

double num(const QSqlQuery& q, const char* field) {
    return ValNoNull(NoNull(q, QString::fromUtf8(field)));
}

// Reads a flag stored as a number or as text. Text is trimmed and lowercased first, so " False ",
// "0" and blanks are false, while "-1" or another word is true; a number is true when it is not 0,
// and NULL is false.
bool truth(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return !s.isEmpty() && s != QLatin1String("0") && s != QLatin1String("false");
    }
    return v.toDouble() != 0;
}

// Hands the value on as stored, so a NULL stays a null QVariant and can still be told from 0,
// unlike with num(), which yields a double.
QVariant field(const QSqlQuery& q, const char* name) {
    const QVariant v = q.value(QString::fromUtf8(name));
    return v;
}

Hall hallOf(const QSqlQuery& q) {
    Hall h;
    h.id = qint64(num(q, "ID"));
    h.rowid = q.value(QStringLiteral("rowid")).toLongLong();
    h.name = q.value(QStringLiteral("אזור")).toString();
    h.length = num(q, "אורך");
    h.width = num(q, "רוחב");
    h.x1 = field(q, "x1");
    h.x2 = field(q, "x2");
    h.y1 = field(q, "y1");
    h.y2 = field(q, "y2");
    h.arkX = num(q, "ארוןX");
    h.arkY = num(q, "ארוןY");
    h.bimahX = num(q, "תיבהX");
    h.bimahY = num(q, "תיבהY");
    h.arkW = num(q, "ארוןW");
    h.arkH = num(q, "ארוןH");
    h.sortByName = truth(q.value(QStringLiteral("מיון_דוח")));
    return h;
}

// Looks its columns up by name, so the query must select kPlaceColumns.
Place placeOf(const QSqlQuery& q) {
    Place p;
    p.id = qint64(num(q, "ID"));
    p.family = field(q, "family");
    p.privt = field(q, "privt");
    p.group = field(q, "קבוצה");
    p.color = field(q, "צבע_גוש");
    p.seatX = field(q, "כיסאX");
    p.seatY = field(q, "כיסאY");
    p.column = field(q, "כיסא");
    p.row = field(q, "שורה");
    p.zorn = field(q, "Zorn");
    p.selected = field(q, "בחירה");
    p.xxx = field(q, "XXX");
    p.yyy = field(q, "YYY");
    p.pillar = truth(q.value(QStringLiteral("עמוד")));
    return p;
}

// The columns placeOf reads. A field added there must be added here as well, or QSqlQuery finds no
// such name and gives an invalid value.
const QString kPlaceColumns =
    QStringLiteral("ID, family, privt, קבוצה, צבע_גוש, כיסאX, כיסאY, כיסא, שורה, Zorn, בחירה, "
                   "עמוד, XXX, YYY");

QString text(const QVariant& v) {
    return NoNull(v).toString();
}

// The place of a tile exists.
bool placeExists(QSqlDatabase db, const QString& hall, qint64 id, bool* exists, QString* error) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM TBmap WHERE אזור = ? AND ID = ? LIMIT 1"));
    q.addBindValue(hall);
    // Tile numbers are bound as double here and in the other lookups by ID, and are read back
    // through double too. SQLite compares integers and reals by value, so 7.0 finds a stored 7.
    q.addBindValue(double(id));
    if (!exec(q, error)) return false;
    *exists = q.next();
    return true;
}

// Derives the position from the tile number: with 10 columns, ID 23 gives x = 3 and y = 2, stored
// as XXX 3 and YYY 2 from 0, but as כיסא 4 and שורה 3 from 1. Without a column count the division
// is skipped and the place lands at the first column and row. WritePositions does the same
// arithmetic in SQL, so the two must change together.
bool insertPlace(QSqlDatabase db, const QString& hall, qint64 id, int columns, bool withXY,
                 QString* error) {
    const int x = columns > 0 ? int(id % columns) : 0;
    const int y = columns > 0 ? int(id / columns) : 0;
    if (withXY)
        return run(db,
                   QStringLiteral("INSERT INTO TBmap (אזור, ID, כיסא, שורה, XXX, YYY) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                   {hall, double(id), x + 1, y + 1, x, y}, error);
    return run(db, QStringLiteral("INSERT INTO TBmap (אזור, ID, כיסא, שורה) VALUES (?, ?, ?, ?)"),
               {hall, double(id), x + 1, y + 1}, error);
}

// Counts QString's UTF-16 units: 50 pass, 51 are refused.
bool nameFits(const QString& name, QString* error) {
    if (name.size() <= 50) return true;
    return fail(error, QStringLiteral("שם האולם ארוך מ-50 תווים !!!"));
}

} // namespace

// Counts the whole tiles of half a metre that fit: 10.0 gives 20, 4.9 gives 9, 0.3 gives 0. The
// test is written as !(metres > 0) so that NaN also ends in 0, and the cap at a million comes
// before the cast because converting a double beyond the range of int is undefined.
int TilesOf(double metres) {
    if (!(metres > 0)) return 0;
    const double t = std::floor(metres / 0.5);
    return t > 1e6 ? 1000000 : int(t);
}

// Writes "column:row", both from 0: tile 23 with 10 columns becomes "3:2". The guard keeps a
// column count of 0 from dividing by zero.
QString TileTag(int i, int columns) {
    if (columns <= 0) return QStringLiteral("0:0");
    return QString::number(i % columns) + QLatin1Char(':') + QString::number(i / columns);
}

// Turns the part before the colon back into a column counted from 1, as in כיסא: "3:2" gives 4.
// TagRow does the same with the part after it and gives 3.
int TagColumn(const QString& tag) {
    return int(ValNoNull(tag.section(QLatin1Char(':'), 0, 0))) + 1;
}

int TagRow(const QString& tag) {
    return int(ValNoNull(tag.section(QLatin1Char(':'), 1, 1))) + 1;
}

// The same rule as kReserved, for a place already read. Change both together, or the tile's kind
// and the SQL that spares or lists reserved places will disagree.
bool Place::reserved() const {
    return !(text(family) + text(privt)).isEmpty();
}

// The space stands between the names even when both are empty, so the result is no test for a free
// seat; reserved() is.
QString Place::holder() const {
    return text(family) + QLatin1Char(' ') + text(privt);
}

// The pillar is tested first, so a pillar that also carries names is still shown as a pillar.
TileKind KindOf(const Place& place) {
    if (place.pillar) return TileKind::Pillar;
    return place.reserved() ? TileKind::Reserved : TileKind::Free;
}

// Gives both numberings of the place: row and column of the floor tiles, then row and column of
// the chairs as Renumber counts them, which skips the gaps.
QString PlaceTooltip(const Place& p) {
    const QString three = QStringLiteral("   ");
    return three + text(p.family) + QLatin1Char(' ') + text(p.privt) + QStringLiteral("  קבוצה: ") +
           text(p.group) + QStringLiteral("  שורת מרצפות: ") + text(p.row) +
           QStringLiteral("  טור מרצפות: ") + text(p.column) + three +
           QStringLiteral("  שורת כסאות: ") + text(p.seatY) + QStringLiteral("  טור כסאות: ") +
           text(p.seatX) + three;
}

// A failed query gives an empty list, just as a table without halls does.
QVector<Hall> ReadHalls(QSqlDatabase db) {
    QVector<Hall> halls;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT rowid, * FROM TBezormap ORDER BY ID"))) return halls;
    while (q.next())
        halls.push_back(hallOf(q));
    return halls;
}

// Should two halls share the name, the one with the lowest ID is taken. A missing hall and a
// failed query both give nullopt.
std::optional<Hall> ReadHall(QSqlDatabase db, const QString& name) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT rowid, * FROM TBezormap WHERE אזור = ? ORDER BY ID LIMIT 1"));
    q.addBindValue(name);
    if (!q.exec() || !q.next()) return std::nullopt;
    return hallOf(q);
}

bool HallExists(QSqlDatabase db, const QString& name) {
    return ReadHall(db, name).has_value();
}

std::optional<Place> ReadPlace(QSqlDatabase db, const QString& hall, qint64 id) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT ") + kPlaceColumns +
              QStringLiteral(" FROM TBmap WHERE אזור = ? AND ID = ? LIMIT 1"));
    q.addBindValue(hall);
    q.addBindValue(double(id));
    if (!q.exec() || !q.next()) return std::nullopt;
    return placeOf(q);
}

QVector<Place> ReadPlaces(QSqlDatabase db, const QString& hall) {
    QVector<Place> places;
    QSqlQuery q(db);
    // The rows are walked once from first to last, so Qt need not keep those already read; a hall
    // can have many tiles.
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ") + kPlaceColumns +
              QStringLiteral(" FROM TBmap WHERE אזור = ? ORDER BY ID"));
    q.addBindValue(hall);
    if (!q.exec()) return places;
    while (q.next())
        places.push_back(placeOf(q));
    return places;
}

// Has three outcomes: true when added, false with a text on failure, and false with an emptied
// text when the tile already holds a place, so a caller can pass over that case in silence.
bool AddPlace(QSqlDatabase db, const ShownHall& hall, qint64 id, int columns, QString* error) {
    Transaction t(db);
    if (!t.isActive()) return fail(error, t.error());
    if (!sameHall(db, hall, error)) return false;
    bool exists = false;
    if (!placeExists(db, hall.name, id, &exists, error)) return false;
    if (exists) {
        if (error) error->clear();
        return false;
    }
    if (!insertPlace(db, hall.name, id, columns, true, error)) return false;
    return commit(t, error);
}

bool DeletePlace(QSqlDatabase db, const ShownHall& hall, qint64 id, QString* error) {
    return onHall(
        db, hall,
        [&] {
            return run(db, QStringLiteral("DELETE FROM TBmap WHERE אזור = ? AND ID = ?"),
                       {hall.name, double(id)}, error);
        },
        error);
}

// Changes a place that is there; on a tile without one the UPDATE matches nothing and the result
// is still true.
bool SetPillar(QSqlDatabase db, const ShownHall& hall, qint64 id, bool pillar, QString* error) {
    return onHall(
        db, hall,
        [&] {
            return run(db, QStringLiteral("UPDATE TBmap SET עמוד = ? WHERE אזור = ? AND ID = ?"),
                       {pillar ? 1 : 0, hall.name, double(id)}, error);
        },
        error);
}

// `y` counts from 0: row 2 of a floor with 10 columns gives the tiles 20 to 29.
QVector<int> RowTiles(int y, int columns) {
    QVector<int> tiles;
    tiles.reserve(columns);
    for (int i = 0; i < columns; ++i)
        tiles.push_back(columns * y + i);
    return tiles;
}

// `x` counts from 0, and one row further down is `columns` tiles on: x = 3 with 10 columns and 4
// rows gives 3, 13, 23 and 33.
QVector<int> ColumnTiles(int x, int columns, int rows) {
    QVector<int> tiles;
    tiles.reserve(rows);
    for (int i = 0; i < rows; ++i)
        tiles.push_back(x + i * columns);
    return tiles;
}

namespace {

// An empty set is a valid answer for a hall without places, so failure is told through *ok and not
// through the result.
QSet<qint64> placeIds(QSqlDatabase db, const QString& hall, bool* ok, QString* error) {
    QSet<qint64> ids;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ID FROM TBmap WHERE אזור = ?"));
    q.addBindValue(hall);
    *ok = exec(q, error);
    while (*ok && q.next())
        ids.insert(qint64(q.value(0).toDouble()));
    return ids;
}

// Reads the tiles already taken once, then inserts the others, so existing places keep their names
// and marks. `tiles` must not hold a number twice, as the set is not extended during the loop. The
// INSERT sets the hall and ID and no position; WritePositions supplies that afterwards.
bool fillMissing(QSqlDatabase db, const ShownHall& shown, const QVector<int>& tiles,
                 QString* error) {
    Transaction t(db);
    if (!t.isActive()) return fail(error, t.error());
    if (!sameHall(db, shown, error)) return false;
    const QString& hall = shown.name;
    bool ok = false;
    const QSet<qint64> have = placeIds(db, hall, &ok, error);
    if (!ok) return false;
    QSqlQuery ins(db);
    if (!ins.prepare(QStringLiteral("INSERT INTO TBmap (אזור, ID) VALUES (?, ?)")))
        return fail(error, ins.lastError().text());
    for (int id : tiles) {
        if (have.contains(id)) continue;
        // The statement is prepared once and bound afresh by index for each tile, which spares
        // parsing the same SQL again for a whole floor.
        ins.bindValue(0, hall);
        ins.bindValue(1, double(id));
        if (!exec(ins, error)) return false;
    }
    return commit(t, error);
}

} // namespace

bool FillTiles(QSqlDatabase db, const ShownHall& hall, const QVector<int>& tiles, QString* error) {
    return fillMissing(db, hall, tiles, error);
}

bool ClearTiles(QSqlDatabase db, const ShownHall& hall, const QVector<int>& tiles,
                bool withReserved, QString* error) {
    Transaction t(db);
    if (!t.isActive()) return fail(error, t.error());
    if (!sameHall(db, hall, error)) return false;
    QSqlQuery del(db);
    // Without `withReserved` the condition on names is part of the DELETE itself, so a place is
    // judged by what is stored at that moment and not by what the editor last read.
    const QString sql = QStringLiteral("DELETE FROM TBmap WHERE אזור = ? AND ID = ?") +
                        (withReserved ? QString() : QStringLiteral(" AND NOT (") + kReserved + ")");
    if (!del.prepare(sql)) return fail(error, del.lastError().text());
    for (int id : tiles) {
        del.bindValue(0, hall.name);
        del.bindValue(1, double(id));
        if (!exec(del, error)) return false;
    }
    return commit(t, error);
}

// Tiles run from 0 to tiles - 1; a count of 0 or less gives an empty list, for which the hall is
// still checked but nothing inserted.
bool FillHall(QSqlDatabase db, const ShownHall& hall, int tiles, QString* error) {
    QVector<int> all(tiles > 0 ? tiles : 0);
    for (int i = 0; i < all.size(); ++i)
        all[i] = i;
    return fillMissing(db, hall, all, error);
}

bool HasReserved(QSqlDatabase db, const QString& hall) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM TBmap WHERE אזור = ? AND ") + kReserved +
              QStringLiteral(" LIMIT 1"));
    q.addBindValue(hall);
    return q.exec() && q.next();
}

// Empties the floor but leaves the hall's own row. With `withReserved` false the places that carry
// a name stay.
bool DeleteAllPlaces(QSqlDatabase db, const ShownHall& hall, bool withReserved, QString* error) {
    const QString sql = QStringLiteral("DELETE FROM TBmap WHERE אזור = ?") +
                        (withReserved ? QString() : QStringLiteral(" AND NOT (") + kReserved + ")");
    return onHall(
        db, hall, [&] { return run(db, sql, {hall.name}, error); }, error);
}

// Recomputes positions from the tile numbers, which do not change themselves: after a change of
// width the same ID lies elsewhere. ID 23 is column 4, row 3 on 10 columns, but column 12, row 2
// on 12. So it has to run again whenever the column count changes. Without a column count it
// returns true before looking at the hall.
bool WritePositions(QSqlDatabase db, const ShownHall& hall, int columns, QString* error) {
    if (columns <= 0) return true;
    return onHall(
        db, hall,
        [&] {
            // The cast is needed because IDs are written as doubles: 23.0 / 10 would give 2.3,
            // where the integer division gives row 2. The column count is bound four times, once
            // for each question mark, and the hall's name last.
            return run(db,
                       QStringLiteral("UPDATE TBmap SET XXX = CAST(ID AS INTEGER) % ?, "
                                      "YYY = CAST(ID AS INTEGER) / ?, "
                                      "כיסא = CAST(ID AS INTEGER) % ? + 1, "
                                      "שורה = CAST(ID AS INTEGER) / ? + 1 WHERE אזור = ?"),
                       {columns, columns, columns, columns, hall.name}, error);
        },
        error);
}

// Tile numbers start at 0, so a floor of 200 tiles keeps 0 to 199. Names are not looked at: a
// reserved place beyond the edge goes as well.
bool RemoveOffFloor(QSqlDatabase db, const ShownHall& hall, int tiles, QString* error) {
    return onHall(
        db, hall,
        [&] {
            return run(db,
                       QStringLiteral("DELETE FROM TBmap WHERE אזור = ? AND (ID >= ? OR ID < 0)"),
                       {hall.name, double(tiles)}, error);
        },
        error);
}

// Numbers the chairs without gaps and writes them to כיסאX and כיסאY. Rows are taken by rising
// שורה and chairs by falling כיסא, so the highest column becomes chair 1. With places at columns 4
// and 7 in tile rows 2 and 5, column 7 gets chair 1 and column 4 chair 2, in chair rows 1 and 2.
// Places without a שורה are left out, so WritePositions must run before it on tiles that FillTiles
// has added.
bool Renumber(QSqlDatabase db, const ShownHall& shown, QString* error) {
    Transaction t(db);
    if (!t.isActive()) return fail(error, t.error());
    if (!sameHall(db, shown, error)) return false;
    const QString& hall = shown.name;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ID, שורה FROM TBmap WHERE אזור = ? AND שורה >= 1 "
                             "ORDER BY שורה, כיסא DESC"));
    q.addBindValue(hall);
    if (!exec(q, error)) return false;
    QVector<std::pair<double, std::pair<int, int>>> numbers;
    int r = 0, seat = 0;
    // The query lets through rows from 1 up, so -1 equals none of them and the first record opens
    // chair row 1.
    qint64 lastRow = -1;
    while (q.next()) {
        const qint64 row = qint64(q.value(1).toDouble());
        if (row != lastRow) {
            ++r;
            seat = 0;
            lastRow = row;
        }
        numbers.push_back({q.value(0).toDouble(), {++seat, r}});
    }
    // The numbers are collected first and the read is closed before the updates begin, so that
    // TBmap is not changed under an open SELECT on it.
    q.finish();
    QSqlQuery up(db);
    if (!up.prepare(
            QStringLiteral("UPDATE TBmap SET כיסאX = ?, כיסאY = ? WHERE אזור = ? AND ID = ?")))
        return fail(error, up.lastError().text());
    for (const auto& n : numbers) {
        up.bindValue(0, n.second.first);
        up.bindValue(1, n.second.second);
        up.bindValue(2, hall);
        // The ID goes back as the double it was read as, so the UPDATE finds exactly the row that
        // was counted.
        up.bindValue(3, n.first);
        if (!exec(up, error)) return false;
    }
    return commit(t, error);
}

// Also used as the last step of CancelMarking and StoreMark, where it runs inside their
// transaction and checks the hall once more.
bool StoreBounds(QSqlDatabase db, const ShownHall& hall, const Bounds& b, QString* error) {
    return onHall(
        db, hall,
        [&] {
            return run(db,
                       QStringLiteral(
                           "UPDATE TBezormap SET x1 = ?, y1 = ?, x2 = ?, y2 = ? WHERE rowid = ?"),
                       {b.x1, b.y1, b.x2, b.y2, hall.rowid}, error);
        },
        error);
}

// No marking is stored as everything marked: the hall's places get בחירה = 1 and the bounds span
// the whole floor from 1,1 to the last column and row. MapPlaces then shows the whole hall without
// a special case.
bool CancelMarking(QSqlDatabase db, const ShownHall& hall, int columns, int rows, QString* error) {
    Transaction t(db);
    if (!t.isActive()) return fail(error, t.error());
    if (!sameHall(db, hall, error)) return false;
    if (!run(db, QStringLiteral("UPDATE TBmap SET בחירה = 1 WHERE אזור = ?"), {hall.name}, error))
        return false;
    if (!StoreBounds(db, hall, {1, 1, columns, rows}, error)) return false;
    return commit(t, error);
}

bool StoreMark(QSqlDatabase db, const ShownHall& hall, int columns, const Bounds& b,
               QString* error) {
    if (columns <= 0) return true;
    Transaction t(db);
    if (!t.isActive()) return fail(error, t.error());
    if (!sameHall(db, hall, error)) return false;
    // Marks the places inside the rectangle and unmarks the others in one statement, so no earlier
    // mark survives. Bounds count from 1 and include both ends, and x1 must not exceed x2 nor y1
    // exceed y2, or BETWEEN matches nothing. With 10 columns and bounds 3 to 5 by 2 to 3, ID 23
    // (column 4, row 3) gets 1 and ID 26 (column 7) gets 0. It works from the ID, so places
    // without a stored position are marked too.
    if (!run(db,
             QStringLiteral("UPDATE TBmap SET בחירה = CASE WHEN "
                            "CAST(ID AS INTEGER) % ? + 1 BETWEEN ? AND ? AND "
                            "CAST(ID AS INTEGER) / ? + 1 BETWEEN ? AND ? THEN 1 ELSE 0 END "
                            "WHERE אזור = ?"),
             {columns, b.x1, b.x2, columns, b.y1, b.y2, hall.name}, error))
        return false;
    if (!StoreBounds(db, hall, b, error)) return false;
    return commit(t, error);
}

// Bounds is filled in the order x1, y1, x2, y2, the same order CancelMarking uses; the columns in
// Hall are declared by axis, so mind the crossing over.
Bounds StoredBounds(const Hall& h) {
    return {int(ValNoNull(h.x1)), int(ValNoNull(h.y1)), int(ValNoNull(h.x2)), int(ValNoNull(h.y2))};
}

// Returns the new hall's ID or -1. The length of the name is tested before a transaction is
// opened, but whether it is taken is tested inside, together with the insert that depends on it.
qint64 AddHall(QSqlDatabase db, const QString& name, double arkX, double arkY, double bimahX,
               double bimahY, QString* error) {
    if (!nameFits(name, error)) return -1;
    Transaction t(db);
    if (!t.isActive()) {
        fail(error, t.error());
        return -1;
    }
    if (HallExists(db, name)) {
        fail(error, QStringLiteral("השם שבחרת קיים !!!"));
        return -1;
    }
    const qint64 id = AddRowWithNewID(db, QStringLiteral("TBezormap"), NewKey::FirstFreeFrom1,
                                      {{QStringLiteral("אזור"), name},
                                       {QStringLiteral("אורך"), 10.0},
                                       {QStringLiteral("רוחב"), 10.0},
                                       {QStringLiteral("ארוןX"), arkX},
                                       {QStringLiteral("ארוןY"), arkY},
                                       {QStringLiteral("תיבהX"), bimahX},
                                       {QStringLiteral("תיבהY"), bimahY}},
                                      error);
    // An identity no deleted hall had: an editor that showed a hall of this
    // name deleted meanwhile never takes this one for it.
    qint64 rowid = 0;
    if (id < 0 || !GiveFreshIdentity(db, QStringLiteral("TBezormap"), &rowid, error)) return -1;
    if (!commit(t, error)) return -1;
    return id;
}

// Renames in one go, by loading the row and storing it at once. With no question to ask, a clash
// is answered with KeepTheirs, so a rename made elsewhere in between is not overwritten. A refusal
// that brings no text is reported as a hall not found.
bool RenameHall(QSqlDatabase db, const QString& from, const QString& to, QString* error) {
    const std::optional<Hall> hall = ReadHall(db, from);
    if (!hall) return fail(error, QStringLiteral("האולם לא נמצא"));
    ShownRow shown;
    if (!LoadShownHallName(db, hall->shown(), &shown, error)) return false;
    const StoredShownRow r = RenameShownHall(db, shown, to, {});
    if (r.result == StoreResult::Saved) return true;
    return fail(error, r.error.isEmpty() ? QStringLiteral("האולם לא נמצא") : r.error);
}

namespace {

// The hall the editor shows, loaded by its identity with `columns` for the
// store routine: false with HallReplacedText when that row is gone, holds
// another name, or its number is another hall's by the time it is loaded.
bool loadShownHall(QSqlDatabase db, const ShownHall& hall, const QStringList& columns,
                   ShownRow* row, QString* error) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT ID, אזור FROM TBezormap WHERE rowid = ?"));
    q.addBindValue(hall.rowid);
    if (!exec(q, error)) return false;
    if (hall.rowid <= 0 || !q.next() || q.value(1).toString() != hall.name)
        return fail(error, HallReplacedText(hall.name));
    const qint64 id = qint64(q.value(0).toDouble());
    // Closes this read before LoadShownRow queries the same table.
    q.finish();
    *row = NewShownRow(QStringLiteral("TBezormap"), NewKey::FirstFreeFrom1, id);
    QString loadError;
    // The row is loaded by its ID, so its rowid is compared again with the one the editor holds. A
    // text from the loading is passed on as it is; without one the hall counts as replaced.
    if (!LoadShownRow(db, row, id, columns, &loadError) || row->rowid != hall.rowid)
        return fail(error, loadError.isEmpty() ? HallReplacedText(hall.name) : loadError);
    return true;
}

} // namespace

bool LoadShownHallName(QSqlDatabase db, const ShownHall& hall, ShownRow* row, QString* error) {
    return loadShownHall(db, hall, {QStringLiteral("אזור")}, row, error);
}

// Stores the new name in the hall's row and moves its places along through `also`, since they are
// tied to the hall by name. A name that is too long returns before anything is asked or written.
StoredShownRow RenameShownHall(QSqlDatabase db, const ShownRow& shown, const QString& to,
                               const ClashQuestion& ask) {
    StoredShownRow out;
    if (!nameFits(to, &out.error)) return out;
    // The places are under the name the hall has when it is renamed: the one
    // loaded, or the other station's when the user stores his over it.
    QString current = shown.value(QStringLiteral("אזור")).toString();
    // The question is put for a hall that is gone too, but the answer is then replaced by Drop: a
    // rename must not bring a deleted hall back.
    const ClashQuestion asked = [&](const StoreClash& clash) {
        const ClashAnswer a = ask ? ask(clash) : ClashAnswer::KeepTheirs;
        if (clash.kind == StoreClash::Gone) return ClashAnswer::Drop;
        // One field is stored here, so fields[0] is the name. Say the editor loaded "A", another
        // station renamed it to "B" and the user insists on "C": the places are under "B" by now,
        // and moving those of "A" would leave them behind.
        if (a == ClashAnswer::StoreMine && !clash.fields.isEmpty())
            current = clash.fields[0].theirs.toString();
        return a;
    };
    const AlsoWrite also = [&](qint64, bool, QString* error) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT count(*) FROM TBezormap WHERE אזור = ?"));
        q.addBindValue(to);
        if (!exec(q, error) || !q.next()) return false;
        // Compared with 1 and not with 0, because the hall being renamed carries the new name
        // itself at this point; a second row means that another hall has it.
        if (q.value(0).toInt() > 1) return fail(error, QStringLiteral("השם שבחרת קיים !!!"));
        return run(db, QStringLiteral("UPDATE TBmap SET אזור = ? WHERE אזור = ?"), {to, current},
                   error);
    };
    return StoreShownRow(db, shown, {{QStringLiteral("אזור"), to}}, asked, also);
}

// Copies the hall's row and its places, holders included, under a new name and a new ID, and
// returns that ID or -1. The places keep their tile numbers, which are unique within a hall and
// not in the whole table.
qint64 DuplicateHall(QSqlDatabase db, const ShownHall& from, const QString& to, QString* error) {
    if (!nameFits(to, error)) return -1;
    Transaction t(db);
    if (!t.isActive()) {
        fail(error, t.error());
        return -1;
    }
    // The hall copied is the one shown: another hall of its name, or none,
    // is never copied in its place.
    if (!sameHall(db, from, error)) return -1;
    if (HallExists(db, to)) {
        fail(error, QStringLiteral("השם שבחרת קיים !!!"));
        return -1;
    }
    const qint64 id = FreeID(QStringLiteral("TBezormap"), db, -1, error);
    if (id < 0) return -1;
    // A column is copied when it stands in both lists, at the same position; one added to
    // TBezormap has to be entered twice here. The source is picked by rowid, so a hall of the same
    // name cannot slip in.
    if (!run(db,
             QStringLiteral("INSERT INTO TBezormap (ID, אזור, אורך, רוחב, ארוןX, ארוןY, תיבהX, "
                            "תיבהY, x1, x2, y1, y2) SELECT ?, ?, אורך, רוחב, ארוןX, ארוןY, "
                            "תיבהX, תיבהY, x1, x2, y1, y2 FROM TBezormap WHERE rowid = ?"),
             {id, to, from.rowid}, error))
        return -1;
    qint64 rowid = 0;
    // GiveFreshIdentity is told the table but gets a rowid that is still 0, so keep it directly
    // behind the hall's insert, as in AddHall, and ahead of the insert into TBmap.
    if (!GiveFreshIdentity(db, QStringLiteral("TBezormap"), &rowid, error) ||
        !run(db,
             QStringLiteral("INSERT INTO TBmap (אזור, ID, IDחבר, family, privt, קבוצה, שורה, "
                            "כיסא, אינדקס, XXX, YYY, כיסאX, כיסאY, עמוד, בחירה) "
                            "SELECT ?, ID, IDחבר, family, privt, קבוצה, שורה, כיסא, אינדקס, "
                            "XXX, YYY, כיסאX, כיסאY, עמוד, בחירה FROM TBmap WHERE אזור = ? "
                            "ORDER BY ID"),
             {to, from.name}, error))
        return -1;
    if (!commit(t, error)) return -1;
    return id;
}

// The hall goes by its rowid and its places by name, as they know no other link to it. If the
// first DELETE fails the second is not tried, and nothing is committed.
bool DeleteHall(QSqlDatabase db, const ShownHall& hall, QString* error) {
    return onHall(
        db, hall,
        [&] {
            return run(db, QStringLiteral("DELETE FROM TBezormap WHERE rowid = ?"), {hall.rowid},
                       error) &&
                   run(db, QStringLiteral("DELETE FROM TBmap WHERE אזור = ?"), {hall.name}, error);
        },
        error);
}

bool LoadShownHallSize(QSqlDatabase db, const ShownHall& hall, ShownRow* row, QString* error) {
    return loadShownHall(db, hall, {QStringLiteral("רוחב"), QStringLiteral("אורך")}, row, error);
}

// Stores width and length alone; the places stay as they are. A new width changes what the tile
// numbers mean, so WritePositions and RemoveOffFloor are the steps that bring the places into
// line.
StoredShownRow StoreHallSize(QSqlDatabase db, const ShownRow& shown, double width, double length,
                             const ClashQuestion& ask) {
    // The user is asked about a vanished hall as well, but it is dropped whatever the answer,
    // since a row holding just two measures would be no usable hall.
    const ClashQuestion noNewHall = [&](const StoreClash& clash) {
        const ClashAnswer a = ask ? ask(clash) : ClashAnswer::KeepTheirs;
        return clash.kind == StoreClash::Gone ? ClashAnswer::Drop : a;
    };
    return StoreShownRow(
        db, shown, {{QStringLiteral("רוחב"), width}, {QStringLiteral("אורך"), length}}, noNewHall);
}

namespace {

// Sets fields of the hall shown.
bool setHallFields(QSqlDatabase db, const ShownHall& hall, const QString& sets,
                   const QVariantList& values, QString* error) {
    return onHall(
        db, hall,
        [&] {
            return run(db, QStringLiteral("UPDATE TBezormap SET %1 WHERE rowid = ?").arg(sets),
                       values + QVariantList{hall.rowid}, error);
        },
        error);
}

} // namespace

bool SetArkSize(QSqlDatabase db, const ShownHall& hall, double width, double height,
                QString* error) {
    return setHallFields(db, hall, QStringLiteral("ארוןW = ?, ארוןH = ?"), {width, height}, error);
}

bool StoreArk(QSqlDatabase db, const ShownHall& hall, double x, double y, QString* error) {
    return setHallFields(db, hall, QStringLiteral("ארוןX = ?, ארוןY = ?"), {x, y}, error);
}

bool StoreBimah(QSqlDatabase db, const ShownHall& hall, double x, double y, QString* error) {
    return setHallFields(db, hall, QStringLiteral("תיבהX = ?, תיבהY = ?"), {x, y}, error);
}

// Stored as 1 or 0, which hallOf reads back through truth() into sortByName.
bool SetSortOrder(QSqlDatabase db, const ShownHall& hall, bool byName, QString* error) {
    return setHallFields(db, hall, QStringLiteral("מיון_דוח = ?"), {byName ? 1 : 0}, error);
}

// The text tells the user that nothing was saved and that the window shows the halls as now
// stored. So use it where nothing has been committed, and re-read the halls when it is shown.
QString HallReplacedText(const QString& name) {
    return QStringLiteral("האולם '%1' שמוצג כאן נמחק בעמדה אחרת, שונה שמו או שנוסף במקומו אולם "
                          "אחר באותו שם: לא נשמר דבר. החלון מציג את האולמות כפי שהם שמורים כעת.")
        .arg(name);
}

// Takes off 300 and divides by 600, so 6300 gives 10. The arithmetic is done in single precision
// and widened afterwards: 3360 gives the float nearest to 5.1, about 5.0999999, which does not
// equal the double 5.1. Compare results with a tolerance.
double MetresOf(double twips) {
    return double(float((float(twips) - 300.0f) / 600.0f));
}

namespace {

const QString kPlaceTable = QStringLiteral("TBmap");

// The columns the seat window stores.
const QStringList& detailColumns() {
    // The order matters: PlaceValues pairs its values with these names by index, and loadPlace
    // reads the query's columns by the same index. A column added or moved here needs the same
    // change in PlaceValues.
    static const QStringList columns = {QStringLiteral("קבוצה"), QStringLiteral("כיסא"),
                                        QStringLiteral("שורה"),  QStringLiteral("כיסאX"),
                                        QStringLiteral("כיסאY"), QStringLiteral("family"),
                                        QStringLiteral("privt"), QStringLiteral("XXX"),
                                        QStringLiteral("YYY"),   QStringLiteral("צבע_גוש")};
    return columns;
}

// The identity (rowid) of the hall's place at tile `id`; 0 when none.
bool placeRowid(QSqlDatabase db, const QString& hall, qint64 id, qint64* rowid, QString* error) {
    QSqlQuery q(db);
    // If a tile has several rows, the one with the lowest rowid stands for it, so that loading and
    // storing mean the same row.
    q.prepare(QStringLiteral("SELECT rowid FROM TBmap WHERE אזור = ? AND ID = ? "
                             "ORDER BY rowid LIMIT 1"));
    q.addBindValue(hall);
    q.addBindValue(double(id));
    if (!exec(q, error)) return false;
    *rowid = q.next() ? q.value(0).toLongLong() : 0;
    return true;
}

// Reads the place of identity `rowid` into *row (its values of the window's
// columns); `empty`: as an empty place, so that every field the window shows
// is this user's.
bool loadPlace(QSqlDatabase db, qint64 rowid, qint64 id, bool empty, ShownRow* row,
               QString* error) {
    QStringList names;
    for (const QString& c : detailColumns())
        names << QLatin1Char('"') + c + QLatin1Char('"');
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT %1 FROM TBmap WHERE rowid = ?").arg(names.join(u',')));
    q.addBindValue(rowid);
    if (!exec(q, error)) return false;
    if (!q.next()) return fail(error, QStringLiteral("המקום לא נמצא"));
    row->id = id;
    row->rowid = rowid;
    row->loaded.clear();
    // With `empty` the row keeps its real id and rowid but nulls as loaded values, so whatever is
    // stored there differs from what this window is taken to have started from.
    for (int i = 0; i < detailColumns().size(); ++i)
        row->loaded.append({detailColumns()[i], empty ? NullValue() : q.value(i)});
    return true;
}

// The group's places of the place's hall take the colour the place has.
bool colourGroup(QSqlDatabase db, qint64 rowid, QString* error) {
    return run(db,
               QStringLiteral("UPDATE TBmap SET צבע_גוש = (SELECT צבע_גוש FROM TBmap WHERE rowid "
                              "= ?) WHERE אזור = (SELECT אזור FROM TBmap WHERE rowid = ?) AND "
                              "קבוצה = (SELECT קבוצה FROM TBmap WHERE rowid = ?) AND קבוצה > 0"),
               {rowid, rowid, rowid}, error);
}

} // namespace

// A tile without a place gives a new row, and StorePlaceDetails tells by isNew() that it must
// insert. A load that fails gives the same new row, with no error text.
ShownRow LoadShownPlace(QSqlDatabase db, const QString& hall, qint64 id) {
    ShownRow row = NewShownRow(kPlaceTable, NewKey::FirstFreeFrom1, id);
    qint64 rowid = 0;
    if (placeRowid(db, hall, id, &rowid, nullptr) && rowid > 0 &&
        !loadPlace(db, rowid, id, false, &row, nullptr))
        row = NewShownRow(kPlaceTable, NewKey::FirstFreeFrom1, id);
    return row;
}

// Lists the values in the order of detailColumns(), from the group first to the colour last, ten
// on either side; the loop indexes this list by the length of the other.
FieldValues PlaceValues(const PlaceDetails& d) {
    const QVariantList v = {d.group,  d.column, d.row, d.seatX, d.seatY,
                            d.family, d.privt,  d.xxx, d.yyy,   qint64(d.color)};
    FieldValues out;
    for (int i = 0; i < detailColumns().size(); ++i)
        out.append({detailColumns()[i], v[i]});
    return out;
}

// Checks the values first, then updates the row the window was loaded from. If the tile was empty,
// or its place is gone and the user wants it stored again, the tile is looked up afresh: still
// empty, the place is inserted; filled meanwhile, that row is updated with its values treated as
// clashes.
StoredShownRow StorePlaceDetails(QSqlDatabase db, const ShownRow& shown, const QString& hall,
                                 qint64 id, const PlaceDetails& d, const ClashQuestion& ask) {
    StoredShownRow out;
    const FieldValues values = PlaceValues(d);
    if (!CheckRow(kPlaceTable, values, &out.error)) return out;
    // A copy, because it may be switched to another row further down. `also` holds it by reference
    // and reads row.rowid when it runs, so its check follows the switch.
    ShownRow row = shown;
    // A gone place is asked about here and stored again at its own tile, not
    // under a number of the whole table.
    bool again = false;
    const ClashQuestion asked = [&](const StoreClash& clash) {
        if (clash.kind != StoreClash::Gone) return ask ? ask(clash) : ClashAnswer::KeepTheirs;
        // Without a callback the place is not stored again: the null test comes first, and `again`
        // stays false.
        again = ask && ask(clash) == ClashAnswer::StoreAsNew;
        return ClashAnswer::Drop;
    };
    // The row is the hall's place still (its identity could be another
    // hall's place by now): else nothing is written.
    const AlsoWrite also = [&](qint64, bool, QString* error) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT אזור FROM TBmap WHERE rowid = ?"));
        q.addBindValue(row.rowid);
        if (!exec(q, error)) return false;
        if (!q.next() || q.value(0).toString() != hall)
            return fail(error, QStringLiteral("המקום נמחק בעמדה אחרת"));
        return colourGroup(db, row.rowid, error);
    };
    if (!row.isNew()) {
        out = StoreShownRow(db, row, values, asked, also);
        if (!again) return out;
    }
    {
        // The block ends this transaction before StoreShownRow is called below. On that path it
        // has only read, so there is nothing to commit.
        Transaction t(db);
        if (!t.isActive()) {
            out.error = t.error();
            out.result = StoreResult::Failed;
            return out;
        }
        QSqlQuery h(db);
        h.prepare(QStringLiteral("SELECT 1 FROM TBezormap WHERE אזור = ?"));
        h.addBindValue(hall);
        // Clears the outcome of the first attempt, whose dropped result would otherwise be
        // returned along with the errors below.
        out = {};
        if (!exec(h, &out.error)) return out;
        // Without this test a place could be inserted under the name of a hall that is no longer
        // there.
        if (!h.next()) {
            out.error = QStringLiteral("האולם \"%1\" נמחק בעמדה אחרת").arg(hall);
            return out;
        }
        qint64 rowid = 0;
        if (!placeRowid(db, hall, id, &rowid, &out.error)) return out;
        if (rowid == 0) {
            FieldValues all = {{QStringLiteral("אזור"), hall}, {QStringLiteral("ID"), double(id)}};
            all += values;
            // The order counts: the insert creates the row, placeRowid finds its identity,
            // colourGroup needs that identity, and loadPlace then reads back what is stored for
            // the window's next edit. Saved is set after the commit has succeeded. `asNew` is true
            // when a vanished place was stored again and false when the tile was empty from the
            // start.
            if (!InsertRow(db, kPlaceTable, all, &out.error) ||
                !placeRowid(db, hall, id, &rowid, &out.error) ||
                !colourGroup(db, rowid, &out.error) ||
                !loadPlace(db, rowid, id, false, &out.row, &out.error) || !t.commit(&out.error))
                return out;
            out.row.table = kPlaceTable;
            out.result = StoreResult::Saved;
            out.id = id;
            out.inserted = true;
            out.asNew = again;
            return out;
        }
        // Another station added the place meanwhile: what this window shows
        // is checked against an empty place.
        if (!loadPlace(db, rowid, id, true, &row, &out.error)) return out;
        row.shown = shown.shown;
    }
    return StoreShownRow(db, row, values, asked, also);
}

// Loads and stores in one go with no question, so a clash keeps the other station's value and a
// place that vanishes in between is reported instead of being created again.
bool SavePlaceDetails(QSqlDatabase db, const QString& hall, qint64 id, const PlaceDetails& d,
                      QString* error) {
    const StoredShownRow r =
        StorePlaceDetails(db, LoadShownPlace(db, hall, id), hall, id, d, ClashQuestion{});
    if (r.result == StoreResult::Saved) return true;
    return fail(error, r.error);
}

// One row is enough, as colourGroup gives the places of a group one colour. The result is 0 when
// the group has no place, when its colour is 0 and when the query fails.
long GroupColor(QSqlDatabase db, const QString& hall, int group) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT צבע_גוש FROM TBmap WHERE אזור = ? AND קבוצה = ? "
                             "ORDER BY rowid LIMIT 1"));
    q.addBindValue(hall);
    q.addBindValue(group);
    if (!q.exec() || !q.next()) return 0;
    return long(ValNoNull(q.value(0)));
}

// Joins up to three lists, each sorted by itself and not merged: members with min other than 0,
// then those with min 0, then the woman names entered with the first kind. A member of the first
// kind can thus appear twice under one family name, once with privt and once with woman. A NULL
// min matches neither test.
QStringList MemberEntries(QSqlDatabase db, bool men, bool women) {
    QStringList entries;
    auto runList = [&](const QString& sql) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(sql)) return;
        while (q.next())
            entries << text(q.value(0)) + QLatin1Char(' ') + text(q.value(1));
    };
    // HEBREW is not among SQLite's built-in collations, so it must be registered on this
    // connection; otherwise the query fails and runList adds nothing.
    if (men)
        runList(QStringLiteral("SELECT family, privt FROM TBmitpall WHERE min <> 0 "
                               "ORDER BY family COLLATE HEBREW"));
    if (!women) return entries;
    runList(QStringLiteral("SELECT family, privt FROM TBmitpall WHERE min = 0 "
                           "ORDER BY family COLLATE HEBREW"));
    runList(QStringLiteral("SELECT family, woman FROM TBmitpall WHERE min <> 0 AND "
                           "length(coalesce(woman, '')) > 0 ORDER BY family COLLATE HEBREW"));
    return entries;
}

// Pillars are left out. The coalesce matters for places whose עמוד was not set: NULL = 0 is not
// true in SQL, and they would drop out of the list. A kind other than Empty and Taken lists both
// free and reserved places.
QVector<Place> SeatListRows(QSqlDatabase db, const QString& hall, ListKind kind, bool byName) {
    QString sql = QStringLiteral("SELECT ") + kPlaceColumns +
                  QStringLiteral(" FROM TBmap WHERE אזור = ? AND coalesce(עמוד, 0) = 0");
    if (kind == ListKind::Empty) sql += QStringLiteral(" AND NOT (") + kReserved + ")";
    if (kind == ListKind::Taken) sql += QStringLiteral(" AND ") + kReserved;
    sql += byName ? QStringLiteral(" ORDER BY family COLLATE HEBREW, privt COLLATE HEBREW")
                  : QStringLiteral(" ORDER BY שורה, כיסא");
    QVector<Place> rows;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    q.addBindValue(hall);
    if (!q.exec()) return rows;
    while (q.next())
        rows.push_back(placeOf(q));
    return rows;
}

// Returns the marked places in the order of the chair numbers, so Renumber must have run for it to
// be meaningful. A NULL בחירה counts as unmarked; StoreMark and CancelMarking set it to 1 or 0.
QVector<Place> MapPlaces(QSqlDatabase db, const QString& hall) {
    QVector<Place> rows;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ") + kPlaceColumns +
              QStringLiteral(" FROM TBmap WHERE coalesce(בחירה, 0) <> 0 AND אזור = ? "
                             "ORDER BY כיסאY, כיסאX"));
    q.addBindValue(hall);
    if (!q.exec()) return rows;
    while (q.next())
        rows.push_back(placeOf(q));
    return rows;
}

// Fills temp.TBtmp with the names of the hall's reserved places and returns their number, or -1. A
// temp table belongs to its connection, so the labels must be read through this same `db`.
int FillLabelTable(QSqlDatabase db, const QString& hall, bool byName, QString* error) {
    QSqlQuery q(db);
    // The table lasts as long as the connection, so the one from an earlier run is dropped first.
    // The new one takes its columns from TBmitpall and is to start empty: a member with ID 0 would
    // be carried into the labels.
    if (!q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.TBtmp")) ||
        !q.exec(
            QStringLiteral("CREATE TEMP TABLE TBtmp AS SELECT * FROM TBmitpall WHERE ID = 0"))) {
        fail(error, q.lastError().text());
        return -1;
    }
    const QString order =
        byName ? QStringLiteral(" ORDER BY family COLLATE HEBREW, privt COLLATE HEBREW")
               : QStringLiteral(" ORDER BY שורה, כיסא");
    // SQLite gives the rows their rowids in the order of this SELECT, so reading the table by
    // rowid yields the labels sorted by name or by row and column.
    if (!run(
            db,
            QStringLiteral("INSERT INTO temp.TBtmp (family, privt) SELECT family, privt FROM TBmap "
                           "WHERE אזור = ? AND ") +
                kReserved + order,
            {hall}, error))
        return -1;
    if (!q.exec(QStringLiteral("SELECT count(*) FROM temp.TBtmp")) || !q.next()) {
        fail(error, q.lastError().text());
        return -1;
    }
    return q.value(0).toInt();
}

} // namespace tovel::seating
