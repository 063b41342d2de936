#include "db/filelayer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <unistd.h>

namespace tovel {
namespace {

// The system's own layer, which every call is handed to.
sqlite3_vfs* gSystem = nullptr;

// Held across each close of a file and each lock taken of one: SQLite's
// look at the locks its process holds on a file and the close of the
// descriptor come as one step against every lock taken meanwhile.
std::mutex& closeOrLock() {
    static std::mutex m;
    return m;
}

std::mutex gFaultMutex;
FileLockFault& faultRef() {
    static FileLockFault fault;
    return fault;
}

std::mutex gRefusedMutex;
QSet<QString>& refusedFiles() {
    static QSet<QString> files;
    return files;
}
// How many files refusedFiles() holds: a lock taken while none does costs
// no look at it.
std::atomic<int> gRefusedCount{0};
thread_local bool tLastRefused = false;

// An open file of this layer: the system layer's file follows it in the
// same space.
struct File {
    sqlite3_file base;
    const char* name; // valid until the file is closed, as SQLite promises
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
static_assert(sizeof(File) % alignof(std::max_align_t) == 0,
              "the system layer's file must follow suitably aligned");

File* Of(sqlite3_file* f) {
    return reinterpret_cast<File*>(f);
}

const sqlite3_io_methods* RealMethods(sqlite3_file* f) {
    return Of(f)->real()->pMethods;
}

void NoteRefusal(const char* name, bool refused) {
    tLastRefused = refused;
    if (!name || (!refused && gRefusedCount.load() == 0)) return;
    const QString file = QFile::decodeName(name);
    std::lock_guard<std::mutex> l(gRefusedMutex);
    if (refused)
        refusedFiles().insert(file);
    else
        refusedFiles().remove(file);
    gRefusedCount = int(refusedFiles().size());
}

int Close(sqlite3_file* f) {
    std::lock_guard<std::mutex> l(closeOrLock());
    return RealMethods(f)->xClose(Of(f)->real());
}
int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 at) {
    return RealMethods(f)->xRead(Of(f)->real(), out, amount, at);
}
int Write(sqlite3_file* f, const void* in, int amount, sqlite3_int64 at) {
    return RealMethods(f)->xWrite(Of(f)->real(), in, amount, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return RealMethods(f)->xTruncate(Of(f)->real(), size);
}
int Sync(sqlite3_file* f, int flags) {
    return RealMethods(f)->xSync(Of(f)->real(), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return RealMethods(f)->xFileSize(Of(f)->real(), size);
}
int Lock(sqlite3_file* f, int level) {
    const char* name = Of(f)->name;
    int fault = 0;
    {
        std::lock_guard<std::mutex> l(gFaultMutex);
        if (faultRef() && name) fault = faultRef()(QFile::decodeName(name));
    }
    if (fault) {
        // As the system layer answers a refused lock: held elsewhere.
        errno = fault;
        NoteRefusal(name, true);
        return SQLITE_BUSY;
    }
    int rc = SQLITE_OK;
    int err = 0;
    {
        std::lock_guard<std::mutex> l(closeOrLock());
        errno = 0;
        rc = RealMethods(f)->xLock(Of(f)->real(), level);
        err = errno;
    }
    // The system layer gives a lock the system refused (no locks on this
    // share) as one held elsewhere: the error number it met tells them apart
    // (none when another connection of this process holds it).
    if (rc == SQLITE_BUSY)
        NoteRefusal(name, err != 0 && err != EAGAIN && err != EACCES && err != EINTR);
    else if (rc == SQLITE_OK)
        NoteRefusal(name, false);
    errno = err;
    return rc;
}
int Unlock(sqlite3_file* f, int level) {
    return RealMethods(f)->xUnlock(Of(f)->real(), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return RealMethods(f)->xCheckReservedLock(Of(f)->real(), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return RealMethods(f)->xFileControl(Of(f)->real(), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return RealMethods(f)->xSectorSize(Of(f)->real());
}
int DeviceCharacteristics(sqlite3_file* f) {
    return RealMethods(f)->xDeviceCharacteristics(Of(f)->real());
}
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return RealMethods(f)->xShmMap(Of(f)->real(), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return RealMethods(f)->xShmLock(Of(f)->real(), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    RealMethods(f)->xShmBarrier(Of(f)->real());
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return RealMethods(f)->xShmUnmap(Of(f)->real(), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 at, int amount, void** out) {
    return RealMethods(f)->xFetch(Of(f)->real(), at, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    return RealMethods(f)->xUnfetch(Of(f)->real(), at, p);
}

// One table of methods for each version the system layer's files have.
const sqlite3_io_methods* MethodsFor(int version) {
    static const sqlite3_io_methods v[3] = {
        {1, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock,
         FileControl, SectorSize, DeviceCharacteristics, nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr},
        {2, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock,
         FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap,
         nullptr, nullptr},
        {3, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock,
         FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap,
         Fetch, Unfetch},
    };
    return &v[std::clamp(version, 1, 3) - 1];
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = Of(f);
    file->base.pMethods = nullptr;
    file->name = name;
    sqlite3_file* real = file->real();
    real->pMethods = nullptr;
    int rc = SQLITE_OK;
    {
        // An opening that fails after the descriptor was made closes it.
        std::lock_guard<std::mutex> l(closeOrLock());
        // A database file made anew gets the mode the user's umask allows
        // (0666 less the umask), as every other file the program makes: the
        // system layer would give it 0644, so that the other users of a
        // group's folder could not write it. It is made here, empty (which
        // SQLite takes for a new database), and no lock can stand on it yet.
        if (name && (flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_CREATE)) {
            const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) ::close(fd);
        }
        rc = gSystem->xOpen(gSystem, name, real, flags, outFlags);
    }
    if (real->pMethods) file->base.pMethods = MethodsFor(real->pMethods->iVersion);
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    return gSystem->xDelete(gSystem, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return gSystem->xAccess(gSystem, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return gSystem->xFullPathname(gSystem, name, n, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
    return gSystem->xDlOpen(gSystem, name);
}
void DlError(sqlite3_vfs*, int n, char* out) {
    gSystem->xDlError(gSystem, n, out);
}
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return gSystem->xDlSym(gSystem, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) {
    gSystem->xDlClose(gSystem, handle);
}
int Randomness(sqlite3_vfs*, int n, char* out) {
    return gSystem->xRandomness(gSystem, n, out);
}
int Sleep(sqlite3_vfs*, int microseconds) {
    // A connection's busy timeout sleeps between tries of a lock: one the
    // system refused (no locks on this share) comes no nearer by waiting,
    // so its tries run through at once and the statement fails without
    // the wait.
    if (tLastRefused) return microseconds;
    return gSystem->xSleep(gSystem, microseconds);
}
int CurrentTime(sqlite3_vfs*, double* out) {
    return gSystem->xCurrentTime(gSystem, out);
}
int GetLastError(sqlite3_vfs*, int n, char* out) {
    return gSystem->xGetLastError(gSystem, n, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return gSystem->xCurrentTimeInt64(gSystem, out);
}
int SetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
    return gSystem->xSetSystemCall(gSystem, name, call);
}
sqlite3_syscall_ptr GetSystemCall(sqlite3_vfs*, const char* name) {
    return gSystem->xGetSystemCall(gSystem, name);
}
const char* NextSystemCall(sqlite3_vfs*, const char* name) {
    return gSystem->xNextSystemCall(gSystem, name);
}

} // namespace

bool InstallFileLayer() {
    static sqlite3_vfs layer;
    if (gSystem) return true;
    sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
    if (!system || system->iVersion < 3) return false;
    gSystem = system;
    layer = sqlite3_vfs{3,
                        int(sizeof(File)) + system->szOsFile,
                        system->mxPathname,
                        nullptr,
                        "tovel",
                        nullptr,
                        Open,
                        Delete,
                        Access,
                        FullPathname,
                        DlOpen,
                        DlError,
                        DlSym,
                        DlClose,
                        Randomness,
                        Sleep,
                        CurrentTime,
                        GetLastError,
                        CurrentTimeInt64,
                        SetSystemCall,
                        GetSystemCall,
                        NextSystemCall};
    return sqlite3_vfs_register(&layer, 1) == SQLITE_OK;
}

bool LocksRefusedOn(const QString& file) {
    if (gRefusedCount.load() == 0) return false;
    // SQLite names a file by its full path, its links followed or not.
    const QFileInfo info(file);
    const QString name = QDir::cleanPath(info.absoluteFilePath());
    const QString real = info.canonicalFilePath();
    std::lock_guard<std::mutex> l(gRefusedMutex);
    return refusedFiles().contains(name) || (!real.isEmpty() && refusedFiles().contains(real));
}

bool LastLockRefused() {
    return tLastRefused;
}

void setFileLockFault(FileLockFault fault) {
    std::lock_guard<std::mutex> l(gFaultMutex);
    faultRef() = std::move(fault);
}

} // namespace tovel
