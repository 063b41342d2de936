/*
 * Gives the run a private temporary folder whose lock shows other runs that its owner lives, and
 * clears up after owners that are gone. One process-wide slot holds the folder and the lock; work
 * folders and notes reach it through StationTempFolder, so whichever comes first creates it. A
 * note adds its path to a list in that folder and takes it out when destroyed.
 * RemoveLeftStationFiles reads the same list in each folder whose lock it can take.
 */
#include "platform/stationfolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovel {

namespace {

const QString kLockName = QStringLiteral("station.lock");
const QString kWorkList = QStringLiteral("work-files");
const QString kWorkSuffix = QStringLiteral(".part");

// The destructor body runs before the members are destroyed: the lock is closed first, then
// QTemporaryDir removes the folder.
struct StationFolder {
    std::unique_ptr<QTemporaryDir> dir;
    int lockFd = -1;
    ~StationFolder() {
        if (lockFd >= 0) ::close(lockFd);
    }
};

// A static is destroyed at a normal exit only. A killed run skips that, but the system still drops
// its lock, which marks the folder as left behind.
StationFolder& folderSlot() {
    static StationFolder folder;
    return folder;
}

// The lock file is made and locked under a name of its own, then renamed
// into place: whoever opens "station.lock" finds it locked already.
int MakeLock(const QString& folder) {
    const QByteArray made = QFile::encodeName(QDir(folder).filePath(kLockName + u'~'));
    // The lock belongs to the open file, not to its name, so it survives the rename. The caller
    // must keep the descriptor, since closing it frees the lock; O_CLOEXEC stops a started program
    // from inheriting it and holding the lock after this run.
    const int fd = ::open(made.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::rename(made.constData(), QFile::encodeName(QDir(folder).filePath(kLockName))) != 0) {
        ::close(fd);
        ::unlink(made.constData());
        return -1;
    }
    return fd;
}

QStringList ReadWorkList(const QString& folder) {
    QFile f(QDir(folder).filePath(kWorkList));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// QSaveFile replaces the list only at commit(), so a run killed halfway through leaves the former
// list whole.
void WriteWorkList(const QString& folder, const QStringList& files) {
    QSaveFile f(QDir(folder).filePath(kWorkList));
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(files.join(u'\n').toUtf8());
    if (!files.isEmpty()) f.write("\n");
    f.commit();
}

// A regular file of this user (never followed through a link).
bool OwnFile(const QByteArray& path, bool folder) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || st.st_uid != ::geteuid()) return false;
    return folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

} // namespace

QString StationTempFolder() {
    StationFolder& folder = folderSlot();
    // The folder may have been deleted from outside while the program runs; it is then made anew,
    // and the old descriptor, whose lock file went with it, is closed first.
    if (!folder.dir || !folder.dir->isValid() || !QDir(folder.dir->path()).exists()) {
        if (folder.lockFd >= 0) ::close(folder.lockFd);
        folder.lockFd = -1;
        folder.dir = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                     QStringLiteral("/tovel-station-XXXXXX"));
        if (!folder.dir->isValid()) {
            folder.dir.reset();
            return QString();
        }
        // A failed lock (-1) does not fail the call: the folder is used without one, and the
        // clean-up passes over a folder that has no lock file.
        folder.lockFd = MakeLock(folder.dir->path());
    }
    return folder.dir->path();
}

QString NewStationWorkFolder(const QString& prefix) {
    const QString base = StationTempFolder();
    if (base.isEmpty()) return QString();
    // One counter serves all prefixes: "a" and then "b" give a1 and b2.
    static int made = 0;
    QDir dir(base);
    // A name not yet taken in this run's folder.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString name = prefix + QString::number(++made);
        if (dir.exists(name)) continue;
        if (!dir.mkdir(name)) return QString();
        return dir.filePath(name);
    }
    return QString();
}

StationWorkFileNote::StationWorkFileNote(const QString& workFile)
    : file_(QDir::cleanPath(QDir().absoluteFilePath(workFile))) {
    const QString folder = StationTempFolder();
    if (folder.isEmpty() || !file_.endsWith(kWorkSuffix)) {
        // An empty file_ marks a note that was never listed, so the destructor leaves the list
        // alone.
        file_.clear();
        return;
    }
    QStringList files = ReadWorkList(folder);
    files << file_;
    WriteWorkList(folder, files);
}

StationWorkFileNote::~StationWorkFileNote() {
    if (file_.isEmpty()) return;
    const QString folder = StationTempFolder();
    if (folder.isEmpty()) return;
    QStringList files = ReadWorkList(folder);
    // Takes out a single entry, so two notes on the same file each keep their own line.
    files.removeOne(file_);
    WriteWorkList(folder, files);
}

QStringList RemoveLeftStationFiles() {
    static const QRegularExpression form(QStringLiteral("^tovel-station-[A-Za-z0-9]{6}$"));
    QStringList removed;
    const QDir temp(QDir::tempPath());
    // Looks at the slot directly, because StationTempFolder() would create a folder just to
    // compare with it.
    const QString mine = folderSlot().dir ? folderSlot().dir->path() : QString();
    // The names are read straight from the folder, which on a busy system
    // holds thousands of other entries: only those of the station folders'
    // form are looked at further (a listing that sorted and looked at every
    // entry cost each start milliseconds).
    QStringList names;
    if (DIR* d = ::opendir(QFile::encodeName(temp.path()).constData())) {
        static const char kPrefix[] = "tovel-station-";
        while (const dirent* e = ::readdir(d)) {
            // A cheap test before any decoding or matching. sizeof counts the closing null as
            // well, so 15 - 1 = 14 characters are compared.
            if (std::strncmp(e->d_name, kPrefix, sizeof kPrefix - 1) != 0) continue;
            const QString name = QFile::decodeName(e->d_name);
            if (form.match(name).hasMatch()) names << name;
        }
        ::closedir(d);
    }
    for (const QString& name : names) {
        const QString folder = temp.filePath(name);
        if (folder == mine || !OwnFile(QFile::encodeName(folder), true)) continue;
        const QByteArray lock = QFile::encodeName(QDir(folder).filePath(kLockName));
        // Opened without O_CREAT: a station that has made its folder but not yet renamed its lock
        // into place is skipped here, not taken for a dead one.
        const int fd = ::open(lock.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // Held: the station runs.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        // The lock taken above is held until the folder is gone, so two stations starting together
        // do not clear the same one. The listed files go first, since the list is deleted with the
        // folder.
        for (const QString& file : ReadWorkList(folder)) {
            // The list is only text, so each line must still be an absolute ".part" path, and
            // below a regular file of this user, before it is deleted.
            if (!file.endsWith(kWorkSuffix) || !QDir::isAbsolutePath(file)) continue;
            const QByteArray path = QFile::encodeName(file);
            if (OwnFile(path, false) && ::unlink(path.constData()) == 0) removed << file;
        }
        if (QDir(folder).removeRecursively()) removed << folder;
        ::close(fd);
    }
    return removed;
}

} // namespace tovel
