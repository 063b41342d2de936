// The seating plan's data: halls (TBezormap, one row per hall) and places
// (TBmap, one row per tile that holds a seat or a pillar), the floor geometry
// of half-metre tiles, and the statements the editor and the printouts run.
//
// A hall is known by its name; every statement selects its rows by אזור with
// the name as a bound value. A place's ID is the index of its tile, counted
// row by row from the top-left: i = C * y + x (0-based column x and row y).
//
// Every command that writes more than one row runs in one transaction and
// leaves nothing half-written when it fails: it returns false and tells why.
//
// The editor's commands on one hall take the hall as the editor shows it
// (ShownHall: its name and the identity of the row it was read from) and run
// only while that row is still the hall of that name: a hall deleted at
// another station, renamed there, or deleted and added again under the same
// name refuses the command with HallReplacedText, and nothing is written.
#pragma once
#include "db/shownrow.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

namespace tovel::seating {

// Twips of one tile on the editor's floor; one metre is two tiles.
constexpr int kTile = 300;

// Tile columns (or rows) of a side in metres: whole half metres, a remainder
// dropped (10.3 m gives 20).
int TilesOf(double metres);

// The "x:y" tag of tile i on a floor of C columns.
QString TileTag(int i, int columns);
// The 1-based column and row of a tag ("12:3" gives 13, 4).
int TagColumn(const QString& tag);
int TagRow(const QString& tag);

// A hall as the editor shows it.
struct ShownHall {
    QString name;
    qint64 rowid = 0; // the identity of the hall's row as read; 0: none
};

struct Hall {
    qint64 id = 0;
    qint64 rowid = 0; // the row's identity
    QString name;
    double length = 0;       // metres down the screen (rows)
    double width = 0;        // metres across the screen (columns)
    QVariant x1, x2, y1, y2; // marked area, 1-based tiles; Null when never marked
    double arkX = 0, arkY = 0, bimahX = 0, bimahY = 0, arkW = 0, arkH = 0; // metres
    bool sortByName = false;

    int columns() const { return TilesOf(width); }
    int rows() const { return TilesOf(length); }
    int tiles() const { return columns() * rows(); }
    // A floor that can be drawn: at least 2 x 2 tiles.
    bool drawable() const { return columns() >= 2 && rows() >= 2; }
    ShownHall shown() const { return {name, rowid}; }
};

struct Place {
    qint64 id = 0;
    QVariant family, privt;
    QVariant group;    // קבוצה
    QVariant color;    // צבע_גוש
    QVariant seatX;    // כיסאX: seat number within its seat row
    QVariant seatY;    // כיסאY: seat row
    QVariant column;   // כיסא: 1-based tile column
    QVariant row;      // שורה: 1-based tile row
    QVariant zorn;     // the seat's second text
    QVariant selected; // בחירה
    QVariant xxx, yyy; // tile column and row from 0
    bool pillar = false;

