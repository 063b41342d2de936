// A transaction that rolls back unless committed. The outermost guard on a
// connection starts BEGIN IMMEDIATE, so the write lock is taken before
// anything is read (two stations never allocate the same key); a guard
// inside another becomes a savepoint, so a failed inner step undoes only
// itself. A transaction that writes only this connection's TEMP tables
// starts deferred instead: it takes no lock on the shared file at all.
#pragma once
#include <QSqlDatabase>
#include <QString>

namespace tovel {

class Transaction {
public:
    enum class Writes {
        File,     // the data file: its write lock is taken at once
        TempOnly, // this connection's TEMP tables only: no lock on the file
    };
    explicit Transaction(QSqlDatabase db, Writes writes = Writes::File);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // False when the transaction could not start (locked file, closed
    // connection); error() tells why.
    bool isActive() const { return active_; }
    const QString& error() const { return error_; }

    bool commit(QString* error = nullptr);
    void rollback();

private:
    QSqlDatabase db_;
    QString savepoint_; // empty for the outermost transaction
    QString error_;
    bool active_ = false;
};

} // namespace tovel
