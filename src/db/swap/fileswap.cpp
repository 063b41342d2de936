/*
 * Replaces a data file by a new one, or moves it away under an aside name, so that a kill between
 * two steps can be recognised later from a small note on disk. SwapInto writes a record, keeps the
 * old file aside, forces the new file to disk, renames it over the target and then drops the
 * record. SetFileAside does the like with a marker, which it leaves standing. ReadSwapRecord and
 * ReadSetAsideMarker tell whole notes from others. DataFileLock shares one descriptor among its
 * holders in this process; the swap functions do not take that lock themselves.
 */
#include "db/swap/swap.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tovel {
namespace {

SwapStepHook& hookRef() {
    static SwapStepHook hook;
    return hook;
}

FolderSyncFault& syncFaultRef() {
    static FolderSyncFault fault;
    return fault;
}

// Returns false in each case, so that a caller can report and leave in one expression; a null
// `error` drops the text.
bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

QString SystemError(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

std::filesystem::path FsPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

QString FolderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

// The locks this process holds, by lock file: the descriptor that holds the
// lock and the number of holders.
struct Held {
    int fd = -1;
    int holders = 0;
};
// One table for the whole process, because a second open of the same lock file would conflict with
// an open-file lock held here, and closing it would drop a process lock.
QHash<QString, Held>& heldLocks() {
    static QHash<QString, Held> held;
    return held;
}

// An exclusive lock on the whole open file, for as long as this descriptor
// is open (an open-file lock where the system has them, a process lock
// otherwise). False with errno set when it is held elsewhere.
bool LockWhole(int fd) {
    // Length 0 reaches to the end of the file however far it grows, so an empty lock file can be
    // locked too.
    return SetRangeLock(fd, F_WRLCK, 0, 0);
}

// Copies the bytes of the file open on `fd` into a new file `to`.
bool CopyFromFd(int fd, const QString& to) {
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    // pread takes its own offset, so the file position of the caller's descriptor does not move.
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // The flush only hands the bytes to the system; forcing them to disk is left to the
        // caller's SyncFile.
        if (n == 0) return out.flush();
        if (out.write(buffer.constData(), n) != n) return false;
        at += n;
    }
}

// The work file of compaction beside a data file ("prs.dat").
QString WorkFilePathOf(const QString& file) {
    return QDir(FolderOf(file)).filePath(QStringLiteral("prs.dat"));
}

} // namespace

void setSwapStepHook(SwapStepHook hook) {
    hookRef() = std::move(hook);
}

void SwapStep(const char* step) {
    if (hookRef()) hookRef()(step);
}

void setFolderSyncFault(FolderSyncFault fault) {
    syncFaultRef() = std::move(fault);
}

bool SyncFile(const QString& path, QString* error) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(error, path + QStringLiteral(": ") + SystemError(errno));
    const bool ok = ::fsync(fd) == 0;
    // Saved before close, which may overwrite errno.
    const int err = errno;
    ::close(fd);
    return ok || Fail(error, path + QStringLiteral(": ") + SystemError(err));
}

// A new, renamed or removed name is kept in the folder, so forcing the file alone does not make
// the name last through a power loss.
bool SyncFolder(const QString& folder, QString* error) {
    // A fault that returns an error number fails the call before the folder is touched; 0 goes on
    // to the real one.
    if (syncFaultRef())
        if (const int err = syncFaultRef()(folder))
            return Fail(error, folder + QStringLiteral(": ") + SystemError(err));
    const QByteArray name = QFile::encodeName(folder);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Fail(error, folder + QStringLiteral(": ") + SystemError(errno));
    const bool ok = ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    // Some network file systems cannot force a folder: the renames stand.
    return ok || err == EINVAL || err == EROFS ||
           Fail(error, folder + QStringLiteral(": ") + SystemError(err));
}

QString LockPath(const QString& file) {
    // Made absolute and cleaned because the path is also the key of heldLocks: "x.dat" and
    // "sub/../x.dat" must give one lock.
    return QDir::cleanPath(QFileInfo(file).absoluteFilePath()) + QStringLiteral(".lock");
}

DataFileLock::DataFileLock(const QString& file) : path_(LockPath(file)) {}

DataFileLock::~DataFileLock() {
    unlock();
}

