/*
 * Owns one prepared SQLite statement and drives it directly through the connection's handle, which
 * is borrowed and never closed here. A writing loop binds its values and calls exec() or
 * execKeepingValues(), which both run through step(); a reading loop calls next() and takes the
 * columns while it returns true. Failures end in fail(), which keeps the connection's message for
 * lastError(). Without a prepared statement the calls do nothing and give false, zero or a null
 * value.
 */
#include "db/directstatement.h"

#include "db/sqlitehandle.h"

#include <QByteArray>
#include <QDateTime>
#include <sqlite3.h>

namespace tovel {

namespace {

// Null as the Qt SQLite driver takes it: a null variant, and a null text,
// byte array, date or time.
bool isNullValue(const QVariant& v) {
    // In Qt 6 a variant holding a null QString is not itself null, so the contained value is
    // looked at as well. An empty but non-null text stays an empty text.
    if (v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDate:
        return v.toDate().isNull();
    case QMetaType::QTime:
        return v.toTime().isNull();
    case QMetaType::QDateTime:
        return v.toDateTime().isNull();
    default:
        return false;
    }
}

// Bound as UTF-8, the data file's own encoding, so that the text is not
// translated again when it is stored.
int bindText(sqlite3_stmt* st, int at, const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, needed because utf8 is gone when this
    // returns.
    return sqlite3_bind_text(st, at, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

DirectStatement::DirectStatement(const QSqlDatabase& db, const QString& sql) {
    db_ = SqliteHandle(db);
    if (!db_) {
        error_ = QStringLiteral("no open connection");
        return;
    }
    const QString text = sql;
    // The length is given in bytes: 10 UTF-16 units are passed as 20. With no tail pointer, only
    // the first statement in the text is compiled.
    if (sqlite3_prepare16_v2(db_, text.utf16(), int(text.size() * sizeof(QChar)), &stmt_,
                             nullptr) != SQLITE_OK) {
        fail();
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

DirectStatement::~DirectStatement() {
    sqlite3_finalize(stmt_);
}

DirectStatement::DirectStatement(DirectStatement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_), error_(std::move(other.error_)) {
    // The source must let go of the statement, or both destructors would finalize it.
    other.db_ = nullptr;
    other.stmt_ = nullptr;
}

DirectStatement& DirectStatement::operator=(DirectStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = other.stmt_;
        error_ = std::move(other.error_);
        other.db_ = nullptr;
        other.stmt_ = nullptr;
    }
    return *this;
}

bool DirectStatement::fail() {
    // The message belongs to the connection and describes its latest call, so this has to run
    // before any other call on db_.
    error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    return false;
}

bool DirectStatement::bind(int index, const QVariant& v) {
    if (!stmt_) return false;
    // SQLite counts placeholders from 1, so index 0 binds ?1. It refuses new values while the
    // statement stands on a row; reset() comes first then.
    const int at = index + 1;
    int rc = SQLITE_OK;
    if (isNullValue(v)) {
        rc = sqlite3_bind_null(stmt_, at);
    } else {
        switch (v.typeId()) {
        case QMetaType::QByteArray: {
            const auto* b = static_cast<const QByteArray*>(v.constData());
            rc = sqlite3_bind_blob(stmt_, at, b->constData(), int(b->size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::Int:
        case QMetaType::Bool:
            rc = sqlite3_bind_int(stmt_, at, v.toInt());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(stmt_, at, v.toDouble());
            break;
        case QMetaType::UInt:
        case QMetaType::LongLong:
            // An unsigned 4294967295 does not fit a 32-bit int, so it goes in as 64 bits.
            rc = sqlite3_bind_int64(stmt_, at, v.toLongLong());
            break;
        case QMetaType::QDateTime:
            rc = bindText(stmt_, at, v.toDateTime().toString(Qt::ISODateWithMs));
            break;
        case QMetaType::QTime:
            rc = bindText(stmt_, at, v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
            break;
        case QMetaType::QString:
            rc = bindText(stmt_, at, *static_cast<const QString*>(v.constData()));
            break;
        default:
            // A QDate lands here too and is stored as its ISO text.
            rc = bindText(stmt_, at, v.toString());
            break;
        }
    }
    return rc == SQLITE_OK || fail();
}

bool DirectStatement::bindUtf8(int index, const char* text, int size) {
    if (!stmt_) return false;
    return sqlite3_bind_text(stmt_, index + 1, text, size, SQLITE_TRANSIENT) == SQLITE_OK || fail();
}

bool DirectStatement::bindColumn(int index, const DirectStatement& row, int column) {
    if (!stmt_ || !row.stmt_) return false;
    // The other statement must stand on a row, after its next() returned true; the value is
    // copied, so it may move on afterwards.
    return sqlite3_bind_value(stmt_, index + 1, sqlite3_column_value(row.stmt_, column)) ==
               SQLITE_OK ||
           fail();
}

bool DirectStatement::step() {
    error_.clear();
    int rc;
    // Rows the statement gives back are passed over; only the final code counts.
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok) fail();
    sqlite3_reset(stmt_);
    return ok;
}

bool DirectStatement::exec() {
    if (!stmt_) return false;
    const bool ok = step();
    // A reset alone keeps the bindings. Clearing them makes a placeholder left unbound in the next
    // round Null instead of the previous row's value.
    sqlite3_clear_bindings(stmt_);
    return ok;
}

bool DirectStatement::execKeepingValues() {
    return stmt_ && step();
}

bool DirectStatement::next() {
    if (!stmt_) return false;
    error_.clear();
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail();
    // The bound values survive, so another next() starts again from the first row. An empty
    // lastError() tells the end of the rows from a failure.
    sqlite3_reset(stmt_);
    return false;
}

void DirectStatement::reset() {
    if (stmt_) sqlite3_reset(stmt_);
}

qint64 DirectStatement::int64At(int column) const {
    // A Null column also reads as 0; isNullAt() tells the two apart.
    return stmt_ ? sqlite3_column_int64(stmt_, column) : 0;
}

QVariant DirectStatement::valueAt(int column) const {
    if (!stmt_) return {};
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(stmt_, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt_, column);
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(stmt_, column);
        return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt_, column));
    }
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default: {
        // The text is fetched before its size, since fetching may convert it and the byte count
        // must be that of the UTF-8 form.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
    }
    }
}

bool DirectStatement::isNullAt(int column) const {
    return !stmt_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

} // namespace tovel
