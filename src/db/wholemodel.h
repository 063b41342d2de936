// The model of the program's grids. A grid reads its rows whole: a query
// model that reads them as the grid scrolls keeps its statement in progress,
// and so a read of the data file that keeps every other station from
// writing, until it has read its last row. This one runs its statement to
// its end at once and keeps what it read.
//
// It reads each value as SQLite keeps it (a text as its UTF-8 bytes) and
// gives it as Qt's SQLite driver would (an integer as a long long, a real
// number as a double, a text as a QString, a null as a null text), made
// when it is asked for: a grid of thousands of rows asks for the few it
// shows.
#pragma once
#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace tovel {

class WholeQueryModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Runs `sql` with `binds` on `db` (waiting for the file as every
    // statement of the connection waits) and reads every row. False with
    // *error (SQLite's words) when it failed: the model is empty then.
    bool run(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {},
             QString* error = nullptr);
    // No rows and no columns.
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // The value for the display and edit roles; nothing for the others.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A column's header is its field's name unless set.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    // The value of a cell (invalid outside the rows and columns).
    QVariant value(int row, int column) const;
    // A row as a record: the fields' names and the row's values; the names
    // alone for a row that is not there.
    QSqlRecord record(int row) const;
    QSqlRecord record() const;

private:
    struct Cell {
        union {
            qint64 integer;
            double real;
        };
        quint32 offset = 0, size = 0; // of a text or blob in bytes_
        int type = 0;                 // SQLite's type of the value
    };
    QStringList names_;
    std::vector<Cell> cells_; // row by row
    QByteArray bytes_;
    int rows_ = 0;
    QHash<int, QHash<int, QVariant>> headers_; // by section, then role
};

// A grid's model that shows what its query selects as it stands, except a
// real number (an amount): the view's own delegate writes a double with six
// significant digits ("12345.7", "9.87654e+06"), so the model gives it as
// its text, whole (ShownValue). A column the window shows in the money
// format is selected as a text.
class ShownQueryModel : public WholeQueryModel {
public:
    using WholeQueryModel::WholeQueryModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

} // namespace tovel