// On false, either heldElsewhere_ is set (the wait ran out) or errno_ and error_ give the system's
// reason. A second call on a locked object counts no further holder.
bool DataFileLock::lock(int waitMs) {
    if (locked_) return true;
    heldElsewhere_ = false;
    error_.clear();
    errno_ = 0;
    auto& held = heldLocks();
    // Already held by this process: the new holder is only counted, and the lock file is not
    // opened again.
    if (auto it = held.find(path_); it != held.end()) {
        ++it->holders;
        locked_ = true;
        return true;
    }
    const QByteArray name = QFile::encodeName(path_);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Opened anew each round, since the last holder removes the file and the name may lead to
        // another one by now.
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            errno_ = errno;
            error_ = path_ + QStringLiteral(": ") + SystemError(errno_);
            return false;
        }
        if (LockWhole(fd)) {
            // The lock counts only while the name still leads to the file
            // locked: a holder that let go may have removed it meanwhile.
            struct stat locked, named;
            // Say this descriptor is on inode 10, its holder removes the name and another station
            // creates inode 11: the lock on 10 succeeds but guards nothing, so 10 against 11 sends
            // the loop round again.
            if (::fstat(fd, &locked) == 0 && ::stat(name.constData(), &named) == 0 &&
                locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
                held.insert(path_, Held{fd, 1});
                locked_ = true;
                return true;
            }
            ::close(fd);
            continue;
        }
        const int err = errno;
        ::close(fd);
        // These two are the answers a conflicting lock may give. Another error would not pass by
        // waiting, so it ends the attempt.
        if (err != EAGAIN && err != EACCES) {
            errno_ = err;
            error_ = path_ + QStringLiteral(": ") + SystemError(err);
            return false;
        }
        // Tested after the attempt, so a wait of 0 still gets one try.
        if (waited.elapsed() >= waitMs) {
            heldElsewhere_ = true;
            return false;
        }
        QThread::msleep(20);
    }
}

void DataFileLock::unlock() {
    if (!locked_) return;
    locked_ = false;
    auto& held = heldLocks();
    auto it = held.find(path_);
    // With two holders the first unlock lowers the count from 2 to 1 and stops here; the second
    // brings it to 0 and lets the file go.
    if (it == held.end() || --it->holders > 0) return;
    // Removed while still held, so that no other station takes a lock on a
    // file about to go.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(it->fd);
    held.erase(it);
}

QString WorkPartPath(const QString& dataFile) {
    return dataFile + QStringLiteral(".part");
}

QString SourceCopyPath(const QString& dataFile) {
    return dataFile + QStringLiteral(".source");
}

QString SetAsideMarkerPath(const QString& dataFile) {
    return dataFile + QStringLiteral(".setaside");
}

QString SwapRecordPath(const QString& dataFile) {
    return dataFile + QStringLiteral(".swap");
}

// Writes three lines: the action, the aside name (empty when there was no old file) and the new
// file's name. The newline after the third is what shows ReadSwapRecord that the record is whole.
bool WriteSwapRecord(const QString& dataFile, const SwapRecord& record, QString* error) {
    const QString path = SwapRecordPath(dataFile);
    {
        // The block closes the file, and so writes out its buffer, before SyncFile opens it by
        // name.
        QFile f(path);
        const QByteArray text =
            (record.action + u'\n' + record.aside + u'\n' + record.newFile + u'\n').toUtf8();
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size()) {
            const QString why = path + QStringLiteral(": ") + f.errorString();
            f.close();
            QFile::remove(path);
            return Fail(error, why);
        }
    }
    QString why;
    // Both the bytes and the name must be on disk before a caller moves anything. On failure the
    // record goes, as no swap will follow it.
    if (!SyncFile(path, &why) || !SyncFolder(FolderOf(path), &why)) {
        QFile::remove(path);
        return Fail(error, why);
    }
    return true;
}

// For "x.dat" this takes 14 digits and ".dat", and refuses "1.dat" or another suffix. The data
// file's own name is refused even when it has that shape, so that a note cannot name the data file
// as its own aside.
bool IsOwnAsideName(const QString& file, const QString& name) {
    const QString suffix = QFileInfo(file).suffix();
    static const QRegularExpression dated(QStringLiteral("^\\d{14}\\.(\\w+)$"));
    const QRegularExpressionMatch m = dated.match(name);
    return !suffix.isEmpty() && m.hasMatch() && m.captured(1) == suffix &&
           name != QFileInfo(file).fileName();
}

