// Backup, restore and compaction of the data file.
//
// The whole-file actions copy the data file, set it aside or replace it by a
// chosen copy; the table-by-table actions copy the rows of a fixed list of
// tables between the data file and another data file, empty them, or rebuild
// the data file into a fresh copy. They are started by the buttons of the
// settings window (FrmControl); the file work itself is here, in routines a
// test can call on real files.
//
// The rules that keep a user's data safe:
// - a chosen file is looked at before anything is written to it or taken from
//   it: it must be a data file of this program (an SQLite file with the
//   settings table and its VER field, and the member table), and a file
//   stamped by a newer program is refused;
// - a table-by-table copy runs on the data file's connection with the other
//   file attached, in one transaction: it completes or changes nothing;
// - compaction writes a new file, checks it (integrity, every table and its
//   row count) and only then puts it in the data file's place; the old file
//   stays under a set-aside name;
// - a file replaced or set aside is kept under a set-aside name that no
//   other file has;
// - the data file's name never stands empty while a file is put in its
//   place: the new file is written whole beside it and renamed over it in
//   one step (db/swap/swap.h), and no other station writes the file meanwhile.
#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace tovel {

// The filter of the data file dialogs.
inline const QString kDatabaseFilter = QStringLiteral("Database (*.dat)");
// The filter of the dialogs that choose a file to restore from: this
// program's data files and the Access files of earlier installations, which
// are converted on the way in.
inline const QString kRestoreFilter = QStringLiteral("Database (*.dat *.mdb *.accdb)");

// The file dialog of the settings window. A test installs a chooser that
// answers instead of the user (an empty text is a cancelled dialog); an
// empty chooser restores the real dialog.
struct FileRequest {
    bool save = false;
    QString title;
    QString filter;
};
using FileChooser = std::function<QString(const FileRequest&)>;
void setFileChooser(FileChooser chooser);
QString ChooseFile(QWidget* parent, const FileRequest& request);

// The 17 tables copied table by table, in their order.
QStringList BackupTableList();

// The set-aside name in `folder`: "yyyymmddhhmmss.dat" of `now` (another
// suffix for a pictures file); when a file of that name exists, the next
// second that gives a free name.
QString SetAsideName(const QString& folder, const QDateTime& now,
                     const QString& suffix = QStringLiteral(".dat"));
// The same for the current time, in the data file's folder.
QString SetAsidePath(const QString& dataFile);
// The work file of compaction, "prs.dat" in the data file's folder.
QString WorkFilePath(const QString& dataFile);

// True when the two paths name the same file, letter case aside.
bool SamePath(const QString& a, const QString& b);

// True when the file at `path` holds a table named exactly `table`, letter
// case included (the engine's own tables count too). A missing file or one
// that is not an SQLite file holds none; nothing is created.
bool טבלה_קיימת(const QString& path, const QString& table);

// What a chosen file is.
enum class DataFileKind {
    Missing,     // no file of that name
    NotDataFile, // not an SQLite file, or one without this program's tables
    Newer,       // a data file stamped by a newer program
    DataFile,    // a data file this program may use
};
struct DataFileInfo {
    DataFileKind kind = DataFileKind::Missing;
    qint64 version = 0; // VER of its settings row (0 when unset)
    QString error;      // why it cannot serve, in the windows' language
};
// Looks at a file read-only; changes nothing.
DataFileInfo InspectDataFile(const QString& path);
// True when the file is a data file this program may use and passes the
// integrity check: a file that can be put in the data file's place.
bool IsWholeDataFile(const QString& path, QString* error = nullptr);

// Copies the rows of `tables` between the file open on `db` (the data file)
// and `otherFile`, which is attached for the span of the call: toOther true
// copies from the data file into the other file, false the other way. Each
// destination table is emptied and, with refill, receives every row of the
// source table (the fields both have, by name). otherFile empty works on the
// data file alone (emptying only). Everything runs in one transaction: on
// any failure nothing has changed and *error says why. progress, when set,
// is called with the number of tables done so far, before each table.
bool CopyTables(QSqlDatabase db, const QString& otherFile, bool toOther, const QStringList& tables,
                bool refill, const std::function<void(int)>& progress = {},
                QString* error = nullptr);

// True when `copy` passes the integrity check and holds every table of
// `original` with the same number of rows.
bool VerifyCopy(const QString& original, const QString& copy, QString* error = nullptr);
// The same with the original open on `original`.
bool VerifyCopyOf(QSqlDatabase original, const QString& copy, QString* error = nullptr);

// Writes a compacted copy of the file open on `db` to `target` (removed
// first when it exists) and checks it with VerifyCopy. On failure the target
// is removed again.
bool CompactInto(QSqlDatabase db, const QString& target, QString* error = nullptr);

// Copies the closed data file to `target` byte for byte while holding a read
// lock on it, so that no other station's write can tear the copy. An
// existing target is replaced only once the copy is complete and on disk.
// Holds the data file's lock meanwhile, so that no station's start-up takes
// the work file beside the target for a leftover. A target that cannot be
// written is told by its name and the reason the failed write gave (its
// error number also in *writeError); nothing is left under its name.
bool CopyDataFile(const QString& dataFile, const QString& target, QString* error = nullptr,
                  int* writeError = nullptr);

// Moves `from` to `to`; `to` must not exist.
bool MoveFile(const QString& from, const QString& to, QString* error = nullptr);

// This station's own connection to the data file across a whole-file
// action: let go of (letGo) only once no other station has the file open
// and none can open it (the claim is had), and taken up again (takeBack,
// told whether the action was made) on the file then in place, while none
// can open it yet: after the action, or after its failure. Refused before
// the claim is had, the action leaves the station on its file as it was.
struct OwnConnection {
    std::function<void()> letGo;
    std::function<void(bool done)> takeBack;
};

// The whole-file actions on the data file, asked for already: each runs the
// swap coordinator's steps (db/swap/swap.h), so that it is refused while
// another station has the file open or a writer is in the middle of a
// change to it; on failure the data file is as it was and nothing new is
// left beside it. `own`, when given, is this station's connection to it.
//
// Replaces the data file by a copy of `source`, written first to
// WorkPartPath(dataFile) (`source` may be that file itself, prepared
// already); the previous file stays as `aside`. With no data file in its
// place the copy simply takes the place (nothing to keep). `tell`, when
// given, runs once the new file stands, while the swap's record does and no
// other station can open the file: it tells the user, so that a kill before
// it has ended is told at the next start (db/swap/swap.h).
bool RestoreDataFile(const QString& dataFile, const QString& source, const QString& aside,
                     QString* error = nullptr, const std::function<void()>& tell = {},
                     const OwnConnection& own = {});
// Replaces the data file by a compacted copy built in the work file
// (WorkFilePath) and checked; the previous file stays as `aside`.
bool CompactDataFile(const QString& dataFile, const QString& aside, QString* error = nullptr,
                     const OwnConnection& own = {});
// Sets the data file aside as `aside`, leaving its name empty on purpose.
bool SetDataFileAside(const QString& dataFile, const QString& aside, QString* error = nullptr,
                      const OwnConnection& own = {});

} // namespace tovel
