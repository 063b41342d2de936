#include "db/cleanclose.h"

#include "db/filelayer.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <initializer_list>
#include <mutex>
#include <vector>

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovel {

namespace {

std::atomic<quint64> gFileErrors{0};

// SQLite's log: called for every error a statement or an opening meets, on
// the thread that met it.
void OnSqliteLog(void*, int code, const char*) {
    const int primary = code & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_IOERR)
        gFileErrors.fetch_add(1);
}

// Set before SQLite's first use in the process (the log can be set only
// then): at the program's load. The file layer comes after it, since
// making it the default begins SQLite's use.
const bool gLogSet = [] {
    const bool set = sqlite3_config(SQLITE_CONFIG_LOG, &OnSqliteLog, nullptr) == SQLITE_OK;
    if (!InstallFileLayer()) qWarning("SQLite's file layer could not be set up");
    return set;
}();

// The first `bytes` bytes of the file open on the connection `through`, read
// through its own open file; without one, through SQLite's file layer.
QByteArray FileStart(const QString& file, sqlite3* through, int bytes) {
    sqlite3_file* open = nullptr;
    if (!through ||
        sqlite3_file_control(through, "main", SQLITE_FCNTL_FILE_POINTER, &open) != SQLITE_OK ||
        !open || !open->pMethods)
        return ReadFileStart(file, bytes);
    QByteArray out(bytes, '\0');
    return open->pMethods->xRead(open, out.data(), bytes, 0) == SQLITE_OK ? out : QByteArray();
}

// The data version of the connection's file: it moves with every change
// made to it, by the connection or another, and not with changes of the
// connection's TEMP tables.
unsigned DataVersion(sqlite3* h) {
    unsigned version = 0;
    sqlite3_file_control(h, "main", SQLITE_FCNTL_DATA_VERSION, &version);
    return version;
}

// The file's state as one line, or "" when it cannot be read whole.
QByteArray StateOf(const QString& file) {
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) return {};
    const QByteArray start = ReadFileStart(file, 100);
    if (start.size() < 100 || !start.startsWith(QByteArray("SQLite format 3\0", 16))) return {};
    const auto* header = reinterpret_cast<const unsigned char*>(start.constData());
    // Bytes 24-27 count the file's committed changes; 92-95 the change the
    // header's other counts were valid for.
    auto counter = [&header](int at) {
        return (quint32(header[at]) << 24) | (quint32(header[at + 1]) << 16) |
               (quint32(header[at + 2]) << 8) | quint32(header[at + 3]);
    };
    return QByteArray("tovel-closed 1 ") + QByteArray::number(quint64(st.st_dev)) + ' ' +
           QByteArray::number(quint64(st.st_ino)) + ' ' + QByteArray::number(qint64(st.st_size)) +
           ' ' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ' ' +
           QByteArray::number(qint64(st.st_ctim.tv_sec)) + '.' +
           QByteArray::number(qint64(st.st_ctim.tv_nsec)) + ' ' + QByteArray::number(counter(24)) +
           ' ' + QByteArray::number(counter(92)) + '\n';
}

bool JournalBeside(const QString& file) {
    return QFileInfo::exists(file + QStringLiteral("-journal"));
}

// What a station saw of a file it has open: its size and modification time
// and SQLite's change counter, as its last commit (or any station's) left
// them. A write by other hands moves the time and not the counter.
struct Seen {
    qint64 size = -1;
    qint64 mtimeNs = 0;
    quint32 counter = 0;
    bool otherHands = false;
};

std::mutex gSeenMutex;
QHash<QString, Seen>& seenFiles() {
    static QHash<QString, Seen> seen;
    return seen;
}

// The file's size, time and counter when no change stands under way beside
// it (no journal before nor after the look); false otherwise. The counter is
// read through the open file of the connection `through` (the one that
// makes the look, on its own thread), else through SQLite's file layer
// (ReadFileStart), never through a descriptor of our own.
bool LookAt(const QString& file, Seen* now, sqlite3* through = nullptr) {
    if (JournalBeside(file)) return false;
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) return false;
    const QByteArray start = FileStart(file, through, 28);
    if (start.size() < 28 || JournalBeside(file)) return false;
    const auto* header = reinterpret_cast<const unsigned char*>(start.constData());
    now->size = st.st_size;
    now->mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    now->counter = (quint32(header[24]) << 24) | (quint32(header[25]) << 16) |
                   (quint32(header[26]) << 8) | quint32(header[27]);
    return true;
}

