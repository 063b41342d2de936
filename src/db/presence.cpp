#include "db/presence.h"

#include "common/lang.h"
#include "db/sqlitehandle.h"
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
#include <thread>
#include <unistd.h>

namespace tovel {
namespace {

std::atomic<int> gTickMs{3000};
std::atomic<int> gWatchMs{3500};

// A turn's row stands still this many turns before the beat removes it.
constexpr int kStaleTurns = 10;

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
};

Station& station() {
    static Station s;
    return s;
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
};

QList<Row> ReadRows(QSqlDatabase db, bool* ok, QString* why = nullptr) {
    QList<Row> rows;
    QSqlQuery q(db);
    *ok = q.exec(QStringLiteral("SELECT rowid, station, tick, comp, use, tim FROM TBcompuser"));
    if (!*ok && why) *why = q.lastError().text();
    while (*ok && q.next()) {
        Row r;
        r.rowid = q.value(0).toLongLong();
        r.station =
            PresentStation{q.value(3).toString(), q.value(4).toString(), q.value(1).toString()};
        if (!r.station.id.isEmpty()) {
            r.key = QStringLiteral("s:") + r.station.id;
            r.mark = q.value(2).toString();
        } else {
            r.key = QStringLiteral("r:%1").arg(r.rowid);
            r.mark = r.station.computer + u'\n' + r.station.user + u'\n' + q.value(5).toString();
        }
        rows << r;
    }
    return rows;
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

struct flock Range(short type, off_t start, off_t length) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    return fl;
}

// A lock of the open file (an open-file lock where the system has them, a
// process lock otherwise); false when another holds a conflicting one.
bool SetRange(int fd, short type, off_t start, off_t length) {
    struct flock fl = Range(type, start, length);
#ifdef F_OFD_SETLK
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EINVAL) return false;
    fl = Range(type, start, length);
#endif
    return ::fcntl(fd, F_SETLK, &fl) == 0;
}

// True when a lock that a writer would conflict with is held on the range
// by another than this open file.
bool RangeHeld(int fd, off_t start, off_t length) {
    struct flock fl = Range(F_WRLCK, start, length);
#ifdef F_OFD_GETLK
    if (::fcntl(fd, F_OFD_GETLK, &fl) == 0) return fl.l_type != F_UNLCK;
    fl = Range(F_WRLCK, start, length);
#endif
    return ::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

// The stations' lock file opened for writing where it may be, else for
// reading; created when missing. -1 when neither is possible.
int OpenStationsFile(const QString& path, bool* writable) {
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    *writable = fd >= 0;
    if (fd < 0) fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    return fd;
}

// This station's presence, by stations' lock file: the descriptor that
// holds it and the number of holders.
struct Held {
    int fd = -1;
    int holders = 0;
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

bool Fail(QSqlDatabase db, const QSqlQuery& q, QString* error) {
    if (error) *error = q.lastError().text();
    db.rollback();
    return false;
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
                    if (db.open())
                        open = b.path;
                    else
                        QSqlDatabase::removeDatabase(name);
                }
                b.done = b.asked;
                b.cv.notify_all();
            }
            computer = b.computer;
            user = b.user;
        }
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
    Station& s = station();
    std::lock_guard<std::mutex> l(s.m);
    s.me.computer = computer;
    s.me.user = user;
    if (!db.transaction()) {
        if (error) *error = db.lastError().text();
        return false;
    }
    bool ok = false;
    QString why;
    const QList<Row> rows = ReadRows(db, &ok, &why);
    if (!ok) {
        if (error) *error = why;
        db.rollback();
        return false;
    }
    QSqlQuery q(db);
    const qint64 now = NowMs();
    const qint64 stale = qint64(kStaleTurns) * gTickMs.load();
    QHash<QString, Station::Seen> seen;
    QList<qint64> gone;
    for (const Row& r : rows) {
        if (r.station.id == s.me.id) continue;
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
    for (qint64 rowid : gone) {
        q.prepare(QStringLiteral("DELETE FROM TBcompuser WHERE rowid = ?"));
        q.addBindValue(rowid);
        if (!q.exec()) return Fail(db, q, error);
    }
    const QString time = QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')");
    q.prepare(QStringLiteral("UPDATE TBcompuser SET comp = ?, use = ?, tim = %1, "
                             "tick = COALESCE(tick, 0) + 1 WHERE station = ?")
                  .arg(time));
    q.addBindValue(computer);
    q.addBindValue(user);
    q.addBindValue(s.me.id);
    if (!q.exec()) return Fail(db, q, error);
    if (q.numRowsAffected() == 0) {
        q.prepare(QStringLiteral("INSERT INTO TBcompuser (comp, use, tim, station, tick) "
                                 "VALUES (?, ?, %1, ?, 1)")
                      .arg(time));
        q.addBindValue(computer);
        q.addBindValue(user);
        q.addBindValue(s.me.id);
        if (!q.exec()) return Fail(db, q, error);
    }
    if (!db.commit()) {
        if (error) *error = db.lastError().text();
        db.rollback();
        return false;
    }
    s.lastTick = NowMs();
    return true;
}

