// The libsqlite3 handle under a Qt connection, for what Qt Sql does not
// offer (collations, transaction state).
#pragma once
#include <QSqlDatabase>
#include <QtGlobal>

struct sqlite3;

namespace tovel {

// nullptr when the connection is not an open SQLite connection.
sqlite3* SqliteHandle(const QSqlDatabase& db);
// True while the connection is inside a transaction.
bool InTransaction(const QSqlDatabase& db);

// What a routine that keeps rows it read (a report's order between pages)
// compares to know the data file is as it was: a stamp taken later equals
// one taken before only while this connection, opened by OpenDb, stays open
// and nothing has written a row or changed a table's structure since, on
// this connection or on any other one to the same file (the stations'
// presence turns aside, which write only their own rows). A stamp taken inside
// a transaction equals no other, since the transaction may be rolled back.
struct DataStamp {
    quint64 opening = 0; // 0: no stamp; such a stamp equals no other
    qint64 changes = 0, dataVersion = 0, schema = 0, tempSchema = 0;
    bool operator==(const DataStamp& o) const {
        return opening != 0 && opening == o.opening && changes == o.changes &&
               dataVersion == o.dataVersion && schema == o.schema && tempSchema == o.tempSchema;
    }
};
DataStamp CurrentDataStamp(const QSqlDatabase& db);

// The file's data version as this connection sees it: it moves when another
// connection commits a change to the file, not for this connection's own,
// nor for the stations' presence turns (db/swap/swap.h,
// DataVersionBesideTurns). -1 when it cannot be read.
qint64 DataVersionOf(const QSqlDatabase& db);

// The number a pragma of one row gives on `h`; -1 when it cannot be read.
qint64 PragmaValue(sqlite3* h, const char* pragma);

} // namespace tovel
