// The two open data files of the run. Every subsystem works on these
// connections; the schema writer opens them.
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