void RemoveThisStation(QSqlDatabase db) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM TBcompuser WHERE station = ?"));
    q.addBindValue(ThisStation().id);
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
    const int fd = named ? OpenStationsFile(path, &writable) : -1;
    if (fd < 0) {
        presences().insert(path, Held{-1, 1});
        return true;
    }
    const off_t own = OwnByte(ThisStation().id);
    QElapsedTimer waited;
    waited.start();
    const int language = GetLang(-1) == 1 ? 1 : 0;
    for (;;) {
        // The own byte first: a swap that finds the first byte held looks
        // for it.
        if (SetRange(fd, F_RDLCK, own, 1) && SetRange(fd, F_RDLCK, 0, 1)) break;
        if (errno != EAGAIN && errno != EACCES) {
            // A system without such locks: no presence to hold.
            ::close(fd);
            presences().insert(path, Held{-1, 1});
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

void LetGoOfPresence(const QString& dataFile) {
    std::lock_guard<std::mutex> l(presenceMutex());
    auto it = presences().find(StationsLockPath(dataFile));
    if (it == presences().end() || --it->holders > 0) return;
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
        // Back to this station's own presence.
        std::lock_guard<std::mutex> l(presenceMutex());
        const auto it = presences().constFind(path_);
        if (held_ && it != presences().constEnd() && it->fd == fd_) SetRange(fd_, F_RDLCK, 0, 1);
    } else {
        ::close(fd_);
    }
    fd_ = -1;
    own_ = held_ = false;
}

bool PresenceClaim::take(int watchMs, QList<PresentStation>* others) {
    if (held_) return true;
    if (watchMs < 0) watchMs = gWatchMs.load();
    bool writable = true;
    {
        std::lock_guard<std::mutex> l(presenceMutex());
        const auto it = presences().constFind(path_);
        if (it != presences().constEnd() && it->fd >= 0) {
            fd_ = it->fd;
            own_ = true;
            writable = (::fcntl(fd_, F_GETFL) & O_ACCMODE) == O_RDWR;
        }
    }
    if (fd_ < 0) fd_ = OpenStationsFile(path_, &writable);
    // No lock file can be made or read here: no station can be present by
    // it, and no swap can be made by this user either.
    if (fd_ < 0) return true;
    const QString me = ThisStation().id;
    const off_t mine = OwnByte(me);
    const int language = GetLang(-1) == 1 ? 1 : 0;
    const QString text = Say(language, "בודק אם קובץ הנתונים פתוח בתחנות אחרות...",
                             "Looking whether the data file is open at other stations...");
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        bool free = false;
        if (writable) {
            std::lock_guard<std::mutex> l(presenceMutex());
            held_ = SetRange(fd_, F_WRLCK, 0, 1);
            free = held_;
            if (!held_ && errno != EAGAIN && errno != EACCES) free = true; // no such locks here
        } else {
            // Only readable: a test of the first byte, under the data file's
            // lock, which every start-up takes before it opens the file.
            free = !RangeHeld(fd_, 0, 1);
        }
        if (free) {
            EndWaitSigns();
            return true;
        }
        if (waited.elapsed() >= watchMs) break;
        WaitStep(waited.elapsed(), text);
    }
    EndWaitSigns();
    if (!others) return false;
    others->clear();
    // Named by the rows whose own byte is held.
    const QString dataFile = path_.chopped(int(std::strlen(".stations")));
    static QAtomicInt counter;
    const QString name =
        QStringLiteral("tovel_presence_names_%1").arg(counter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dataFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
        if (db.open()) {
            bool ok = false;
            const QList<Row> rows = ReadRows(db, &ok);
            for (const Row& r : rows) {
                if (r.station.id.isEmpty() || r.station.id == me || others->contains(r.station))
                    continue;
                const off_t byte = OwnByte(r.station.id);
                if (byte != mine && RangeHeld(fd_, byte, 1)) *others << r.station;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (others->isEmpty()) *others << PresentStation{};
    return false;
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
