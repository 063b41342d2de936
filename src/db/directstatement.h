// A statement run straight on a connection's SQLite handle, for the loops
// that write thousands of rows (the personal events, the annual tables):
// binding through Qt Sql builds a placeholder name for every value bound,
// which costs more than the write itself. Values are bound as the Qt SQLite
// driver binds them, so what is stored is the same.
#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace tovel {

class DirectStatement {
public:
    DirectStatement() = default;
    // Prepares the statement on the connection; isValid() tells whether it
    // could, lastError() why not.
    DirectStatement(const QSqlDatabase& db, const QString& sql);
    ~DirectStatement();
    DirectStatement(const DirectStatement&) = delete;
    DirectStatement& operator=(const DirectStatement&) = delete;
    DirectStatement(DirectStatement&& other) noexcept;
    DirectStatement& operator=(DirectStatement&& other) noexcept;

    bool isValid() const { return stmt_ != nullptr; }
    // Binds the value of the placeholder at index (0 is the first).
    bool bind(int index, const QVariant& value);
    // Binds a text given in UTF-8 (size in bytes).
    bool bindUtf8(int index, const char* text, int size);
    // Binds the value of a column of the row another statement stands on,
    // exactly as the file holds it (type and bytes).
    bool bindColumn(int index, const DirectStatement& row, int column);
    // Runs the statement to its end and makes it ready for the next values;
    // false with lastError() set when the file refuses.
    bool exec();
    // The same, keeping the bound values for the next run: a loop rebinds
    // only the values that change from row to row.
    bool execKeepingValues();
    // Steps to the next row of a reading statement: false after the last
    // one (the statement is then ready to run again) or when the file
    // refuses (lastError() set).
    bool next();
    // Leaves the row in hand, so that the statement can run again before
    // its last row was reached.
    void reset();
    qint64 int64At(int column) const;
    // The column of the current row as the Qt SQLite driver reads it: an
    // integer as a long long, a real as a double, a text as a text, a blob
    // as a byte array, Null as a null text.
    QVariant valueAt(int column) const;
    // True when the column of the current row holds Null.
    bool isNullAt(int column) const;
    const QString& lastError() const { return error_; }

private:
    bool fail();
    bool step();
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    QString error_;
};

} // namespace tovel
