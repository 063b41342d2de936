// A station's guard against writing into a data file that another station
// has replaced: the connection on the data file notes which file it opened
// (device and inode), and every write to it is refused once the data file's
// name leads to another file (or to none), so that nothing is written into
// the file set aside. The check sits where every statement is prepared and
// every transaction commits, so no write path can go round it.
#pragma once
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace tovel {

// Notes the file open on `db` and guards its writes (OpenDb does it for the
// data file's connection).
void WatchDataFile(QSqlDatabase db);
// True when the file open on `db`, watched, is no longer the one its name
// leads to.
bool DataFileReplaced(QSqlDatabase db);

// Called once per opening, from the event loop, after a write was refused
// because the file was replaced (the main window tells the user and closes).
void setDataFileReplacedHandler(std::function<void()> handler);

// What the user is told (0 Hebrew, 1 English); `dataFile` is the name.
QString DataFileReplacedText(const QString& dataFile, int language);

} // namespace tovel
