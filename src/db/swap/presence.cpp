#include "db/swap/swap.h"

#include "common/lang.h"
#include "db/cleanclose.h"
#include "db/folderaccess.h"
#include "db/sqlitehandle.h"
#include "db/stationwait.h"
#include "platform/ltr.h"
#include "platform/waitline.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>
#include <QUuid>
#include <QVariant>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace tovel {
namespace {

std::atomic<int> gTickMs{3000};
std::atomic<int> gWatchMs{3500};

// A turn's row stands still this many turns before the beat removes it.
constexpr int kStaleTurns = 10;

// Two wakes of a beat (it wakes four times a turn), and a margin: the time a
// station is given to move its marks to a lock file made anew.
int GraceMs() {
    return 2 * std::max(10, gTickMs.load() / 4) + 200;
}

qint64 NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct Station {
    std::mutex m;
    PresentStation me{QString(), QString(), QUuid::createUuid().toString(QUuid::WithoutBraces)};
    // The rows of other stations as this station's turns saw them: their
    // counter (or, for a row of no id, its whole text) and since when
    // (this station's own steady clock) it has stood so.
    struct Seen {
        QString mark;
        qint64 since = 0;
    };
    QHash<QString, Seen> seen;
    std::atomic<qint64> lastTick{0};
    // Since when this station's turns fail (the file held by another
    // program, say; NowMs, 0: the last one was written), and when a long
    // run of failed turns, long enough for the beats that came after it to
    // remove the rows of stations that stood still meanwhile, last ended.
    std::atomic<qint64> failingSince{0}, longHoldEnded{0};
    void turnFailed() {
        qint64 none = 0;
        failingSince.compare_exchange_strong(none, NowMs());
    }
    void turnWritten() {
        const qint64 since = failingSince.exchange(0);
        if (since > 0 && NowMs() - since >= LongHoldMs()) longHoldEnded = NowMs();
    }
    static qint64 LongHoldMs() { return qint64(kStaleTurns) * gTickMs.load() / 2; }
    // True while the rows of others may be missing for a hold of the file:
    // this station's turns fail for long, or did so lately.
    bool heldLately() const {
        const qint64 now = NowMs(), since = failingSince.load(), ended = longHoldEnded.load();
        return (since > 0 && now - since >= LongHoldMs()) ||
               (ended > 0 && now - ended < qint64(kStaleTurns + 2) * gTickMs.load());
    }
};

Station& station() {
    static Station s;
    return s;
}

// The rows each connection changed by the turns written on it: what the
// data stamp leaves out of the connection's own changes.
std::mutex gTurnChangesMutex;
std::unordered_map<const sqlite3*, qint64>& turnChanges() {
    static std::unordered_map<const sqlite3*, qint64> changes;
    return changes;
}

void NoteTurnChanges(sqlite3* h, qint64 changes) {
    std::lock_guard<std::mutex> l(gTurnChangesMutex);
    turnChanges()[h] += changes;
}

// A name as it is written, in its own direction, inside either language's
// sentence.
QString Isolated(const QString& name) {
    return QChar(0x2068) + name + QChar(0x2069);
}

QString Say(int language, const char* hebrew, const char* english) {
    return QString::fromUtf8(language == 1 ? english : hebrew);
}

// A row's key (its station id, else its row number) and the mark that moves
// while its station runs (the counter, else its names and time).
struct Row {
    qint64 rowid = 0;
    QString key, mark;
    PresentStation station;
    bool unlocked = false; // its station's locks failed: the row stands for it
    QString filemark;      // the file's count as its last turn left it (FileMark)
};

// What a station whose byte locks the share refuses adds to its id in its
// row (one letter: the field holds 40, the id 36): the others cannot see it
// by its locks, and watch its counter.
const QString kUnlockedMark = QStringLiteral("!");

// The rows of the presence table; *marked says whether the file's table has
// the field of the turns' file marks (a file the build has not brought up to
// date lacks it).
QList<Row> ReadRows(QSqlDatabase db, bool* ok, QString* why = nullptr, bool* marked = nullptr) {
    QList<Row> rows;
    QSqlQuery q(db);
    bool withMark =
        q.exec(QStringLiteral("SELECT rowid, station, tick, comp, use, tim, filemark FROM "
                              "TBcompuser"));
    *ok = withMark ||
          q.exec(QStringLiteral("SELECT rowid, station, tick, comp, use, tim FROM TBcompuser"));
    if (marked) *marked = withMark;
    if (!*ok && why) *why = q.lastError().text();
    while (*ok && q.next()) {
        Row r;
        r.rowid = q.value(0).toLongLong();
        const QString id = q.value(1).toString();
        r.unlocked = id.endsWith(kUnlockedMark);
        r.station = PresentStation{q.value(3).toString(), q.value(4).toString(),
                                   r.unlocked ? id.chopped(kUnlockedMark.size()) : id};
        if (withMark) r.filemark = q.value(6).toString();
        if (!r.station.id.isEmpty()) {
            r.key = QStringLiteral("s:") + id;
            r.mark = q.value(2).toString();
        } else {
            r.key = QStringLiteral("r:%1").arg(r.rowid);
            r.mark = r.station.computer + u'\n' + r.station.user + u'\n' + q.value(5).toString();
        }
        rows << r;
    }
    return rows;
}

// The count of committed changes in the header of the file open on `h`
// (bytes 24-27), read through the connection's own open file: every commit
// of a file in rollback-journal mode adds one to it, whoever makes it. False
// in WAL mode, which keeps no such count, or when it cannot be read.
bool FileChangeCount(sqlite3* h, quint32* count) {
    sqlite3_file* f = nullptr;
    if (!h || sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f ||
        !f->pMethods)
        return false;
    unsigned char b[28];
    if (f->pMethods->xRead(f, b, int(sizeof b), 0) != SQLITE_OK) return false;
    if (b[18] != 1 || b[19] != 1) return false;
    *count = (quint32(b[24]) << 24) | (quint32(b[25]) << 16) | (quint32(b[26]) << 8) | b[27];
    return true;
}

// The identity of the file open on `h` (device and inode): a file's counts
// are compared only with marks written on it, never with those a copy of it
// brought along (a compaction's copy begins its count anew).
QString FileIdentityOf(sqlite3* h) {
    const char* name = h ? sqlite3_db_filename(h, "main") : nullptr;
    struct stat st {};
    if (!name || !*name || ::stat(name, &st) != 0) return QString();
    return QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}

// A turn's file mark: "<identity> <count after the turn> <count at the last
// change that was no turn>".
struct FileMark {
    QString identity;
    quint32 after = 0, base = 0;
};

bool ReadFileMark(const QString& text, FileMark* mark) {
    const QStringList parts = text.split(u' ');
    if (parts.size() != 3) return false;
    bool a = false, b = false;
    mark->identity = parts[0];
    mark->after = parts[1].toUInt(&a);
    mark->base = parts[2].toUInt(&b);
    return a && b && !mark->identity.isEmpty();
}

// The count of the file's last change that was no station's turn, given the
// count `now` stands at and the turns' marks: a count that a turn's commit
// made (its mark says so) stands for the count that turn found before it.
quint32 CountBesideTurns(quint32 now, const QString& identity, const QStringList& marks) {
    for (const QString& text : marks) {
        FileMark m;
        if (ReadFileMark(text, &m) && m.identity == identity && m.after == now) return m.base;
    }
    return now;
}

// The stations' lock file: byte 0 is held shared by every present station
// and taken exclusively by a swap; each station also holds a byte of its
// own, found from its id, far past byte 0.
constexpr off_t kOwnBytes = off_t(1) << 40;

off_t OwnByte(const QString& id) {
    const QByteArray h = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha1);
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | quint8(h[i]);
    return 1 + off_t(v % quint64(kOwnBytes));
}

