#include "honours/personalevents.h"

#include "calendar/luh.h"
#include "common/global.h"
#include "common/value.h"
#include "common/vbvalue.h"
#include "db/lookups.h"
#include "db/sqlitehandle.h"
#include "db/transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <exception>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace tovel::honours {

namespace {

constexpr int kNamLength = 150;

struct DateEvent {
    const char* name; // event name, or nullptr when it comes from the relation
    bool happy;
};
// Rows 2 to 7 in the order they are written, from the member's dates in the
// same order: wedding, father, mother, the three further obligations.
constexpr DateEvent kDateEvents[6] = {
    {"יום נישואין", true}, {"חיוב אב", false}, {"חיוב אם", false},
    {nullptr, false},      {nullptr, false},   {nullptr, false},
};

bool fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// The fields of a member the rebuild reads.
const char* const kMemberColumns =
    "ID, family, privt, privt1, status, min, D_leda, parashat_br_mitzva, dat_married, det_P_av, "
    "det_P_em, [תאריך_חיוב_לועזי0], [תאריך_חיוב_לועזי1], [תאריך_חיוב_לועזי2], [תיאור_חיוב0], "
    "[תיאור_חיוב1], [תיאור_חיוב2]";
enum MemberColumn {
    kId,
    kFamily,
    kPrivt,
    kPrivt1,
    kStatus,
    kMin,
    kBirth,
    kPortion,
    kFirstDate,                      // six: wedding, father, mother, the three further obligations
    kFirstRelation = kFirstDate + 6, // three: of the further obligations
};

// "family privt privt1 " and the mourning mark for a deceased member; empty
// parts keep their blanks. Held to the field's 150 characters.
QString nameText(const QVariant& family, const QVariant& privt, const QVariant& privt1,
                 const QVariant& status) {
    QString nam = NoNull(family).toString() + QLatin1Char(' ') + NoNull(privt).toString() +
                  QLatin1Char(' ') + NoNull(privt1).toString() + QLatin1Char(' ');
    if (NoNull(status).toString() == QStringLiteral("נפטר")) nam += kDeceasedMark;
    return nam.left(kNamLength);
}

// One value as the file holds it: its storage class and its bytes. The
// rows are computed as such values so that a row can be compared with the
// stored one without reading either through Qt.
struct Cell {
    int type = SQLITE_NULL;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes; // a text in UTF-8, or a blob

    static Cell ofInt(qint64 v) {
        Cell c;
        c.type = SQLITE_INTEGER;
        c.integer = v;
        return c;
    }
    // A null text stands for Null, as the Qt SQLite driver binds it.
    static Cell ofText(const QString& s) {
        Cell c;
        if (s.isNull()) return c;
        c.type = SQLITE_TEXT;
        c.bytes = s.toUtf8();
        return c;
    }
    static Cell ofUtf8(const std::string& s) {
        Cell c;
        c.type = SQLITE_TEXT;
        c.bytes = QByteArray(s.data(), qsizetype(s.size()));
        return c;
    }
    // The column of the row the statement stands on, type and bytes.
    static Cell ofColumn(sqlite3_stmt* st, int column) {
        Cell c;
        c.type = sqlite3_column_type(st, column);
        switch (c.type) {
        case SQLITE_INTEGER:
            c.integer = sqlite3_column_int64(st, column);
            break;
        case SQLITE_FLOAT:
            c.real = sqlite3_column_double(st, column);
            break;
        case SQLITE_TEXT:
            c.bytes = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                                 sqlite3_column_bytes(st, column));
            break;
        case SQLITE_BLOB: {
            const void* data = sqlite3_column_blob(st, column);
            c.bytes = QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(st, column));
            break;
        }
        default:
            break;
        }
        return c;
    }
    // The value as DirectStatement::valueAt reads it: Null as a null text.
    QVariant value() const {
        switch (type) {
        case SQLITE_INTEGER:
            return qlonglong(integer);
        case SQLITE_FLOAT:
            return real;
        case SQLITE_TEXT:
            return QString::fromUtf8(bytes);
        case SQLITE_BLOB:
            return bytes;
        default:
            return QVariant(QMetaType::fromType<QString>());
        }
    }
    bool isNull() const { return type == SQLITE_NULL; }
    // True when the stored column holds this very value: the same storage
    // class and the same bytes. A stored value equal to the one a rebuild
    // would bind is what binding it would store again, since a column's
    // affinity leaves a value it has already converted as it is.
    bool sameAs(sqlite3_stmt* st, int column) const {
        if (sqlite3_column_type(st, column) != type) return false;
        switch (type) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(st, column) == integer;
        case SQLITE_FLOAT: {
            const double stored = sqlite3_column_double(st, column);
            return std::memcmp(&stored, &real, sizeof real) == 0;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* data = type == SQLITE_TEXT
                                   ? static_cast<const void*>(sqlite3_column_text(st, column))
                                   : sqlite3_column_blob(st, column);
            const int size = sqlite3_column_bytes(st, column);
            return size == bytes.size() &&
                   (size == 0 || std::memcmp(data, bytes.constData(), size_t(size)) == 0);
        }
        default:
            return true;
        }
    }
    int bind(sqlite3_stmt* st, int at) const {
        switch (type) {
        case SQLITE_INTEGER:
            return sqlite3_bind_int64(st, at, integer);
        case SQLITE_FLOAT:
            return sqlite3_bind_double(st, at, real);
        case SQLITE_TEXT:
            return sqlite3_bind_text(st, at, bytes.constData(), int(bytes.size()),
                                     SQLITE_TRANSIENT);
        case SQLITE_BLOB:
            return sqlite3_bind_blob(st, at, bytes.constData(), int(bytes.size()),
                                     SQLITE_TRANSIENT);
        default:
            return sqlite3_bind_null(st, at);
        }
    }
};

