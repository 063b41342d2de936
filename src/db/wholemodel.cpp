/*
 * Runs a query to its end in one go and keeps the whole result in memory, so that reading a cell
 * later never goes back to the file. run() fills names_ with the columns, cells_ with the values
 * row after row, and bytes_ with the text and blob contents that the cells point into. value()
 * turns a cell back into a QVariant, and data() and record(int) go through it. Headings given to
 * setHeaderData() lie apart in headers_: run() keeps them, clear() drops them.
 */
#include "db/wholemodel.h"

#include "common/shownquery.h"
#include "db/sqlitehandle.h"

#include <QSqlField>
#include <sqlite3.h>

namespace tovel {
namespace {

// Binds a value as Qt's SQLite driver binds it.
int Bind(sqlite3_stmt* s, int i, const QVariant& v) {
    // Tested before the type, so that a null of type int binds as NULL and not as 0.
    if (v.isNull()) return sqlite3_bind_null(s, i);
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return sqlite3_bind_int64(s, i, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(s, i, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy during the call: the local array is gone
        // before the statement is stepped. The text below needs the same.
        return sqlite3_bind_blob64(s, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        return sqlite3_bind_text64(s, i, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }
    }
}

QString Message(sqlite3* h) {
    return QString::fromUtf8(sqlite3_errmsg(h));
}

} // namespace

// Replaces the former result, also when it fails. On success *error is set to an empty string, so
// the caller need not clear it first.
bool WholeQueryModel::run(const QSqlDatabase& db, const QString& sql, const QVariantList& binds,
                          QString* error) {
    beginResetModel();
    names_.clear();
    cells_.clear();
    bytes_.clear();
    rows_ = 0;
    QString failure;
    sqlite3* h = SqliteHandle(db);
    sqlite3_stmt* s = nullptr;
    const QByteArray text = sql.toUtf8();
    if (!h) {
        failure = QStringLiteral("the data file is not open");
    } else if (const int rc =
                   sqlite3_prepare_v2(h, text.constData(), int(text.size()), &s, nullptr);
               rc != SQLITE_OK || !s) {
        // A text of no statement prepares to none, with nothing to say.
        failure = rc != SQLITE_OK ? Message(h) : QStringLiteral("no statement");
    } else {
        // SQLite numbers parameters from 1: binds[0] goes to parameter 1. A value too many is an
        // error and ends the run before any step; a parameter left without a value reads as NULL.
        for (qsizetype i = 0; i < binds.size() && failure.isEmpty(); ++i)
            if (Bind(s, int(i) + 1, binds[i]) != SQLITE_OK) failure = Message(h);
        const int columns = sqlite3_column_count(s);
        // Read before the first step, so a result of no rows still has its columns.
        for (int c = 0; c < columns; ++c)
            names_ << QString::fromUtf8(sqlite3_column_name(s, c));
        while (failure.isEmpty()) {
            const int rc = sqlite3_step(s);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                failure = Message(h);
                break;
            }
            for (int c = 0; c < columns; ++c) {
                Cell cell;
                cell.type = sqlite3_column_type(s, c);
                switch (cell.type) {
                case SQLITE_INTEGER:
                    cell.integer = sqlite3_column_int64(s, c);
                    break;
                case SQLITE_FLOAT:
                    cell.real = sqlite3_column_double(s, c);
                    break;
                case SQLITE_TEXT:
                case SQLITE_BLOB: {
                    const void* p = cell.type == SQLITE_TEXT
                                        ? static_cast<const void*>(sqlite3_column_text(s, c))
                                        : sqlite3_column_blob(s, c);
                    // The length is asked after the text or blob was fetched, so that it counts
                    // the bytes of that very form.
                    cell.size = quint32(sqlite3_column_bytes(s, c));
                    // An offset and not a pointer, since bytes_ may move as it grows. With 10
                    // bytes already stored, a text of 4 gets offset 10 and size 4, and the next
                    // one starts at 14.
                    cell.offset = quint32(bytes_.size());
                    if (cell.size) bytes_.append(static_cast<const char*>(p), cell.size);
                    cell.integer = 0;
                    break;
                }
                default:
                    cell.integer = 0;
                    break;
                }
                cells_.push_back(cell);
            }
            ++rows_;
        }
    }
    // The statement ends here, whatever came of it: nothing of the file stays
    // held.
    sqlite3_finalize(s);
    // A step can fail after some rows were read; those are dropped, so that part of a result is
    // never taken for the whole.
    if (!failure.isEmpty()) {
        cells_.clear();
        bytes_.clear();
        rows_ = 0;
    }
    endResetModel();
    if (error) *error = failure;
    return failure.isEmpty();
}

void WholeQueryModel::clear() {
    beginResetModel();
    names_.clear();
    cells_.clear();
    bytes_.clear();
    rows_ = 0;
    headers_.clear();
    endResetModel();
}

// A valid parent is a cell, and cells of a table have no children.
int WholeQueryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int WholeQueryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(names_.size());
}

QVariant WholeQueryModel::value(int row, int column) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= names_.size()) return {};
    // Cells lie row by row: with 3 columns, row 2, column 1 is cell 2 * 3 + 1 = 7.
    const Cell& c = cells_[std::size_t(row) * std::size_t(names_.size()) + std::size_t(column)];
    switch (c.type) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(c.integer));
    case SQLITE_FLOAT:
        return QVariant(c.real);
    case SQLITE_TEXT:
        // The bytes are copied out, so the value stays good after the next run() empties bytes_.
        return QVariant(QString::fromUtf8(bytes_.constData() + c.offset, qsizetype(c.size)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(bytes_.constData() + c.offset, qsizetype(c.size)));
    default:
        // A null, as Qt's driver gives it: a null of no type of its own.
        return QVariant(QMetaType::fromType<QString>());
    }
}

QVariant WholeQueryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return value(index.row(), index.column());
}

QVariant WholeQueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        const auto it = headers_.constFind(section);
        if (it != headers_.constEnd()) {
            // Edit and display share one entry, here and in setHeaderData(). A heading set for the
            // section wins; without one, the display role falls back to the query's column name.
            const auto r = it->constFind(role == Qt::EditRole ? Qt::DisplayRole : role);
            if (r != it->constEnd()) return *r;
        }
        if (role == Qt::DisplayRole && section >= 0 && section < names_.size())
            return names_[section];
        return {};
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool WholeQueryModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                    int role) {
    // A section past the present columns is accepted, so headings can be set before run() has
    // found any.
    if (orientation != Qt::Horizontal || section < 0) return false;
    headers_[section][role == Qt::EditRole ? Qt::DisplayRole : role] = value;
    emit headerDataChanged(orientation, section, section);
    return true;
}

QSqlRecord WholeQueryModel::record() const {
    QSqlRecord r;
    for (const QString& name : names_)
        r.append(QSqlField(name));
    return r;
}

QSqlRecord WholeQueryModel::record(int row) const {
    QSqlRecord r = record();
    // A row outside the result gives the field names with null values.
    if (row < 0 || row >= rows_) return r;
    for (int c = 0; c < names_.size(); ++c)
        r.setValue(c, value(row, c));
    return r;
}

QVariant ShownQueryModel::data(const QModelIndex& index, int role) const {
    // Only the display role passes through ShownValue(); the edit role still gives the value as
    // stored.
    const QVariant v = WholeQueryModel::data(index, role);
    return role == Qt::DisplayRole ? ShownValue(v) : v;
}

} // namespace tovel