std::mutex gFaultMutex;
PresenceLockFault& faultRef() {
    static PresenceLockFault fault;
    return fault;
}

// The error a test has the presence's locks fail with (0: none).
int LockFault() {
    std::lock_guard<std::mutex> l(gFaultMutex);
    return faultRef() ? faultRef()() : 0;
}

// A lock of the stations' lock file; false when another holds a
// conflicting one (errno EAGAIN or EACCES) or the system refused it.
bool SetRange(int fd, short type, off_t start, off_t length) {
    if (const int err = LockFault()) {
        errno = err;
        return false;
    }
    return SetRangeLock(fd, type, start, length);
}

// A lock that a writer would conflict with held on the range by another
// than this open file: 1 held, 0 free, -1 the system could not tell.
int RangeHeld(int fd, off_t start, off_t length) {
    if (const int err = LockFault()) {
        errno = err;
        return -1;
    }
    return RangeLockHeld(fd, F_WRLCK, start, length);
}

bool LockRefused(int err) {
    return err == EAGAIN || err == EACCES;
}

// The stations' lock file opened for writing where it may be, else for
// reading; created when missing (*created). -1 when neither is possible,
// *err the reason.
int OpenStationsFile(const QString& path, bool* writable, int* err = nullptr,
                     bool* created = nullptr) {
    const QByteArray name = QFile::encodeName(path);
    if (created) *created = false;
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 && created) *created = true;
    if (fd < 0) fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    *writable = fd >= 0;
    if (fd < 0) {
        const int first = errno;
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && err) *err = errno == ENOENT ? first : errno;
    }
    return fd;
}