// A day as "yyyy-mm-dd", as QDate writes it in ISO form. The field the day
// was read from mostly holds that very text, and then gives its bytes.
Cell dayCell(const QDate& d, const Cell& source) {
    const int y = d.year(), m = d.month(), day = d.day();
    if (y < 0 || y > 9999) return Cell::ofText(d.toString(Qt::ISODate));
    const char text[10] = {char('0' + y / 1000),
                           char('0' + y / 100 % 10),
                           char('0' + y / 10 % 10),
                           char('0' + y % 10),
                           '-',
                           char('0' + m / 10),
                           char('0' + m % 10),
                           '-',
                           char('0' + day / 10),
                           char('0' + day % 10)};
    if (source.type == SQLITE_TEXT && source.bytes.size() == 10 &&
        std::memcmp(source.bytes.constData(), text, 10) == 0)
        return source;
    Cell c;
    c.type = SQLITE_TEXT;
    c.bytes = QByteArray(text, 10);
    return c;
}

// The date a field holds, as DateOf reads it. The data file's own form
// "yyyy-mm-dd" is read straight from the bytes, with DateOf's rules (a year
// from 100 to 9999, a day the month has); any other form goes to DateOf.
std::optional<QDate> dateIn(const Cell& field) {
    if (field.type == SQLITE_TEXT && field.bytes.size() == 10) {
        const char* p = field.bytes.constData();
        auto digits = [p](int at, int n) {
            int v = 0;
            for (int i = at; i < at + n; ++i) {
                if (p[i] < '0' || p[i] > '9') return -1;
                v = v * 10 + (p[i] - '0');
            }
            return v;
        };
        const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
        if (p[4] == '-' && p[7] == '-' && y >= 0 && m >= 0 && d >= 0) {
            if (y < 100 || !QDate::isValid(y, m, d)) return std::nullopt;
            return QDate(y, m, d);
        }
    }
    const auto when = DateOf(field.value());
    if (!when) return std::nullopt;
    return when->date();
}

// The fields of a row of TBeroim_eishiim, in the table's order.
const char* const kEventColumns =
    "IDhaver, eroa, hodsh, yom, parasha, nam, typ_dat, status, min, D_leda, gil_13, happy, D_eroa";
enum EventColumn {
    eIdHaver,
    eEroa,
    eHodsh,
    eYom,
    eParasha,
    eNam,
    eTypDat,
    eStatus,
    eMin,
    eDLeda,
    eGil13,
    eHappy,
    eDEroa,
    kEventColumnCount
};
using EventRow = std::array<Cell, kEventColumnCount>;