// Compares a look at the file with what was seen before, under the lock.
// A file whose size and time are as seen last is not read: no write moved
// them (the look before each write costs one stat).
void Compare(const QString& file, Seen& was, sqlite3* through = nullptr) {
    if (was.size >= 0) {
        struct stat st {};
        if (::stat(QFile::encodeName(file).constData(), &st) == 0 && st.st_size == was.size &&
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec == was.mtimeNs)
            return;
    }
    Seen now;
    if (!LookAt(file, &now, through)) return;
    if (was.size >= 0 && now.counter == was.counter &&
        (now.size != was.size || now.mtimeNs != was.mtimeNs))
        was.otherHands = true;
    was.size = now.size;
    was.mtimeNs = now.mtimeNs;
    was.counter = now.counter;
}

// Whether the statement's text begins with one of `words` (upper case),
// read in place: it is asked of every statement run outside a transaction.
bool Opens(sqlite3_stmt* stmt, std::initializer_list<const char*> words) {
    const char* sql = sqlite3_sql(stmt);
    if (!sql) return false;
    while (*sql == ' ' || *sql == '\t' || *sql == '\n' || *sql == '\r')
        ++sql;
    for (const char* w : words)
        if (::strncasecmp(sql, w, std::strlen(w)) == 0) return true;
    return false;
}

// A statement that begins a transaction (SQLite counts it as read-only).
bool StartsAChange(sqlite3_stmt* stmt) {
    return Opens(stmt, {"BEGIN", "SAVEPOINT"});
}

std::atomic<StatementStartWatch> gStartWatch{nullptr};

// A traced connection: its file's name, and the change it has under way
// (begun as a transaction or as a write of its own), with its file's data
// version as the change began.
struct Traced {
    const QString* file = nullptr;
    bool begun = false;
    unsigned version = 0;
};

// A connection has one trace: it tells the start watch of each statement
// begun, looks at the file where a change begins (a transaction begun, or a
// write outside one), and after the change has ended, when it changed the
// file, looks at the file as it left it. The statements inside a
// transaction cost nothing more.
int OnStatement(unsigned type, void* context, void* statement, void*) {
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    auto* traced = static_cast<Traced*>(context);
    sqlite3* h = sqlite3_db_handle(stmt);
    if (type == SQLITE_TRACE_STMT) {
        if (const StatementStartWatch watch = gStartWatch.load()) watch(stmt);
        // Inside a transaction: its start was looked at.
        if (!sqlite3_get_autocommit(h)) return 0;
        if (sqlite3_stmt_readonly(stmt) && !StartsAChange(stmt)) return 0;
        // The file as it stands is looked at first, so that a change by
        // other hands since the last look is not taken for this change's
        // own when it ends.
        traced->begun = true;
        traced->version = DataVersion(h);
        std::lock_guard<std::mutex> l(gSeenMutex);
        auto it = seenFiles().find(*traced->file);
        if (it != seenFiles().end()) Compare(*traced->file, it.value(), h);
        return 0;
    }
    if (type != SQLITE_TRACE_PROFILE || !traced->begun || !sqlite3_get_autocommit(h)) return 0;
    // The change has ended (committed, rolled back, or the write alone).
    traced->begun = false;
    if (DataVersion(h) == traced->version) return 0; // the file itself did not change
    std::lock_guard<std::mutex> l(gSeenMutex);
    auto it = seenFiles().find(*traced->file);
    if (it == seenFiles().end()) return 0;
    Seen now;
    if (LookAt(*traced->file, &now, h)) {
        it->size = now.size;
        it->mtimeNs = now.mtimeNs;
        it->counter = now.counter;
    }
    return 0;
}

} // namespace

namespace {

// The file's name, kept for the trace of its connections.
const QString* TracedName(const QString& file) {
    static std::mutex namesMutex;
    static QHash<QString, const QString*> names;
    std::lock_guard<std::mutex> l(namesMutex);
    const QString*& name = names[file];
    if (!name) name = new QString(file);
    return name;
}

// The trace of each connection, by its handle; a handle closed and its
// address used again gets its entry afresh.
Traced* TraceOf(sqlite3* handle, const QString& file) {
    static std::mutex tracesMutex;
    static QHash<sqlite3*, Traced*> traces;
    std::lock_guard<std::mutex> l(tracesMutex);
    Traced*& t = traces[handle];
    if (!t) t = new Traced;
    *t = Traced{TracedName(file)};
    return t;
}

} // namespace