// True when the name `path` leads to the file open on `fd`.
bool StillNamed(int fd, const QString& path) {
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// This station's presence, by stations' lock file: the descriptor that
// holds it, the number of holders, whether it holds the first byte too (a
// station that moved its marks to a new lock file while a swap claimed it
// holds its own byte only, until the claim goes), and the claims of this
// station turned from it (its marks stay where they are meanwhile).
struct Held {
    int fd = -1;
    int holders = 0;
    bool first = true;
    int claims = 0;
    // The locks failed (the share refused them, or the name leads to a lock
    // file this station cannot open or lock): the row stands for it.
    bool unlocked = false;
    qint64 remadeAt = 0; // when this station made the lock file anew (NowMs)
};
std::mutex& presenceMutex() {
    static std::mutex m;
    return m;
}
QHash<QString, Held>& presences() {
    static QHash<QString, Held> held;
    return held;
}

QString Waiting(int language) {
    return Say(language, "ממתין: תחנה אחרת מחליפה כעת את קובץ הנתונים...",
               "Waiting: another station is replacing the data file right now...");
}

// The beat's thread and what the main thread asks of it.
struct Beat {
    std::mutex m;
    std::condition_variable cv;
    bool enabled = false, stop = false;
    QString computer, user;
    QString path; // the file to beat on; empty: none
    quint64 asked = 0, done = 0;
    std::thread thread;
    // A run that ends without letting go of the beat ends its thread too.
    ~Beat() {
        if (!thread.joinable()) return;
        {
            std::lock_guard<std::mutex> l(m);
            stop = true;
        }
        cv.notify_all();
        thread.join();
    }
};

Beat& beat() {
    static Beat b;
    return b;
}

void RunBeat() {
    Beat& b = beat();
    static QAtomicInt counter;
    const QString name =
        QStringLiteral("tovel_presence_beat_%1").arg(counter.fetchAndAddRelaxed(1));
    QString open;       // the file the beat's connection is on
    bool moved = false; // its name leads to another file now: no more turns
    auto closeDb = [&] {
        if (open.isEmpty()) return;
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
        open.clear();
    };
    for (;;) {
        QString computer, user;
        {
            std::unique_lock<std::mutex> l(b.m);
            b.cv.wait_for(l, std::chrono::milliseconds(std::max(10, gTickMs.load() / 4)),
                          [&] { return b.stop || b.asked != b.done; });
            if (b.stop) break;
            if (b.asked != b.done) {
                closeDb();
                moved = false;
                if (!b.path.isEmpty()) {
                    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                    db.setDatabaseName(b.path);
                    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
                    if (db.open()) {
                        open = b.path;
                        NoteChangesOf(SqliteHandle(db));
                    } else
                        QSqlDatabase::removeDatabase(name);
                }
                b.done = b.asked;
                b.cv.notify_all();
            }
            computer = b.computer;
            user = b.user;
        }
        // A lock file removed or replaced meanwhile gets this station's
        // marks; the files open here are looked at for other hands.
        KeepPresenceMarks();
        LookForOtherHands();
        if (open.isEmpty() || moved) continue;
        if (NowMs() - station().lastTick.load() < gTickMs.load()) continue;
        QSqlDatabase db = QSqlDatabase::database(name, false);
        int hasMoved = 0;
        if (sqlite3* h = SqliteHandle(db))
            sqlite3_file_control(h, "main", SQLITE_FCNTL_HAS_MOVED, &hasMoved);
        if (hasMoved) {
            moved = true;
            continue;
        }
        // A turn that finds the file held waits for none: the next one tries.
        PresenceTick(db, computer, user);
    }
    closeDb();
}

} // namespace

void setThisStation(const QString& computer, const QString& user) {
    std::lock_guard<std::mutex> l(station().m);
    station().me.computer = computer;
    station().me.user = user;
}

PresentStation ThisStation() {
    std::lock_guard<std::mutex> l(station().m);
    return station().me;
}

int PresenceTickMs() {
    return gTickMs.load();
}

void setPresenceTickMs(int ms) {
    gTickMs = ms;
}

int PresenceWatchMs() {
    return gWatchMs.load();
}

void setPresenceWatchMs(int ms) {
    gWatchMs = ms;
}

bool PresenceTick(QSqlDatabase db, const QString& computer, const QString& user, QString* error) {
    // A station present without locks says so in its row.
    bool unlocked = false;
    {
        std::lock_guard<std::mutex> l(presenceMutex());
        const auto it = presences().constFind(StationsLockPath(db.databaseName()));
        unlocked = it != presences().constEnd() && it->unlocked;
    }
    Station& s = station();
    std::lock_guard<std::mutex> l(s.m);
    const QString rowId = unlocked ? s.me.id + kUnlockedMark : s.me.id;
    s.me.computer = computer;
    s.me.user = user;
    auto failed = [&](const QString& why) {
        if (error) *error = why;
        // The file held by another: no station's turn can be written now.
        if (IsStationBusy(why)) s.turnFailed();
        return false;
    };
    sqlite3* h = SqliteHandle(db);
    const qint64 changesBefore = h ? sqlite3_total_changes64(h) : 0;
    if (!db.transaction()) return failed(db.lastError().text());
    bool ok = false, marked = false;
    QString why;
    const QList<Row> rows = ReadRows(db, &ok, &why, &marked);
    if (!ok) {
        db.rollback();
        return failed(why);
    }
    // The file's count as this turn finds it, read under the read lock the
    // rows were read under: no other commit comes between it and this
    // turn's, which makes it one more.
    QVariant fileMark{QMetaType(QMetaType::QString)};
    quint32 count = 0;
    const QString identity = FileIdentityOf(h);
    if (marked && !identity.isEmpty() && FileChangeCount(h, &count)) {
        QStringList marks;
        for (const Row& r : rows)
            marks << r.filemark;
        fileMark = QStringLiteral("%1 %2 %3")
                       .arg(identity)
                       .arg(quint32(count + 1))
                       .arg(CountBesideTurns(count, identity, marks));
    }
    QSqlQuery q(db);
    const qint64 now = NowMs();
    const qint64 stale = qint64(kStaleTurns) * gTickMs.load();
    QHash<QString, Station::Seen> seen;
    QList<qint64> gone;
    for (const Row& r : rows) {
        if (r.station.id == s.me.id) {
            // This station's row of the other form (with locks, or without)
            // goes: its one row says how it is present now.
            if (r.unlocked != unlocked) gone << r.rowid;
            continue;
        }
        if (r.station.id.isEmpty() && r.station.computer.isEmpty() && r.station.user.isEmpty()) {
            gone << r.rowid;
            continue;
        }
        Station::Seen was = s.seen.value(r.key, Station::Seen{r.mark, now});
        if (was.mark != r.mark) was = Station::Seen{r.mark, now};
        if (now - was.since >= stale)
            gone << r.rowid;
        else
            seen.insert(r.key, was);
    }
    s.seen = seen;
    auto fail = [&](const QSqlQuery& failedQuery) {
        const QString text = failedQuery.lastError().text();
        db.rollback();
        return failed(text);
    };
    for (qint64 rowid : gone) {
        q.prepare(QStringLiteral("DELETE FROM TBcompuser WHERE rowid = ?"));
        q.addBindValue(rowid);
        if (!q.exec()) return fail(q);
    }
    const QString time = QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')");
    const QString markField = marked ? QStringLiteral(", filemark = ?") : QString();
    q.prepare(QStringLiteral("UPDATE TBcompuser SET comp = ?, use = ?, tim = %1, "
                             "tick = COALESCE(tick, 0) + 1%2 WHERE station = ?")
                  .arg(time, markField));
    q.addBindValue(computer);
    q.addBindValue(user);
    if (marked) q.addBindValue(fileMark);
    q.addBindValue(rowId);
    if (!q.exec()) return fail(q);
    if (q.numRowsAffected() == 0) {
        q.prepare(QStringLiteral("INSERT INTO TBcompuser (comp, use, tim, station, tick%1) "
                                 "VALUES (?, ?, %2, ?, 1%3)")
                      .arg(marked ? QStringLiteral(", filemark") : QString(), time,
                           marked ? QStringLiteral(", ?") : QString()));
        q.addBindValue(computer);
        q.addBindValue(user);
        q.addBindValue(rowId);
        if (marked) q.addBindValue(fileMark);
        if (!q.exec()) return fail(q);
    }
    if (!db.commit()) {
        const QString text = db.lastError().text();
        db.rollback();
        return failed(text);
    }
    s.lastTick = NowMs();
    s.turnWritten();
    if (h) NoteTurnChanges(h, sqlite3_total_changes64(h) - changesBefore);
    return true;
}