// For "x.dat" the names are "x.dat.part", "x.dat.converting" and, because the suffix is "dat",
// "prs.dat".
bool IsOwnWorkName(const QString& file, const QString& name) {
    const QString own = QFileInfo(file).fileName();
    return name == own + QStringLiteral(".part") || name == own + QStringLiteral(".converting") ||
           (QFileInfo(file).suffix() == QLatin1String("dat") &&
            name == QFileInfo(WorkFilePathOf(file)).fileName());
}

// Fills *record only when the answer is Whole.
RecordState ReadSwapRecord(const QString& dataFile, SwapRecord* record) {
    QFile f(SwapRecordPath(dataFile));
    if (!f.open(QIODevice::ReadOnly)) return RecordState::None;
    const QByteArray bytes = f.readAll();
    const QString text = QString::fromUtf8(bytes);
    const QStringList lines = text.split(u'\n');
    auto actionOk = [](const QString& a) {
        return a == QLatin1String("restore") || a == QLatin1String("compaction") ||
               a == QLatin1String("conversion");
    };
    auto asideOk = [&](const QString& n) { return n.isEmpty() || IsOwnAsideName(dataFile, n); };
    auto newOk = [&](const QString& n) { return IsOwnWorkName(dataFile, n); };
    // Bytes that are not UTF-8 do not come back the same from the round trip. A zero byte would,
    // so it is looked for separately.
    const bool valid = text.toUtf8() == bytes && !bytes.contains('\0');
    // Three ended lines split into four pieces, the last one empty.
    if (valid && lines.size() == 4 && lines[3].isEmpty() && actionOk(lines[0]) &&
        asideOk(lines[1]) && newOk(lines[2])) {
        *record = SwapRecord{lines[0], lines[1], lines[2]};
        return RecordState::Whole;
    }
    // A record cut short by a kill before it was forced to disk names no
    // swap (nothing was moved before it stood whole): what it holds is the
    // beginning of one of the program's own records.
    if (bytes.isEmpty()) return RecordState::CutShort;
    // Three pieces or fewer mean the last newline is missing. "compaction" with a newline and
    // "0000" gives two: the first is a whole action, the second may begin a name, so the record is
    // CutShort. "compactor" alone begins no action and is Damaged.
    if (valid && lines.size() <= 3) {
        bool prefix = true;
        for (int i = 0; prefix && i < lines.size(); ++i) {
            const bool last = i == lines.size() - 1;
            const QString& l = lines[i];
            if (last) {
                const QStringList whole = {QStringLiteral("restore"), QStringLiteral("compaction"),
                                           QStringLiteral("conversion")};
                bool begins = false;
                if (i == 0)
                    for (const QString& a : whole)
                        begins = begins || a.startsWith(l);
                else
                    begins = l.size() <= 24 && !l.contains(u'/') && l != QLatin1String("..") &&
                             l != QLatin1String(".");
                prefix = begins;
            } else {
                // A line before the last was ended by its newline, so it must be valid as a whole.
                // With three pieces at most, only the action and the aside name come here.
                prefix = i == 0 ? actionOk(l) : asideOk(l);
            }
        }
        if (prefix) return RecordState::CutShort;
    }
    return RecordState::Damaged;
}

// Gives the aside name, or an empty string when there is no usable marker; *damaged then tells a
// marker with bad content from a missing or empty one. The identity stays empty when the marker
// holds only a name.
QString ReadSetAsideMarker(const QString& dataFile, bool* damaged, QString* identity) {
    if (damaged) *damaged = false;
    if (identity) identity->clear();
    QFile m(SetAsideMarkerPath(dataFile));
    if (!m.open(QIODevice::ReadOnly)) return QString();
    const QByteArray bytes = m.readAll();
    // The name, and on a line of its own the data file's identity.
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    const QString name = lines.value(0).trimmed();
    // Twenty digits hold the largest 64-bit number, which is how FileIdentity writes an inode.
    static const QRegularExpression number(QStringLiteral("^\\d{1,20}$"));
    const QString id = lines.value(1).trimmed();
    const bool shaped = lines.size() <= 2 || (lines.size() == 3 && lines[2].isEmpty());
    if (!bytes.contains('\0') && shaped && IsOwnAsideName(dataFile, name) &&
        (id.isEmpty() || number.match(id).hasMatch())) {
        if (identity) *identity = id;
        return name;
    }
    // An empty marker comes from a write that was cut off. SetFileAside renames only after the
    // marker is on disk, so nothing was moved and it is not called damaged.
    if (damaged) *damaged = !bytes.isEmpty();
    return QString();
}

