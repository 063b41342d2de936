// The two open data files of the run. Every subsystem works on these
// connections. tovel::OpenDataFiles (db/newdb.h) opens both at start-up:
// SQLite, rollback journal, busy timeout, and the collation HEBREW for
// sorting names ("ORDER BY family COLLATE HEBREW").
#pragma once
#include <QSqlDatabase>
#include <QString>

inline const QString kDbMainConnection = QStringLiteral("DbMain");
inline const QString kPicDbConnection = QStringLiteral("PicDB");

// The data file Tovel.dat.
inline QSqlDatabase DbMain() {
    return QSqlDatabase::database(kDbMainConnection, false);
}
// The picture file Tovel.pic.
inline QSqlDatabase PicDB() {
    return QSqlDatabase::database(kPicDbConnection, false);
}
