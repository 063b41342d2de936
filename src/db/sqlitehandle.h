// The libsqlite3 handle under a Qt connection, for what Qt Sql does not
// offer (collations, transaction state).
#pragma once
#include <QSqlDatabase>

struct sqlite3;

namespace tovel {

// nullptr when the connection is not an open SQLite connection.
sqlite3* SqliteHandle(const QSqlDatabase& db);
// True while the connection is inside a transaction.
bool InTransaction(const QSqlDatabase& db);

} // namespace tovel