namespace {

// The file's data version as SQLite tells it to `h` (it moves with each
// commit of another connection) and the count of its last change that was
// no station's turn (-1: none can be told: a file in WAL mode, or a
// presence table without the turns' marks), both read under one read lock.
void ReadVersions(sqlite3* h, qint64* dataVersion, qint64* besideTurns) {
    *dataVersion = -1;
    *besideTurns = -1;
    sqlite3_stmt* st = nullptr;
    // The first row comes before the table is read, and the read lock is
    // taken before it: the count and the version are read under it.
    if (sqlite3_prepare_v2(h, "SELECT NULL UNION ALL SELECT filemark FROM main.TBcompuser", -1, &st,
                           nullptr) != SQLITE_OK ||
        sqlite3_step(st) != SQLITE_ROW) {
        sqlite3_finalize(st);
        *dataVersion = PragmaValue(h, "PRAGMA main.data_version");
        return;
    }
    *dataVersion = PragmaValue(h, "PRAGMA main.data_version");
    quint32 count = 0;
    const QString identity = FileIdentityOf(h);
    const bool counted = !identity.isEmpty() && FileChangeCount(h, &count);
    QStringList marks;
    while (sqlite3_step(st) == SQLITE_ROW)
        if (const unsigned char* text = sqlite3_column_text(st, 0))
            marks << QString::fromUtf8(reinterpret_cast<const char*>(text));
    sqlite3_finalize(st);
    if (counted) *besideTurns = CountBesideTurns(count, identity, marks);
}

// What each connection saw of its file's versions when last asked.
struct Versions {
    qint64 dataVersion = -1, changes = -1, besideTurns = -1;
    qint64 version = 0;
};
std::mutex gVersionsMutex;
std::unordered_map<const sqlite3*, Versions>& versions() {
    static std::unordered_map<const sqlite3*, Versions> seen;
    return seen;
}

} // namespace

qint64 DataVersionBesideTurns(sqlite3* h) {
    if (!h) return -1;
    const qint64 dataVersion = PragmaValue(h, "PRAGMA main.data_version");
    if (dataVersion < 0) return -1;
    const qint64 changes = sqlite3_total_changes64(h);
    {
        std::lock_guard<std::mutex> l(gVersionsMutex);
        const auto it = versions().find(h);
        if (it != versions().end() && it->second.dataVersion == dataVersion &&
            it->second.changes == changes)
            return it->second.version;
    }
    qint64 now = -1, beside = -1;
    ReadVersions(h, &now, &beside);
    if (now < 0) return -1;
    std::lock_guard<std::mutex> l(gVersionsMutex);
    auto [it, made] = versions().try_emplace(h);
    Versions& v = it->second;
    if (made) {
        v.version = 1;
    } else if (now != v.dataVersion &&
               (beside < 0 || v.besideTurns < 0 || beside != v.besideTurns)) {
        // Another connection committed, and not only the stations' turns
        // (or none can tell); a change of this connection's own alone moves
        // no version.
        ++v.version;
    }
    v.dataVersion = now;
    v.changes = changes;
    v.besideTurns = beside;
    return v.version;
}

qint64 ChangesBesideTurns(sqlite3* h) {
    if (!h) return 0;
    const qint64 all = sqlite3_total_changes64(h);
    std::lock_guard<std::mutex> l(gTurnChangesMutex);
    const auto it = turnChanges().find(h);
    return it == turnChanges().end() ? all : all - it->second;
}

void ForgetDataVersions(sqlite3* h) {
    {
        std::lock_guard<std::mutex> l(gVersionsMutex);
        versions().erase(h);
    }
    std::lock_guard<std::mutex> l(gTurnChangesMutex);
    turnChanges().erase(h);
}

void RemoveThisStation(QSqlDatabase db) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM TBcompuser WHERE station IN (?, ?)"));
    q.addBindValue(ThisStation().id);
    q.addBindValue(ThisStation().id + kUnlockedMark);
    q.exec();
}

