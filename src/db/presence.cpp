#include "db/presence.h"

#include "common/lang.h"
#include "db/sqlitehandle.h"
#include "platform/waitline.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>
#include <thread>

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

QList<PresentStation> OtherStationsOpen(const QString& dataFile, int watchMs) {
    if (watchMs < 0) watchMs = gWatchMs.load();
    QList<PresentStation> found;
    static QAtomicInt counter;
    const QString name =
        QStringLiteral("tovel_presence_watch_%1").arg(counter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dataFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=50"));
        const QString me = ThisStation().id;
        const int language = GetLang(-1) == 1 ? 1 : 0;
        const QString text = Say(language, "בודק אם קובץ הנתונים פתוח בתחנות אחרות...",
                                 "Looking whether the data file is open at other stations...");
        // The rows as first read (a read that finds the file held by a
        // writer's commit is tried again), then each later read against them.
        QHash<QString, QString> first;
        bool haveFirst = false;
        QElapsedTimer watched;
        watched.start();
        qint64 lastRead = -1000;
        while (db.isOpen() || db.open()) {
            if (watched.elapsed() - lastRead >= 100) {
                lastRead = watched.elapsed();
                bool ok = false;
                QString why;
                const QList<Row> rows = ReadRows(db, &ok, &why);
                if (!ok && !why.contains(QLatin1String("locked"), Qt::CaseInsensitive) &&
                    !why.contains(QLatin1String("busy"), Qt::CaseInsensitive))
                    break; // no presence rows in this file
                for (const Row& r : ok ? rows : QList<Row>()) {
                    if (r.station.id == me) continue;
                    if (!haveFirst) {
                        first.insert(r.key, r.mark);
                        continue;
                    }
                    const auto was = first.constFind(r.key);
                    if (was != first.constEnd() && *was == r.mark) continue;
                    if (!found.contains(r.station) || r.station.id.isEmpty()) found << r.station;
                }
                haveFirst = haveFirst || ok;
            }
            if (!found.isEmpty() || watched.elapsed() >= watchMs) break;
            WaitStep(watched.elapsed(), text);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return found;
}

QString OtherStationsOpenText(const QList<PresentStation>& stations, int language) {
    QStringList lines;
    for (const PresentStation& s : stations)
        lines << Say(language, "מחשב %1, משתמש %2", "computer %1, user %2")
                     .arg(Isolated(s.computer), Isolated(s.user));
    return Say(language,
               "קובץ הנתונים פתוח כעת גם בתחנות אלה:\n%1\nסגור קודם את התוכנה שם, ואז נסה "
               "שוב. דבר לא שונה.",
               "The data file is open right now at these stations as well:\n%1\nClose the "
               "program there first, then try again. Nothing was changed.")
        .arg(lines.join(u'\n'));
}

} // namespace tovel
