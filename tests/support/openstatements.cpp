#include "support/openstatements.h"

#include "db/cleanclose.h"
#include "db/sqlitehandle.h"
#include "db/stationwait.h"
#include "platform/boxwatch.h"
#include "platform/runprogress.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QSet>
#include <QSqlDriver>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace testsupport {

namespace {

QSet<QString>& setAside() {
    static QSet<QString> names;
    return names;
}

// What one test was already told, so that a statement left open across
// many turns of the event loop fails the test once.
QSet<QString>& reported() {
    static QSet<QString> lines;
    return lines;
}

// The data files of this thread's connections (set aside or not), and
// whether any of them holds a statement or a transaction now.
struct Files {
    QStringList paths;
    bool held = false;
};
Files ConnectionFiles();
// Watches every connection of this thread for statements begun inside a
// wait; run whenever a window shows or a check is made, so that a
// connection opened since is watched too.
void WatchStatements();

// SQLite's lock bytes of a file that this process holds, from the system's
// list of locks: what holds the file when no connection that Qt lists does
// (a connection no longer listed, or of no Qt).
QStringList ProcessLocks(const QStringList& files) {
    QStringList out;
    QFile list(QStringLiteral("/proc/locks"));
    if (files.isEmpty() || !list.open(QIODevice::ReadOnly)) return out;
    QStringList ids;
    for (const QString& f : files) {
        struct stat st;
        if (::stat(QFile::encodeName(f).constData(), &st) != 0) continue;
        ids << QStringLiteral("%1:%2:%3")
                   .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                   .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                   .arg(st.st_ino);
    }
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const qint64 first = 0x40000000, last = 0x400001FF;
    for (const QByteArray& raw : list.readAll().split('\n')) {
        const QStringList f = QString::fromLatin1(raw).simplified().split(u' ');
        // "1: POSIX ADVISORY READ pid dev:inode start end", a blocked one with "->"
        if (f.size() < 8 || f[1] != QLatin1String("POSIX") || f[4] != pid) continue;
        const int at = ids.indexOf(f[5]);
        if (at < 0) continue;
        const qint64 start = f[6].toLongLong();
        const qint64 end = f[7] == QLatin1String("EOF") ? last : f[7].toLongLong();
        if (end < first || start > last) continue;
        out << QStringLiteral("this process holds a %1 lock on %2 (bytes %3-%4) that no connection "
                              "accounts for")
                   .arg(f[3].toLower(), files.value(at), f[6], f[7]);
    }
    return out;
}

void Check(const char* when) {
    if (!::testing::UnitTest::GetInstance()->current_test_info()) return;
    WatchStatements();
    QStringList found = OpenStatements();
    if (found.isEmpty()) {
        // Looked at a few times: a turn of the presence beat (a thread of
        // its own) holds the file for a moment only.
        for (int look = 0; look < 3; ++look) {
            const Files files = ConnectionFiles();
            if (files.held) break;
            found = ProcessLocks(files.paths);
            if (found.isEmpty()) break;
            QThread::msleep(20);
        }
    }
    for (const QString& line : found) {
        if (reported().contains(line)) continue;
        reported().insert(line);
        ADD_FAILURE() << when << ": " << line.toStdString();
    }
}

// A connection of another thread (the presence beat's) is not this
// thread's to look at: Qt refuses it with a warning, which is dropped here.
QtMessageHandler gPrevious = nullptr;
void DropOtherThreadsWarning(QtMsgType type, const QMessageLogContext& context,
                             const QString& text) {
    if (text.contains(QLatin1String("does not belong to the calling thread"))) return;
    if (gPrevious) gPrevious(type, context, text);
}

// A statement that begins while a statement waits for another station (from
// a handler the wait's repainting let run): SQLite's connection must not be
// used from inside its own wait.
void OnStatement(sqlite3_stmt* statement) {
    // The wait is the windows' thread's; the presence beat's thread goes on.
    if (QThread::currentThread() != qApp->thread()) return;
    if (!tovel::StationWaitRunning() || !::testing::UnitTest::GetInstance()->current_test_info())
        return;
    const QString line = QStringLiteral("a statement began while another waited for the file: %1")
                             .arg(QString::fromUtf8(sqlite3_sql(statement)));
    if (!reported().contains(line)) {
        reported().insert(line);
        ADD_FAILURE() << line.toStdString();
    }
}

class ModalShows : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow()) WatchStatements();
            if (w->isWindow() && qobject_cast<QDialog*>(w) && w->isModal())
                Check("a modal window opened");
        }
        return false;
    }
};