void EnablePresenceBeat(const QString& computer, const QString& user) {
    Beat& b = beat();
    std::lock_guard<std::mutex> l(b.m);
    b.computer = computer;
    b.user = user;
    if (b.enabled) return;
    b.enabled = true;
    b.stop = false;
    b.thread = std::thread(RunBeat);
}

void DisablePresenceBeat() {
    Beat& b = beat();
    {
        std::lock_guard<std::mutex> l(b.m);
        if (!b.enabled) return;
        b.enabled = false;
        b.stop = true;
        b.path.clear();
    }
    b.cv.notify_all();
    b.thread.join();
}

void PresenceFollowsDataFile(const QString& dataFile) {
    Beat& b = beat();
    std::unique_lock<std::mutex> l(b.m);
    if (!b.enabled || b.path == dataFile) return;
    b.path = dataFile;
    const quint64 asked = ++b.asked;
    b.cv.notify_all();
    // Back only once the beat holds the file named, or none: a swap never
    // finds this station's own beat on the file it replaces.
    b.cv.wait(l, [&] { return b.done >= asked || b.stop; });
}

QString StationsLockPath(const QString& dataFile) {
    return QDir::cleanPath(QFileInfo(dataFile).absoluteFilePath()) + QStringLiteral(".stations");
}

long long StationLockByte(const QString& stationId) {
    return OwnByte(stationId);
}

bool HoldPresence(const QString& dataFile, int waitMs, QString* error) {
    const QString path = StationsLockPath(dataFile);
    std::unique_lock<std::mutex> l(presenceMutex());
    if (auto it = presences().find(path); it != presences().end()) {
        ++it->holders;
        return true;
    }
    // A file of no name, or in memory, has no folder to be seen in.
    const bool named = !dataFile.isEmpty() && !dataFile.startsWith(u':');
    bool writable = false;
    int err = 0;
    const int fd = named ? OpenStationsFile(path, &writable, &err) : -1;
    const int language = GetLang(-1) == 1 ? 1 : 0;
    if (fd < 0) {
        // A lock file that stands and cannot be opened (another user's, or
        // of no leave to read): the station would run unseen.
        if (named && QFileInfo::exists(path)) {
            if (error) *error = StationsFileProblemText(dataFile, err, language);
            return false;
        }
        // None, and none can be made: the folder cannot be written, so no
        // swap can be made in it from here either.
        presences().insert(path, Held{-1, 1});
        return true;
    }
    const off_t own = OwnByte(ThisStation().id);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // The own byte first: a swap that finds the first byte held looks
        // for it.
        if (SetRange(fd, F_RDLCK, own, 1) && SetRange(fd, F_RDLCK, 0, 1)) break;
        if (!LockRefused(errno)) {
            // A share whose locks fail: no presence to hold by them; the
            // beat's rows stand for this station, marked so that a claim
            // watches them (PresenceClaim::take).
            ::close(fd);
            Held unlocked{-1, 1};
            unlocked.unlocked = true;
            presences().insert(path, unlocked);
            return true;
        }
        if (waited.elapsed() >= waitMs) {
            ::close(fd);
            EndWaitSigns();
            if (error)
                *error = Say(language,
                             "קובץ הנתונים מוחלף כעת בתחנה אחרת, ולכן לא נפתח. נסה שוב בעוד "
                             "רגע:\n%1",
                             "The data file is being replaced at another station right now, so "
                             "it was not opened. Try again in a moment:\n%1")
                             .arg(PathText(dataFile));
            return false;
        }
        l.unlock();
        WaitStep(waited.elapsed(), Waiting(language));
        l.lock();
    }
    presences().insert(path, Held{fd, 1});
    return true;
}

void KeepPresenceMarks() {
    std::lock_guard<std::mutex> l(presenceMutex());
    const off_t own = OwnByte(ThisStation().id);
    // Whether this station holds its marks on the lock file or the locks
    // failed it changes its row at once: the beat's turn comes at this wake.
    auto locksFailed = [](Held& h, bool failed, const QString& path) {
        if (h.unlocked == failed) return;
        h.unlocked = failed;
        station().lastTick = 0;
        if (failed)
            qWarning("The stations' lock file %s cannot be opened or locked here; this station's "
                     "row says it is present without locks",
                     qPrintable(path));
    };
    for (auto it = presences().begin(); it != presences().end(); ++it) {
        Held& h = it.value();
        if (h.fd < 0 || h.claims > 0) continue;
        if (StillNamed(h.fd, it.key())) {
            if (!h.first) h.first = SetRange(h.fd, F_RDLCK, 0, 1);
            locksFailed(h, false, it.key());
            continue;
        }
        // Removed or replaced (a user tidying the folder, a sync tool): the
        // marks move to the file the name leads to now, the own byte first,
        // so that a swap that holds the first byte meanwhile still finds it.
        // One this station cannot open or lock (another user's, made with
        // no leave for this one) leaves it unseen by locks: its row says so,
        // and the claims watch its counter, until the marks can move.
        bool writable = false, created = false;
        const int fd = OpenStationsFile(it.key(), &writable, nullptr, &created);
        if (fd < 0) {
            locksFailed(h, true, it.key());
            continue;
        }
        if (!SetRange(fd, F_RDLCK, own, 1)) {
            ::close(fd);
            locksFailed(h, true, it.key());
            continue;
        }
        const bool first = SetRange(fd, F_RDLCK, 0, 1);
        ::close(h.fd);
        h.fd = fd;
        h.first = first;
        locksFailed(h, false, it.key());
        // Made anew here: the other stations move their marks to it at
        // their beat's next wake, which a claim gives them.
        if (created) h.remadeAt = NowMs();
        qInfo("The stations' lock file %s was replaced; this station's presence moved to the new "
              "one",
              qPrintable(it.key()));
    }
}