// A rename within the file system keeps the inode number, so the one noted before SetFileAside
// moves a file still fits it under the aside name. Empty when the file cannot be examined.
QString FileIdentity(const QString& path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QString();
    return QString::number(quint64(st.st_ino));
}

// Takes the first free name of ".damaged", ".damaged2", ".damaged3" and so on, and returns it, or
// an empty string when the rename fails.
QString SetDamagedAside(const QString& path) {
    QString named = path + QStringLiteral(".damaged");
    for (int i = 2; QFileInfo::exists(named); ++i)
        named = path + QStringLiteral(".damaged%1").arg(i);
    if (!QFile::rename(path, named)) return QString();
    SyncFolder(FolderOf(path));
    return named;
}

void RemoveSwapRecord(const QString& dataFile) {
    // The folder is forced so that the record of a finished swap does not come back after a power
    // loss.
    if (QFile::remove(SwapRecordPath(dataFile))) SyncFolder(FolderOf(dataFile));
}

void RemoveSetAsideMarker(const QString& dataFile) {
    if (QFile::remove(SetAsideMarkerPath(dataFile))) SyncFolder(FolderOf(dataFile));
}

// Gives the old file a second name while its first one stays, so the data file is not missing at
// any moment. On failure it removes what it made itself.
bool KeepAside(const QString& file, const QString& aside, QString* error, int openFd) {
    // Tested first, because a hard link refused for an existing name would lead to the copy, whose
    // rename would replace that file.
    if (QFileInfo::exists(aside)) return Fail(error, aside + QStringLiteral(" exists"));
    std::error_code ec;
    std::filesystem::create_hard_link(FsPath(file), FsPath(aside), ec);
    if (ec) {
        // No second names here: a copy, whole on disk before it takes the name.
        const QString copy = aside + QStringLiteral(".part");
        // A copy left by an earlier run would make QFile::copy fail, as it does not overwrite.
        QFile::remove(copy);
        QString why;
        // Reading through the caller's descriptor avoids opening the file by name: closing that
        // second descriptor would drop the process locks held on the file.
        bool ok = openFd >= 0 ? CopyFromFd(openFd, copy) : QFile::copy(file, copy);
        if (!ok) why = QStringLiteral("cannot copy %1 to %2").arg(file, copy);
        if (ok) ok = SyncFile(copy, &why);
        if (ok) {
            std::filesystem::rename(FsPath(copy), FsPath(aside), ec);
            ok = !ec;
            if (!ok) why = QString::fromStdString(ec.message());
        }
        if (!ok) {
            QFile::remove(copy);
            return Fail(error, why);
        }
    }
    SwapStep("kept aside");
    QString why;
    if (!SyncFolder(FolderOf(aside), &why)) {
        // The file still stands under its own name, so only the extra one is lost.
        QFile::remove(aside);
        return Fail(error, why);
    }
    return true;
}

// Does what it can: a refused group or mode is only logged, and a missing `from` changes nothing.
void KeepModeOf(const QString& from, const QString& to) {
    struct stat was;
    const QByteArray name = QFile::encodeName(to);
    if (::stat(QFile::encodeName(from).constData(), &was) != 0) return;
    // The group first: a change of group may clear the set-group bit.
    if (::chown(name.constData(), uid_t(-1), was.st_gid) != 0)
        qInfo("%s keeps its own group: %s", name.constData(), std::strerror(errno));
    // The mask drops the file type and keeps the permission and special bits: 0100664 becomes
    // 0664.
    if (::chmod(name.constData(), was.st_mode & 07777) != 0)
        qWarning("%s could not get the mode of %s: %s", name.constData(), qPrintable(from),
                 std::strerror(errno));
}