// A statement on the file's handle; finalized when it goes.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (!db_ || sqlite3_prepare_v2(db_, sql, -1, &st_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st_);
            st_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return st_ != nullptr; }
    sqlite3_stmt* get() const { return st_; }
    QString error() const {
        return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("no open connection");
    }
    // A reading step: true on a row; false after the last row or on a
    // failure (ok() tells which).
    bool next() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        ok_ = rc == SQLITE_DONE;
        if (!ok_) error_ = error();
        sqlite3_reset(st_);
        return false;
    }
    // Runs a writing statement with the values bound.
    bool run() {
        const int rc = sqlite3_step(st_);
        ok_ = rc == SQLITE_DONE;
        if (!ok_) error_ = error();
        sqlite3_reset(st_);
        return ok_;
    }
    // Leaves the row in hand.
    void reset() { sqlite3_reset(st_); }
    bool ok() const { return ok_; }
    const QString& lastError() const { return error_; }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
    bool ok_ = true;
    QString error_;
};

// Computes the rows of the members, in the order a rebuild writes them:
// members in the order of the walk, each member's rows as the table of
// events gives them.
class RowMaker {
public:
    // Appends the rows of the member the statement stands on.
    bool member(sqlite3_stmt* m, std::vector<EventRow>& out, QString* error) {
        Cell c[kDateColumnsEnd];
        for (int i = 0; i < kDateColumnsEnd; ++i)
            c[i] = Cell::ofColumn(m, i);
        EventRow base;
        base[eIdHaver] = c[kId];
        base[eNam] = Cell::ofText(nameText(c[kFamily].value(), c[kPrivt].value(),
                                           c[kPrivt1].value(), c[kStatus].value()));
        base[eStatus] = c[kStatus];
        base[eMin] = c[kMin];
        base[eDLeda] = c[kBirth];
        base[eGil13] = Cell::ofInt(0);

        const QString portion = NoNull(c[kPortion].value()).toString().trimmed();
        if (!portion.isEmpty()) {
            EventRow& r = out.emplace_back(base);
            r[eEroa] = barMitzvah_;
            r[eParasha] = Cell::ofText(portion);
            r[eTypDat] = Cell::ofInt(0);
            r[eHappy] = Cell::ofInt(1);
        }
        for (int k = 0; k < 6; ++k) {
            const DateEvent& e = kDateEvents[k];
            const Cell& source = c[kFirstDate + k];
            if (source.isNull()) continue;
            const std::optional<QDate> when = dateIn(source);
            if (!when) continue;
            const QDate d = *when;
            // The Hebrew month and day of the date: the conversion alone,
            // none of the calendar's other derived data.
            try {
                luh_.setDATdey(d.day());
                luh_.setDATmon(d.month());
                luh_.setDATyer(d.year());
                luh_.laz_swp_heb();
            } catch (const std::exception& ex) {
                return fail(error, QString::fromStdString(ex.what()));
            }
            EventRow& r = out.emplace_back(base);
            if (e.name) {
                r[eEroa] = names_[size_t(k)];
            } else {
                const QVariant rel = Cell::ofColumn(m, kFirstRelation + k - 3).value();
                r[eEroa] = rel.isValid() && !rel.isNull() ? Cell::ofText(rel.toString().left(50))
                                                          : further_;
            }
            r[eHodsh] = Cell::ofUtf8(luh_.StHodsh(luh_.DAThodsh()));
            r[eYom] = Cell::ofInt(static_cast<int>(luh_.DATyom()));
            r[eTypDat] = Cell::ofInt(1);
            r[eHappy] = Cell::ofInt(e.happy ? 1 : 0);
            r[eDEroa] = dayCell(d, source);
        }
        return true;
    }

private:
    static constexpr int kDateColumnsEnd = kFirstDate + 6;

    LUH luh_;
    const Cell barMitzvah_ = Cell::ofText(QStringLiteral("בר מצווה"));
    const Cell further_ = Cell::ofText(QStringLiteral("נוסף"));
    // The names of the date events that have their own, as written.
    const std::array<Cell, 6> names_ = [] {
        std::array<Cell, 6> n;
        for (int k = 0; k < 6; ++k)
            if (kDateEvents[k].name)
                n[k] = Cell::ofText(QString::fromUtf8(kDateEvents[k].name).left(50));
        return n;
    }();
};