class Listener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        reported().clear();
        // Each test is a task of its own: its waits for the file get the
        // whole limit, whatever an earlier test waited.
        tovel::BeginWaitTask();
        WatchStatements();
    }
    void OnTestEnd(const ::testing::TestInfo&) override { Check("the test ended"); }
};

} // namespace

QStringList HeldBy(const QSqlDatabase& db) {
    QStringList out;
    sqlite3* h = tovel::SqliteHandle(db);
    if (!h) return out;
    const QString name = db.connectionName();
    for (sqlite3_stmt* s = sqlite3_next_stmt(h, nullptr); s; s = sqlite3_next_stmt(h, s))
        if (sqlite3_stmt_busy(s))
            out << QStringLiteral("connection %1 has a statement in progress: %2")
                       .arg(name, QString::fromUtf8(sqlite3_sql(s)));
    if (!sqlite3_get_autocommit(h))
        out << QStringLiteral("connection %1 has an open transaction").arg(name);
    return out;
}

namespace {

// This thread's open connections, those set aside too when `all`.
QList<QSqlDatabase> Connections(bool all) {
    gPrevious = qInstallMessageHandler(DropOtherThreadsWarning);
    QList<QSqlDatabase> dbs;
    for (const QString& name : QSqlDatabase::connectionNames()) {
        if (!all && setAside().contains(name)) continue;
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid() && db.isOpen() && db.driver()->thread() == QThread::currentThread())
            dbs << db;
    }
    qInstallMessageHandler(gPrevious);
    return dbs;
}

Files ConnectionFiles() {
    Files out;
    for (const QSqlDatabase& db : Connections(true)) {
        sqlite3* h = tovel::SqliteHandle(db);
        if (!h) continue;
        if (!HeldBy(db).isEmpty()) out.held = true;
        for (int i = 0;; ++i) {
            const char* name = sqlite3_db_name(h, i);
            if (!name) break;
            const char* file = sqlite3_db_filename(h, name);
            if (file && *file && !out.paths.contains(QString::fromUtf8(file)))
                out.paths << QString::fromUtf8(file);
        }
    }
    return out;
}

void WatchStatements() {
    for (const QSqlDatabase& db : Connections(true))
        if (sqlite3* h = tovel::SqliteHandle(db))
            tovel::NoteChangesOf(h); // the program's own trace, which tells OnStatement
}

} // namespace

QStringList OpenStatements() {
    QStringList out;
    for (const QSqlDatabase& db : Connections(false))
        out << HeldBy(db);
    return out;
}

void WatchForStatements() {
    WatchStatements();
}

void GuardOpenStatements() {
    tovel::SetStatementStartWatch(&OnStatement);
    tovel::setBoxOpeningWatch([] { Check("a box opened"); });
    // A long run's window takes its events without waiting: looked at
    // there, every turn of it.
    tovel::setRunTurnWatch([] { Check("the progress window of a run took its events"); });
    qApp->installEventFilter(new ModalShows(qApp));
    // The loop waits for the user only here; a wait for another station
    // repaints without waiting, inside the write that waits.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     qApp, [] {
                         if (!tovel::StationWaitRunning()) Check("the event loop waited");
                     });
    ::testing::UnitTest::GetInstance()->listeners().Append(new Listener);
}

OtherStationsConnection::OtherStationsConnection(const QSqlDatabase& db)
    : name_(db.connectionName()) {
    setAside().insert(name_);
}

OtherStationsConnection::~OtherStationsConnection() {
    setAside().remove(name_);
}

} // namespace testsupport