void NoteChangesOf(sqlite3* handle) {
    const char* name = handle ? sqlite3_db_filename(handle, "main") : nullptr;
    if (!name || !*name) return;
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, &OnStatement,
                     TraceOf(handle, QFile::decodeName(name)));
}

void SetStatementStartWatch(StatementStartWatch watch) {
    gStartWatch.store(watch);
}

void WatchForOtherHands(sqlite3* handle) {
    const char* name = handle ? sqlite3_db_filename(handle, "main") : nullptr;
    if (!name || !*name) return;
    const QString file = QFile::decodeName(name);
    {
        std::lock_guard<std::mutex> l(gSeenMutex);
        Seen& seen = seenFiles()[file];
        seen = Seen{};
        Compare(file, seen);
    }
    NoteChangesOf(handle);
}

void LookForOtherHands() {
    std::lock_guard<std::mutex> l(gSeenMutex);
    for (auto it = seenFiles().begin(); it != seenFiles().end(); ++it)
        Compare(it.key(), it.value());
}

QString CleanCloseMarkName(const QString& file) {
    return file + QStringLiteral(".closed");
}

QByteArray ReadFileStart(const QString& path, int bytes) {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs || bytes <= 0) return {};
    // The name as SQLite hands it to its layer: followed by the empty list
    // of URI parameters that the layer may read past its end.
    QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    name.append(QByteArray(4, '\0'));
    std::vector<char> space(size_t(vfs->szOsFile));
    auto* f = reinterpret_cast<sqlite3_file*>(space.data());
    f->pMethods = nullptr;
    int flags = 0;
    if (vfs->xOpen(vfs, name.constData(), f, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags) !=
        SQLITE_OK) {
        if (f->pMethods) f->pMethods->xClose(f);
        return {};
    }
    QByteArray out(bytes, '\0');
    const int read = f->pMethods->xRead(f, out.data(), bytes, 0);
    f->pMethods->xClose(f);
    return read == SQLITE_OK ? out : QByteArray();
}

bool HasSqliteHeader(const QString& path) {
    return ReadFileStart(path, 16) == QByteArray("SQLite format 3\0", 16);
}

quint64 FileErrorsSeen() {
    // Without the log no error is known of: no mark can be trusted.
    return gLogSet ? gFileErrors.load() : ~quint64(0);
}

void NoteFileError() {
    gFileErrors.fetch_add(1);
}

void MarkClosedCleanly(const QString& file, quint64 errorsAtOpen) {
    const QString mark = CleanCloseMarkName(file);
    bool otherHands = false;
    {
        std::lock_guard<std::mutex> l(gSeenMutex);
        auto it = seenFiles().find(file);
        if (it != seenFiles().end()) {
            Compare(file, it.value());
            otherHands = it->otherHands;
            seenFiles().erase(it);
        }
    }
    if (!gLogSet || FileErrorsSeen() != errorsAtOpen || otherHands) {
        QFile::remove(mark);
        return;
    }
    // The journal is looked for after the state is read: a change that was
    // under way as it was read still has its journal, and one begun later
    // moves the state on.
    const QByteArray state = StateOf(file);
    if (state.isEmpty() || JournalBeside(file)) {
        QFile::remove(mark);
        return;
    }
    QFile f(mark);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(state) != state.size() ||
        !f.flush())
        QFile::remove(mark);
}

void EndWatchForOtherHands(const QString& file) {
    std::lock_guard<std::mutex> l(gSeenMutex);
    auto it = seenFiles().find(file);
    if (it == seenFiles().end()) return;
    seenFiles().erase(it);
}

bool ClosedCleanlyAsIs(const QString& file) {
    QFile f(CleanCloseMarkName(file));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray marked = f.read(512);
    if (JournalBeside(file)) return false;
    const QByteArray state = StateOf(file);
    return !state.isEmpty() && state == marked && !JournalBeside(file);
}

} // namespace tovel