// Walks the members the rebuild reads, one member (number above 0) or all
// of them by ID, and hands each one's ID and rows to `take` (false stops
// the walk, with *error set).
template <typename Take> bool walkMembers(sqlite3* h, qint64 number, Take take, QString* error) {
    const QByteArray select =
        QByteArrayLiteral("SELECT ") + kMemberColumns +
        (number > 0 ? " FROM TBmitpall WHERE ID = ?" : " FROM TBmitpall ORDER BY ID");
    Statement members(h, select.constData());
    if (!members.isValid()) return fail(error, members.error());
    if (number > 0 && sqlite3_bind_int64(members.get(), 1, number) != SQLITE_OK)
        return fail(error, members.error());
    RowMaker maker;
    std::vector<EventRow> rows;
    while (members.next()) {
        rows.clear();
        if (!maker.member(members.get(), rows, error) ||
            !take(Cell::ofColumn(members.get(), kId), rows)) {
            sqlite3_reset(members.get());
            return false;
        }
    }
    if (!members.ok()) return fail(error, members.lastError());
    return true;
}

// Binds the row's values from placeholder `first` (1 is the first) on.
bool bindRow(Statement& st, const EventRow& row, int first, QString* error) {
    for (int i = 0; i < kEventColumnCount; ++i)
        if (row[i].bind(st.get(), first + i) != SQLITE_OK) return fail(error, st.error());
    return true;
}

// Deletes and rewrites the rows of the member (number above 0) or of every
// member, each member's old rows deleted just before his new ones are
// added; a member without events only loses his old rows. Runs inside the
// caller's transaction.
bool rebuildByMember(QSqlDatabase db, qint64 number, QString* error) {
    sqlite3* h = SqliteHandle(db);
    const QByteArray insertSql = QByteArrayLiteral("INSERT INTO TBeroim_eishiim (") +
                                 kEventColumns + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    Statement remove(h, "DELETE FROM TBeroim_eishiim WHERE IDhaver = ?");
    Statement insert(h, insertSql.constData());
    if (!remove.isValid()) return fail(error, remove.error());
    if (!insert.isValid()) return fail(error, insert.error());
    // SQLite writes one table while it reads another on the same connection.
    return walkMembers(
        h, number,
        [&](const Cell& id, const std::vector<EventRow>& rows) {
            if (id.bind(remove.get(), 1) != SQLITE_OK || !remove.run())
                return fail(error, remove.error());
            for (const EventRow& row : rows)
                if (!bindRow(insert, row, 1, error) || !insert.run())
                    return fail(error, insert.lastError());
            return true;
        },
        error);
}

