// What another thread of this process does with the data file never ends
// the locks this thread holds on it. The system lets go of every lock a
// process holds on a file when any descriptor of the file is closed in it,
// so a look at the file's first bytes (the presence beat's, every few
// seconds) or a connection opened and closed, on one thread, must never
// close a descriptor while another thread has just taken a lock.
#include "db/cleanclose.h"
#include "db/sqlitehandle.h"
#include "support/dbtestutil.h"
#include "support/tempfolder.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace tovel;

namespace {

// SQLite's shared range on a database file: 510 bytes from the pending
// byte (1 GiB) + 2.
constexpr off_t kSharedFirst = 0x40000000 + 2;
constexpr off_t kSharedSize = 510;

// Whether the system holds a read lock of this process on the shared
// range: an open-file-description lock test on a descriptor of the test's
// own sees the process's own record locks as conflicting.
bool SharedLockHeld(int fd) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kSharedFirst;
    fl.l_len = kSharedSize;
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

// A read-only connection opened on the file and closed again, as a claim
// reads the stations' rows or a backup looks at the file.
void OpenAndClose(const QString& path) {
    static QAtomicInt counter;
    const QString name = QStringLiteral("lockrace_%1").arg(counter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.open();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

TEST(LockRace, AnotherThreadsLooksAndClosesNeverEndThisThreadsLock) {
    TempFolder folder;
    const QString dat = folder.file("Tovel.dat");
    ASSERT_TRUE(CreateDB(dat));
    {
        dbtest::Conn c(dat);
        dbtest::Exec(c.db(), "CREATE TABLE t (a INTEGER PRIMARY KEY, b TEXT)");
        for (int i = 0; i < 20; ++i)
            dbtest::Exec(c.db(), "INSERT INTO t (b) VALUES (?)", {QString(40, u'x')});
    }
    // This thread's connection, watched as the data file's is: the beat's
    // looks are looks at its file.
    dbtest::Conn mine(dat);
    WatchForOtherHands(SqliteHandle(mine.db()));
    const int probe = ::open(QFile::encodeName(dat).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    const struct {
        const char* what;
        std::function<void()> other; // what the other thread does, over and over
    } cases[] = {
        {"the look at the file's first bytes", [&] { ReadFileStart(dat, 100); }},
        {"the beat's look at a file whose time moved",
         [&] {
             // Another time each turn, so that the look reads the header.
             static int turn = 0;
             const struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000 + ++turn % 1000, 0}};
             ::utimensat(AT_FDCWD, QFile::encodeName(dat).constData(), times, 0);
             LookForOtherHands();
         }},
        {"a connection opened and closed", [&] { OpenAndClose(dat); }},
    };
    // Rounds enough for the moment between a close's look at the locks and
    // the close itself to be met many times over where it is open.
    constexpr int kRounds = 40000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> stop{false};
        std::atomic<int> turns{0};
        std::thread other([&] {
            while (!stop.load()) {
                c.other();
                turns.fetch_add(1);
                std::this_thread::yield();
            }
        });
        int lost = 0;
        QSqlQuery q(mine.db());
        ASSERT_TRUE(q.prepare("SELECT a FROM t"));
        for (int i = 0; i < kRounds; ++i) {
            ASSERT_TRUE(q.exec());
            ASSERT_TRUE(q.next());
            // The statement is under way: SQLite holds its shared lock.
            if (!SharedLockHeld(probe)) ++lost;
            q.finish();
        }
        stop = true;
        other.join();
        EXPECT_GT(turns.load(), 100) << "the other thread hardly ran";
        EXPECT_EQ(lost, 0) << "of " << kRounds << " reads, with " << turns.load()
                           << " turns of the other thread";
    }
    ::close(probe);
    EndWatchForOtherHands(dat);
}

} // namespace
