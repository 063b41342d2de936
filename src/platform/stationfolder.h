// The station's own temporary folder. Work files that only this run needs,
// and that another station on the same data folder must never see or
// overwrite (the pages of an export on their way into a mail), go here,
// never into the shared program folder.
//
// The folder holds a lock file ("station.lock") that the run keeps locked
// while it lives, and a list of the work files it writes elsewhere (a PDF
// under its ".part" name beside the file it is to be). A run killed before
// it could tidy up leaves the folder behind with its lock free: the next
// start removes such folders of this user, and the work files they list.
#pragma once
#include <QString>
#include <QStringList>

namespace tovel {

// The folder: made at its first use in the system's temporary folder, with
// a name of its own ("tovel-station-" and six letters) and open to this
// user alone, and removed with all it holds when the program ends. "" when
// it cannot be made (tried again at the next call).
QString StationTempFolder();

// A new, empty folder inside it for one piece of work, named `prefix` and a
// number. "" when it cannot be made.
QString NewStationWorkFolder(const QString& prefix);

// Notes a work file this run is writing outside its folder (a name ending
// in ".part"), so that a next start removes it when this run is killed
// before it is put in place or removed; the note goes when the object does.
class StationWorkFileNote {
public:
    explicit StationWorkFileNote(const QString& workFile);
    ~StationWorkFileNote();
    StationWorkFileNote(const StationWorkFileNote&) = delete;
    StationWorkFileNote& operator=(const StationWorkFileNote&) = delete;

private:
    QString file_;
};

// Removes what killed runs of this user left in the temporary folder: each
// folder of the station folder's name form whose lock no running program
// holds, with the ".part" work files it lists. A folder whose lock is held
// (a station running now) or that has no lock file is left alone. Returns
// what was removed (folders and files).
QStringList RemoveLeftStationFiles();

} // namespace tovel