// The plain replacement, with no record and no aside: once the rename is made, the old content has
// no name left here.
bool PutInPlace(const QString& newFile, const QString& target, QString* error) {
    // The users who could open the old file can open the new one.
    KeepModeOf(target, newFile);
    // Forced before the rename, or a power loss could leave the target's name on a file whose
    // bytes never reached the disk.
    if (!SyncFile(newFile, error)) return false;
    SwapStep("new file on disk");
    std::error_code ec;
    std::filesystem::rename(FsPath(newFile), FsPath(target), ec);
    if (ec) return Fail(error, QString::fromStdString(ec.message()));
    SwapStep("renamed");
    // The rename stands once made: a folder that cannot be forced to disk
    // does not undo it.
    QString why;
    if (!SyncFolder(FolderOf(target), &why))
        qWarning("the folder could not be forced to disk: %s", qPrintable(why));
    return true;
}

// Until the rename, a failure takes back the aside and the record and leaves the target as it was;
// after it the answer is true. With keepRecord the record stays for the caller to remove.
bool SwapInto(const QString& newFile, const QString& target, const QString& aside,
              const QString& action, QString* error, int targetFd, bool keepRecord) {
    // Without an old file the record's aside line is empty, and no aside is made or removed.
    const bool old = QFileInfo::exists(target);
    const SwapRecord record{action, old ? QFileInfo(aside).fileName() : QString(),
                            QFileInfo(newFile).fileName()};
    if (!WriteSwapRecord(target, record, error)) return false;
    SwapStep("recorded");
    if (old && !KeepAside(target, aside, error, targetFd)) {
        // The record alone is left to undo. An aside that existed before this call is not touched.
        RemoveSwapRecord(target);
        return false;
    }
    // The users who could open the old file can open the new one.
    if (old) KeepModeOf(target, newFile);
    QString why;
    // After KeepModeOf, so that the new group and mode are forced to disk along with the bytes.
    if (!SyncFile(newFile, &why)) {
        // The target has not been replaced yet, so the aside is only its second name or a copy.
        if (old) QFile::remove(aside);
        RemoveSwapRecord(target);
        return Fail(error, why);
    }
    SwapStep("new file on disk");
    std::error_code ec;
    std::filesystem::rename(FsPath(newFile), FsPath(target), ec);
    if (ec) {
        if (old) QFile::remove(aside);
        RemoveSwapRecord(target);
        return Fail(error, QString::fromStdString(ec.message()));
    }
    SwapStep("renamed");
    SyncFolder(FolderOf(target), &why);
    SwapStep("folder on disk");
    // Last of all: a kill before this point leaves the record for ReadSwapRecord to find.
    if (!keepRecord) RemoveSwapRecord(target);
    return true;
}

// Leaves no file under the old name. The marker stays after success, until RemoveSetAsideMarker is
// called.
bool SetFileAside(const QString& file, const QString& aside, QString* error) {
    // The rename below would silently replace a file of that name.
    if (QFileInfo::exists(aside)) return Fail(error, aside + QStringLiteral(" exists"));
    if (!QFileInfo::exists(file)) return Fail(error, file + QStringLiteral(": no such file"));
    const QString marker = SetAsideMarkerPath(file);
    {
        QFile m(marker);
        // The identity is read while the name still leads to the file. If it comes out empty,
        // ReadSetAsideMarker still takes the marker.
        const QByteArray text =
            (QFileInfo(aside).fileName() + u'\n' + FileIdentity(file) + u'\n').toUtf8();
        if (!m.open(QIODevice::WriteOnly | QIODevice::Truncate) || m.write(text) != text.size())
            return Fail(error, marker + QStringLiteral(": ") + m.errorString());
    }
    QString why;
    // The marker must be on disk first, or a power loss after the rename could leave the data file
    // gone with no note of where it went.
    if (!SyncFile(marker, &why) || !SyncFolder(FolderOf(file), &why)) {
        QFile::remove(marker);
        return Fail(error, why);
    }
    SwapStep("marked");
    std::error_code ec;
    std::filesystem::rename(FsPath(file), FsPath(aside), ec);
    if (ec) {
        // The file did not move, so the marker would tell of something that never happened.
        QFile::remove(marker);
        return Fail(error, QString::fromStdString(ec.message()));
    }
    SwapStep("set aside");
    // The move is made by now, so a failure here does not change the answer.
    SyncFolder(FolderOf(file), &why);
    SwapStep("folder on disk");
    return true;
}

} // namespace tovel