QString StationsFileProblemText(const QString& dataFile, int err, int language) {
    return Say(language,
               "לא ניתן לפתוח את קובץ הנעילה של התחנות:\n%1\nכי %2.\nבלעדיו אין אפשרות "
               "לדעת אם קובץ הנתונים פתוח בתחנות אחרות.",
               "The stations' lock file cannot be opened:\n%1\nbecause %2.\nWithout it there "
               "is no telling whether the data file is open at other stations.")
        .arg(PathText(StationsLockPath(dataFile)),
             LockFileErrorText(StationsLockPath(dataFile), err, language == 1));
}

int StationsFileProblem(const QString& dataFile) {
    const QString path = StationsLockPath(dataFile);
    {
        std::lock_guard<std::mutex> l(presenceMutex());
        if (presences().contains(path)) return 0;
    }
    if (!QFileInfo::exists(path)) return 0;
    bool writable = false;
    int err = 0;
    const int fd = OpenStationsFile(path, &writable, &err);
    if (fd < 0) return err ? err : EACCES;
    ::close(fd);
    return 0;
}

void setPresenceLockFault(PresenceLockFault fault) {
    std::lock_guard<std::mutex> l(gFaultMutex);
    faultRef() = std::move(fault);
}

void LetGoOfPresence(const QString& dataFile) {
    std::lock_guard<std::mutex> l(presenceMutex());
    auto it = presences().find(StationsLockPath(dataFile));
    if (it == presences().end() || --it->holders > 0) return;
    // A claim turned from this presence keeps it until the claim goes: the
    // station that swaps lets go of its file under its claim.
    if (it->claims > 0) return;
    if (it->fd >= 0) ::close(it->fd);
    presences().erase(it);
}

bool HoldsPresence(const QString& dataFile) {
    std::lock_guard<std::mutex> l(presenceMutex());
    const auto it = presences().constFind(StationsLockPath(dataFile));
    return it != presences().constEnd() && it->fd >= 0;
}

KeepPresent::KeepPresent(const QString& dataFile) : file_(dataFile) {
    held_ = HoldPresence(file_, 0);
}

KeepPresent::~KeepPresent() {
    if (held_) LetGoOfPresence(file_);
}

PresenceClaim::PresenceClaim(const QString& dataFile) : path_(StationsLockPath(dataFile)) {}

PresenceClaim::~PresenceClaim() {
    release();
}

void PresenceClaim::release() {
    if (fd_ < 0) return;
    if (own_) {
        // Back to this station's own presence; one the station let go of
        // meanwhile goes with the claim.
        std::lock_guard<std::mutex> l(presenceMutex());
        const auto it = presences().find(path_);
        if (it != presences().end() && it->fd == fd_) {
            if (--it->claims == 0 && it->holders == 0) {
                ::close(fd_);
                presences().erase(it);
            } else if (held_) {
                SetRange(fd_, F_RDLCK, 0, 1);
            }
        }
    } else {
        ::close(fd_);
    }
    fd_ = -1;
    own_ = held_ = false;
}