// Brings the whole table to the rows of every member by ID, row n of them
// under rowid n, which is what emptying the table and adding them gives.
// The stored rows are read once, beside the members; only a row that
// differs is written (in place under its rowid), a missing one added and a
// surplus one deleted, so a start-up on unchanged members writes nothing.
// Runs inside the caller's transaction.
bool bringAllUpToDate(QSqlDatabase db, QString* error) {
    sqlite3* h = SqliteHandle(db);
    const QByteArray insertSql = QByteArrayLiteral("INSERT INTO TBeroim_eishiim (rowid, ") +
                                 kEventColumns +
                                 ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    Statement insert(h, insertSql.constData());
    if (!insert.isValid()) return fail(error, insert.error());
    auto add = [&](qint64 rowid, const EventRow& row) {
        return (sqlite3_bind_int64(insert.get(), 1, rowid) == SQLITE_OK ||
                fail(error, insert.error())) &&
               bindRow(insert, row, 2, error) && (insert.run() || fail(error, insert.lastError()));
    };
    // What the stored rows call for is written once they are all read;
    // rows past the last stored one are added as they come.
    std::vector<qint64> surplus;                     // rowids no member row takes
    std::deque<std::pair<qint64, EventRow>> changed; // rowid, its row
    std::deque<std::pair<qint64, EventRow>> missing; // rowid, its row
    {
        const QByteArray select = QByteArrayLiteral("SELECT rowid, ") + kEventColumns +
                                  " FROM TBeroim_eishiim ORDER BY rowid";
        Statement stored(h, select.constData());
        if (!stored.isValid()) return fail(error, stored.error());
        sqlite3_stmt* st = stored.get();
        bool more = stored.next();
        if (!stored.ok()) return fail(error, stored.lastError());
        qint64 n = 0; // rowid of the member row in hand
        const bool walked = walkMembers(
            h, 0,
            [&](const Cell&, const std::vector<EventRow>& rows) {
                for (const EventRow& want : rows) {
                    ++n;
                    if (!more) {
                        if (!add(n, want)) return false;
                        continue;
                    }
                    while (more && sqlite3_column_int64(st, 0) < n) {
                        surplus.push_back(sqlite3_column_int64(st, 0));
                        more = stored.next();
                    }
                    if (!stored.ok()) return fail(error, stored.lastError());
                    if (!more || sqlite3_column_int64(st, 0) > n) {
                        missing.emplace_back(n, want);
                        continue;
                    }
                    for (int i = 0; i < kEventColumnCount; ++i)
                        if (!want[i].sameAs(st, i + 1)) {
                            changed.emplace_back(n, want);
                            break;
                        }
                    more = stored.next();
                    if (!stored.ok()) return fail(error, stored.lastError());
                }
                return true;
            },
            error);
        if (!walked) {
            stored.reset();
            return false;
        }
        for (; more; more = stored.next())
            surplus.push_back(sqlite3_column_int64(st, 0));
        if (!stored.ok()) return fail(error, stored.lastError());
    }
    if (!surplus.empty()) {
        Statement remove(h, "DELETE FROM TBeroim_eishiim WHERE rowid = ?");
        if (!remove.isValid()) return fail(error, remove.error());
        for (const qint64 rowid : surplus)
            if (sqlite3_bind_int64(remove.get(), 1, rowid) != SQLITE_OK || !remove.run())
                return fail(error, remove.lastError());
    }
    if (!changed.empty()) {
        Statement update(
            h, "UPDATE TBeroim_eishiim SET IDhaver = ?, eroa = ?, hodsh = ?, yom = ?, "
               "parasha = ?, nam = ?, typ_dat = ?, status = ?, min = ?, D_leda = ?, gil_13 = ?, "
               "happy = ?, D_eroa = ? WHERE rowid = ?");
        if (!update.isValid()) return fail(error, update.error());
        for (const auto& [rowid, row] : changed)
            if (!bindRow(update, row, 1, error) ||
                sqlite3_bind_int64(update.get(), kEventColumnCount + 1, rowid) != SQLITE_OK ||
                !update.run())
                return fail(error, update.lastError());
    }
    for (const auto& [rowid, row] : missing)
        if (!add(rowid, row)) return false;
    return true;
}

} // namespace

int RepairBirthDates(QSqlDatabase db, QString* error) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Only rows whose text is not already an ISO date need a closer look.
    if (!q.exec(QStringLiteral(
            "SELECT ID, D_leda FROM TBmitpall WHERE D_leda IS NULL OR D_leda NOT GLOB "
            "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'"))) {
        if (error) *error = q.lastError().text();
        return -1;
    }
    QList<QVariant> bad;
    while (q.next())
        if (!IsDate(q.value(1))) bad << q.value(0);
    q.finish();
    if (bad.isEmpty()) return 0;
    QSqlQuery set(db);
    set.prepare(QStringLiteral("UPDATE TBmitpall SET D_leda = ? WHERE ID IS ?"));
    for (const QVariant& id : bad) {
        set.bindValue(0, kNoBirthDate);
        set.bindValue(1, id);
        if (!set.exec()) {
            if (error) *error = set.lastError().text();
            return -1;
        }
    }
    return static_cast<int>(bad.size());
}

qint64 EventsMemberNumber(const QVariant& memberId) {
    return static_cast<qint64>(Val(NoNull(memberId).toString()));
}

bool UpDataEvents(QSqlDatabase db, const QVariant& memberId, QString* error) {
    Transaction tx(db);
    if (!tx.isActive()) return fail(error, tx.error());
    if (RepairBirthDates(db, error) < 0) return false;
    if (!rebuildByMember(db, EventsMemberNumber(memberId), error)) return false;
    return tx.commit(error);
}

bool RebuildAllEvents(QSqlDatabase db, QString* error) {
    Transaction tx(db);
    if (!tx.isActive()) return fail(error, tx.error());
    if (RepairBirthDates(db, error) < 0) return false;
    if (!bringAllUpToDate(db, error)) return false;
    return tx.commit(error);
}

} // namespace tovel::honours