    // Reserved: the names joined give a text (a pillar may be reserved too).
    bool reserved() const;
    QString holder() const; // family and first name, as stored
};

enum class TileKind : unsigned char { Empty, Free, Reserved, Pillar };
TileKind KindOf(const Place& place);

// The tooltip of a tile that holds a place.
QString PlaceTooltip(const Place& place);

// --- Reading -------------------------------------------------------------------

// All halls in ID order.
QVector<Hall> ReadHalls(QSqlDatabase db);
std::optional<Hall> ReadHall(QSqlDatabase db, const QString& name);
std::optional<Place> ReadPlace(QSqlDatabase db, const QString& hall, qint64 id);
// The places of a hall in ID order.
QVector<Place> ReadPlaces(QSqlDatabase db, const QString& hall);
bool HallExists(QSqlDatabase db, const QString& name);

// --- Places ----------------------------------------------------------------------

// A new place on tile id (with its position fields), unless one is there.
// True when a place was added; false when there was one or the write failed
// (error set then).
bool AddPlace(QSqlDatabase db, const ShownHall& hall, qint64 id, int columns,
              QString* error = nullptr);
bool DeletePlace(QSqlDatabase db, const ShownHall& hall, qint64 id, QString* error = nullptr);
bool SetPillar(QSqlDatabase db, const ShownHall& hall, qint64 id, bool pillar,
               QString* error = nullptr);

// The tile indexes of tile row y or tile column x.
QVector<int> RowTiles(int y, int columns);
QVector<int> ColumnTiles(int x, int columns, int rows);

// Fills the tiles of a line that hold no place.
bool FillTiles(QSqlDatabase db, const ShownHall& hall, const QVector<int>& tiles,
               QString* error = nullptr);
// Deletes the places of a line: those without names, and the reserved ones
// too when withReserved.
bool ClearTiles(QSqlDatabase db, const ShownHall& hall, const QVector<int>& tiles,
                bool withReserved, QString* error = nullptr);
// A place on every tile of the hall that holds none.
bool FillHall(QSqlDatabase db, const ShownHall& hall, int tiles, QString* error = nullptr);
// True when a place of the hall carries names.
bool HasReserved(QSqlDatabase db, const QString& hall);
// Deletes every place of the hall, or only those without names.
bool DeleteAllPlaces(QSqlDatabase db, const ShownHall& hall, bool withReserved,
                     QString* error = nullptr);
// Writes XXX, YYY, כיסא and שורה of every place from its ID.
bool WritePositions(QSqlDatabase db, const ShownHall& hall, int columns, QString* error = nullptr);
// Deletes the places whose tile is not on a floor of that many tiles.
bool RemoveOffFloor(QSqlDatabase db, const ShownHall& hall, int tiles, QString* error = nullptr);
// Seat rows from the top without gaps, seats from the right in each row.
bool Renumber(QSqlDatabase db, const ShownHall& hall, QString* error = nullptr);

// --- Marked area -------------------------------------------------------------------

struct Bounds {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
bool StoreBounds(QSqlDatabase db, const ShownHall& hall, const Bounds& b, QString* error = nullptr);
// The whole floor as the area and בחירה 1 on every place.
bool CancelMarking(QSqlDatabase db, const ShownHall& hall, int columns, int rows,
                   QString* error = nullptr);
// בחירה 1 inside the ordered bounds, 0 outside, and the bounds stored.
bool StoreMark(QSqlDatabase db, const ShownHall& hall, int columns, const Bounds& ordered,
               QString* error = nullptr);
// The stored bounds read as whole numbers (Null as 0).
Bounds StoredBounds(const Hall& hall);

// --- Halls -------------------------------------------------------------------------

// A new 10 x 10 m hall with the ark and bimah positions given (metres). The
// new ID, or -1 (error set).
qint64 AddHall(QSqlDatabase db, const QString& name, double arkX, double arkY, double bimahX,
               double bimahY, QString* error = nullptr);
bool RenameHall(QSqlDatabase db, const QString& from, const QString& to, QString* error = nullptr);
// Renames the hall against its name as loaded (LoadShownHallName): a name
// changed at another station meanwhile is asked about with both names; the
// hall's places go with it. A hall deleted meanwhile is never stored as a
// new one: `ask` is told, and nothing is stored.
// The hall's name as the rename loads it from the hall the editor shows, by
// its identity: false with HallReplacedText when that row is gone or is
// another hall now (also when the query fails, with its error).
bool LoadShownHallName(QSqlDatabase db, const ShownHall& hall, ShownRow* row,
                       QString* error = nullptr);
StoredShownRow RenameShownHall(QSqlDatabase db, const ShownRow& shown, const QString& to,
                               const ClashQuestion& ask);
// A copy named `to` of the hall the editor shows, with its places; the new
// hall's number, or -1 (error set: HallReplacedText when the hall shown is
// gone or another hall now, and nothing is made).
qint64 DuplicateHall(QSqlDatabase db, const ShownHall& from, const QString& to,
                     QString* error = nullptr);
bool DeleteHall(QSqlDatabase db, const ShownHall& hall, QString* error = nullptr);
// The hall's size as the size window loads it, from the hall the editor
// shows (by its identity, as LoadShownHallName), for its save to be checked
// against.
bool LoadShownHallSize(QSqlDatabase db, const ShownHall& hall, ShownRow* row,
                       QString* error = nullptr);
// Stores the size against the size as loaded (StoreShownRow): a side changed
// at another station meanwhile stays when this user changed the other one, a
// side changed at both is asked about. A hall deleted meanwhile is never
// stored as a new one (a size alone is no hall): `ask` is told, and nothing
// is stored.
StoredShownRow StoreHallSize(QSqlDatabase db, const ShownRow& shown, double width, double length,
                             const ClashQuestion& ask);
bool SetArkSize(QSqlDatabase db, const ShownHall& hall, double width, double height,
                QString* error = nullptr);
bool StoreArk(QSqlDatabase db, const ShownHall& hall, double x, double y, QString* error = nullptr);
bool StoreBimah(QSqlDatabase db, const ShownHall& hall, double x, double y,
                QString* error = nullptr);
bool SetSortOrder(QSqlDatabase db, const ShownHall& hall, bool byName, QString* error = nullptr);

// Why a command on a hall was refused: the hall shown under `name` is gone
// or another hall now.
QString HallReplacedText(const QString& name);

// A label's stored position in metres from its place in twips on the floor,
// in single precision: (twips - 300) / 600.
double MetresOf(double twips);

// --- Seat details ------------------------------------------------------------------

struct PlaceDetails {
    QVariant family, privt;       // Null when empty
    QVariant group, seatY, seatX; // Null when not above 0
    QVariant row, column;         // tile row and column from 1
    int xxx = 0, yyy = 0;         // tile column and row from 0
    long color = 0;               // the group's block colour
};
// Writes the place (adding it when missing) and gives the group's places of
// the hall the colour.
bool SavePlaceDetails(QSqlDatabase db, const QString& hall, qint64 id, const PlaceDetails& d,
                      QString* error = nullptr);
// The place of the hall at tile `id` as the seat window loads it, for its
// save to be checked against (a new row when the hall has no place there).
ShownRow LoadShownPlace(QSqlDatabase db, const QString& hall, qint64 id);
// The values the seat window stores, by column.
FieldValues PlaceValues(const PlaceDetails& d);
// Stores the place against the row as the window loaded it (StoreShownRow):
// another station's changes to other fields stay, a field changed at both is
// asked about. A place deleted meanwhile is stored again at its tile only when
// the user says so (and the hall is still there); a place missing at the
// load and added at another station meanwhile is compared with an empty one.
// The group's places of the hall then take the colour the place has.
StoredShownRow StorePlaceDetails(QSqlDatabase db, const ShownRow& shown, const QString& hall,
                                 qint64 id, const PlaceDetails& d, const ClashQuestion& ask);
// The block colour of the first place of the hall in that group (0 when none).
long GroupColor(QSqlDatabase db, const QString& hall, int group);
// The member list: men, then women, then wives under their husband's name.
QStringList MemberEntries(QSqlDatabase db, bool men, bool women);

// --- Printouts --------------------------------------------------------------------

enum class ListKind { All, Empty, Taken };
// The seats (no pillars) of a seat list, by tile position or by name.
QVector<Place> SeatListRows(QSqlDatabase db, const QString& hall, ListKind kind, bool byName);
// The places of the marked area, by seat row then seat number.
QVector<Place> MapPlaces(QSqlDatabase db, const QString& hall);
// Rebuilds TBtmp with the columns of TBmitpall and one row (names only) per
// place with names; the number of rows, or -1 (error set).
int FillLabelTable(QSqlDatabase db, const QString& hall, bool byName, QString* error = nullptr);

} // namespace tovel::seating