namespace {

// The data file the stations' lock file `path` stands beside.
QString DataFileOf(const QString& path) {
    return path.chopped(int(std::strlen(".stations")));
}

// The other stations' rows of the data file (none when it cannot be read:
// *readable false).
QList<Row> OtherRows(const QString& dataFile, bool* readable) {
    static QAtomicInt counter;
    const QString name =
        QStringLiteral("tovel_presence_names_%1").arg(counter.fetchAndAddRelaxed(1));
    QList<Row> rows;
    *readable = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dataFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
        if (QFileInfo::exists(dataFile) && db.open()) rows = ReadRows(db, readable);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    const QString me = ThisStation().id;
    rows.removeIf([&me](const Row& r) { return r.station.id.isEmpty() || r.station.id == me; });
    return rows;
}

// The stations whose own byte of the lock file open on `fd` is held.
QList<PresentStation> HoldingOwnBytes(int fd, const QList<Row>& rows) {
    QList<PresentStation> found;
    const off_t mine = OwnByte(ThisStation().id);
    for (const Row& r : rows) {
        const off_t byte = OwnByte(r.station.id);
        if (byte != mine && !found.contains(r.station) && RangeHeld(fd, byte, 1) == 1)
            found << r.station;
    }
    return found;
}

// The rows as a claim watches them, through one read-only connection of
// its own for the whole watch.
class RowWatch {
public:
    explicit RowWatch(const QString& dataFile) {
        static QAtomicInt counter;
        name_ = QStringLiteral("tovel_presence_watch_%1").arg(counter.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(dataFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=0"));
        open_ = QFileInfo::exists(dataFile) && db.open();
    }
    ~RowWatch() {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    RowWatch(const RowWatch&) = delete;
    RowWatch& operator=(const RowWatch&) = delete;
    // The other stations' rows; false when they cannot be read, *held then
    // saying whether that is because another holds the file.
    bool read(QList<Row>* rows, bool* held) {
        *held = false;
        if (!open_) return false;
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        bool ok = false;
        *rows = ReadRows(db, &ok);
        if (!ok) {
            // The busy codes: the file held for writing, or locked.
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT count(*) FROM TBcompuser"));
            const QString code = q.lastError().nativeErrorCode();
            *held = code == QLatin1String("5") || code == QLatin1String("6");
            return false;
        }
        const QString me = ThisStation().id;
        rows->removeIf(
            [&me](const Row& r) { return r.station.id.isEmpty() || r.station.id == me; });
        return true;
    }
    // True while a writer holds the file (SQLite's reserved lock or more,
    // of any connection): no station's turn can be written meanwhile.
    bool writerHolds() {
        sqlite3_file* f = nullptr;
        sqlite3* h = SqliteHandle(QSqlDatabase::database(name_, false));
        if (!h || sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK ||
            !f || !f->pMethods)
            return false;
        int held = 0;
        return f->pMethods->xCheckReservedLock(f, &held) == SQLITE_OK && held != 0;
    }

private:
    QString name_;
    bool open_ = false;
};

// How a watch of the rows ended.
enum class Watched {
    Seen,       // stations whose counter moved (or whose row came) were found
    NoneMoved,  // the rows stood still for the whole watch, the file free
    Unreadable, // the rows cannot be read (no data file, or not one of ours)
    Held,       // the file stayed held by another, the rows unable to tick
};

// Where the locks cannot tell, the rows do: the stations whose counter
// moved while they were watched, or whose row came meanwhile, long enough
// for two turns of a beat with the file free to be written. Time while
// another holds the file counts for nothing (no turn can be written then):
// the watch begins again once it is free, and ends Held when it stays held
// past the station wait. With no other station's row the answer comes at
// once, unless this station's own turns failed lately (the file held: the
// beats that came after it may have removed the rows that stood still).
QList<PresentStation> TickingStations(const QString& dataFile, int watchMs, const QString& text,
                                      Watched* how) {
    QList<PresentStation> found;
    RowWatch watch(dataFile);
    const int tick = gTickMs.load();
    const int span = std::max(watchMs, 2 * tick + 500);
    const bool heldLately = station().heldLately();
    QHash<QString, QString> first;
    bool known = false; // the rows were read once
    bool told = false;  // the wait for the file's holder told to the swap's steps
    QElapsedTimer waited, free, busy;
    waited.start();
    free.start();
    busy.start();
    const QString holding = Say(
        GetLang(-1) == 1 ? 1 : 0, "ממתין לקובץ הנתונים: תחנה אחרת או תוכנית אחרת באמצע שינוי בו...",
        "Waiting for the data file: another station or program is in the middle of a "
        "change to it...");
    *how = Watched::NoneMoved;
    for (;;) {
        QList<Row> rows;
        bool held = false;
        const bool ok = watch.read(&rows, &held);
        if (!ok && !held) {
            *how = Watched::Unreadable;
            break;
        }
        if (ok && !known) {
            known = true;
            for (const Row& r : rows)
                first.insert(r.key, r.mark);
            if (first.isEmpty() && !heldLately) break;
        } else if (ok) {
            for (const Row& r : rows)
                if (!first.contains(r.key) || first.value(r.key) != r.mark) found << r.station;
            if (!found.isEmpty()) {
                *how = Watched::Seen;
                break;
            }
        }
        // Time while another holds the file counts for nothing: the span of
        // the watch is of time the file was free, and a hold that lasts the
        // station wait ends it.
        const bool holds = held || watch.writerHolds();
        if (holds)
            free.restart();
        else
            busy.restart();
        if (!holds && known && free.elapsed() >= span) break;
        if (holds && busy.elapsed() >= StationWaitTimeout()) {
            *how = Watched::Held;
            break;
        }
        if (holds && !told && busy.elapsed() > 1100) {
            told = true;
            SwapStep("waiting for the file");
        }
        WaitStep(waited.elapsed(), holds ? holding : text);
        QThread::msleep(50);
    }
    EndWaitSigns();
    return found;
}

// The refusal while the file stayed held and the rows could not tick.
QString HeldText(int language) {
    return Say(language,
               "קובץ הנתונים תפוס כעת בידי תוכנית אחרת, ולכן אין אפשרות לדעת אם הוא פתוח "
               "בתחנות אחרות. דבר לא שונה; נסה שוב כשהקובץ יתפנה.",
               "The data file is held by another program right now, so there is no telling "
               "whether it is open at other stations. Nothing was changed; try again once the "
               "file is free.");
}

} // namespace

bool PresenceClaim::take(int watchMs, QList<PresentStation>* others, QString* why) {
    if (held_) return true;
    heldByWriter_ = false;
    if (watchMs < 0) watchMs = gWatchMs.load();
    const QString dataFile = DataFileOf(path_);
    const int language = GetLang(-1) == 1 ? 1 : 0;
    auto refuse = [&](const QList<PresentStation>& found, const QString& reason) {
        release();
        if (others) *others = found;
        if (why) *why = reason;
        return false;
    };
    bool writable = true;
    // This station's own marks on another file than the name leads to now:
    // the lock file was replaced, and the others may still be moving theirs.
    // A lock file this station's beat made anew lately: the others may not
    // have moved their marks to it yet.
    bool remade = false;
    for (int turn = 0; turn < 2; ++turn) {
        if (turn == 1) KeepPresenceMarks();
        std::lock_guard<std::mutex> l(presenceMutex());
        const auto it = presences().find(path_);
        if (it == presences().end() || it->fd < 0 || !StillNamed(it->fd, path_)) continue;
        fd_ = it->fd;
        own_ = true;
        ++it->claims;
        writable = (::fcntl(fd_, F_GETFL) & O_ACCMODE) == O_RDWR;
        remade = it->remadeAt > 0 && NowMs() - it->remadeAt < GraceMs();
        break;
    }
    int err = 0;
    bool created = false;
    if (fd_ < 0) fd_ = OpenStationsFile(path_, &writable, &err, &created);
    const QString text = Say(language, "בודק אם קובץ הנתונים פתוח בתחנות אחרות...",
                             "Looking whether the data file is open at other stations...");
    // No lock file can be opened: who has the file open cannot be told by
    // it; the swap is refused with the reason, naming the stations whose
    // rows show them running.
    if (fd_ < 0) {
        Watched how = Watched::NoneMoved;
        const QList<PresentStation> ticking = TickingStations(dataFile, watchMs, text, &how);
        QString reason = StationsFileProblemText(dataFile, err, language);
        if (!ticking.isEmpty()) reason = OtherStationsOpenText(ticking, language) + u'\n' + reason;
        return refuse(ticking.isEmpty() ? QList<PresentStation>{PresentStation{}} : ticking,
                      reason);
    }
    QElapsedTimer waited;
    waited.start();
    bool failed = false; // the system refused the lock itself
    for (;;) {
        int state = 0; // 1 free, 0 held by others
        if (writable) {
            std::lock_guard<std::mutex> l(presenceMutex());
            held_ = SetRange(fd_, F_WRLCK, 0, 1);
            state = held_ ? 1 : 0;
            if (!held_ && !LockRefused(errno)) failed = true;
        } else {
            // Only readable: a test of the first byte, under the data file's
            // lock, which every start-up takes before it opens the file.
            const int held = RangeHeld(fd_, 0, 1);
            state = held == 0 ? 1 : 0;
            failed = held < 0;
        }
        if (failed || state == 1) break;
        if (waited.elapsed() >= watchMs) {
            EndWaitSigns();
            bool readable = false;
            QList<PresentStation> found = HoldingOwnBytes(fd_, OtherRows(dataFile, &readable));
            if (found.isEmpty()) found << PresentStation{};
            return refuse(found, OtherStationsOpenText(found, language));
        }
        WaitStep(waited.elapsed(), text);
    }
    if (failed) {
        // A share whose byte locks fail: the rows decide.
        Watched how = Watched::NoneMoved;
        const QList<PresentStation> ticking = TickingStations(dataFile, watchMs, text, &how);
        if (!ticking.isEmpty()) return refuse(ticking, OtherStationsOpenText(ticking, language));
        if (how == Watched::Held) {
            heldByWriter_ = true;
            return refuse({PresentStation{}}, HeldText(language));
        }
        if (how == Watched::Unreadable)
            return refuse({PresentStation{}},
                          Say(language,
                              "המערכת סירבה לנעילות של קובץ הנעילה של התחנות, ולכן אין אפשרות "
                              "לדעת אם קובץ הנתונים פתוח בתחנות אחרות:\n%1\nדבר לא שונה.",
                              "The system refused the locks of the stations' lock file, so "
                              "there is no telling whether the data file is open at other "
                              "stations:\n%1\nNothing was changed.")
                              .arg(PathText(path_)));
        return true;
    }
    // The first byte is free: a station that moved its marks to a lock file
    // made anew holds its own byte on it; one of a lock file made by this
    // claim, or lately by this station's beat, is given two wakes of its
    // beat to move them.
    if (created || remade) {
        QElapsedTimer grace;
        grace.start();
        while (grace.elapsed() < GraceMs())
            WaitStep(waited.elapsed(), text);
    }
    bool readable = false;
    const QList<PresentStation> holding = HoldingOwnBytes(fd_, OtherRows(dataFile, &readable));
    EndWaitSigns();
    if (!holding.isEmpty()) return refuse(holding, OtherStationsOpenText(holding, language));
    // The second witness: a station whose locks failed (the share refused
    // them, or it cannot open the lock file that stands now) is present
    // while its counter moves, whether or not its row could say so yet.
    Watched how = Watched::NoneMoved;
    const QList<PresentStation> ticking = TickingStations(dataFile, watchMs, text, &how);
    if (!ticking.isEmpty()) return refuse(ticking, OtherStationsOpenText(ticking, language));
    if (how == Watched::Held) {
        heldByWriter_ = true;
        return refuse({PresentStation{}}, HeldText(language));
    }
    return true;
}

QList<PresentStation> OtherStationsOpen(const QString& dataFile, int watchMs) {
    QList<PresentStation> found;
    PresenceClaim claim(dataFile);
    claim.take(watchMs, &found);
    return found;
}

QString OtherStationsOpenText(const QList<PresentStation>& stations, int language) {
    QStringList lines;
    for (const PresentStation& s : stations)
        lines << (s.id.isEmpty() && s.computer.isEmpty() && s.user.isEmpty()
                      ? Say(language, "תחנה ששמה לא ניתן לקריאה כעת",
                            "a station whose name cannot be read right now")
                      : Say(language, "מחשב %1, משתמש %2", "computer %1, user %2")
                            .arg(Isolated(s.computer), Isolated(s.user)));
    return Say(language,
               "קובץ הנתונים פתוח כעת גם בתחנות אלה:\n%1\nסגור קודם את התוכנה שם, ואז נסה "
               "שוב. דבר לא שונה.",
               "The data file is open right now at these stations as well:\n%1\nClose the "
               "program there first, then try again. Nothing was changed.")
        .arg(lines.join(u'\n'));
}

} // namespace tovel
