// Two stations on one folder, each a process of its own (this test program
// started again as the other station): a station whose lock file was made
// anew by another user, with no leave for it to open, is still present to a
// swap's claim, which names it; a claim made while another program holds
// the file waits until the stations could tick, or refuses; and another
// station's presence turns move nothing this station compares before it
// reads again, while a real change does.
#include "common/dbmain.h"
#include "db/newdb.h"
#include "db/sqlitehandle.h"
#include "db/stationwait.h"
#include "db/swap/swap.h"
#include "support/dbtestutil.h"
#include "support/otherstation.h"
#include "support/stations.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace tovel;

namespace {

const char* const kStationVariable = "TOVEL_PRESENCE_STATION";
const QString kOtherComputer = QStringLiteral("עזרת-נשים-2");
const QString kOtherUser = QStringLiteral("גבאי שני");

// The other station: the data files opened on the folder, its beat running
// (every `tick` ms) until the "stop" file comes. Its task: folder, tick,
// the "ready" and "stop" files, and "fault" when the share refuses its
// locks.
TEST(PresenceStation, BeatsUntilTold) {
    const QStringList task =
        qEnvironmentVariable(kStationVariable).split(u'\n', Qt::KeepEmptyParts);
    if (task.size() < 5) GTEST_SKIP() << "runs only as the other station of the presence tests";
    setPresenceTickMs(task[1].toInt());
    if (task[4] == QLatin1String("fault")) setPresenceLockFault([] { return ENOLCK; });
    setThisStation(kOtherComputer, kOtherUser);
    QString error;
    ASSERT_TRUE(OpenDataFiles(task[0], &error)) << error.toStdString();
    EnablePresenceBeat(kOtherComputer, kOtherUser);
    PresenceFollowsDataFile(DbMain().databaseName());
    testsupport::WriteStationFile(task[2], QStringLiteral("ready"));
    QElapsedTimer running;
    running.start();
    while (!QFile::exists(task[3]) && running.elapsed() < 120000)
        QThread::msleep(20);
    DisablePresenceBeat();
    CloseDataFiles();
    setPresenceLockFault({});
}

class PresenceStations : public ::testing::Test {
protected:
    void SetUp() override {
        setThisStation(QStringLiteral("ארון-הקודש"), QStringLiteral("גבאי ראשון"));
        setPresenceTickMs(200);
        setPresenceWatchMs(1000);
        QString error;
        ASSERT_TRUE(OpenDataFiles(dir.path(), &error)) << error.toStdString();
        dat_ = dir.file("Tovel.dat");
        // The folder and its files open to every user, as a shared folder is.
        ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            ::chmod(QFile::encodeName(dir.file(f)).constData(), 0666);
    }
    void TearDown() override {
        QFile(dir.file("stop")).open(QIODevice::WriteOnly);
        if (station_) {
            EXPECT_TRUE(station_->waitForFinished(60000));
            EXPECT_EQ(station_->exitCode(), 0);
        }
        DisablePresenceBeat();
        CloseDataFiles();
        setPresenceTickMs(3000);
        setPresenceWatchMs(3500);
        setStationWaitTimeout(10000);
    }
    // The other station started, as another user ("nobody") where the tests
    // run as the administrator, who may open any file; waited for until its
    // beat runs.
    void StartOther(bool lockFault = false) {
        std::function<void()> asNobody;
        if (::geteuid() == 0)
            asNobody = [] {
                if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
            };
        station_ = testsupport::StartStation(
            "PresenceStation.BeatsUntilTold", kStationVariable,
            QStringList{dir.path(), QStringLiteral("100"), dir.file("ready"), dir.file("stop"),
                        lockFault ? QStringLiteral("fault") : QString()}
                .join(u'\n'),
            QProcess::ForwardedChannels, asNobody);
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(dir.file("ready")) && station_->state() != QProcess::NotRunning &&
               waited.elapsed() < 60000)
            QThread::msleep(10);
        ASSERT_TRUE(QFile::exists(dir.file("ready"))) << "the other station did not start";
        // Its first turns written.
        QThread::msleep(400);
    }
    // A swap's claim as the settings window's restore makes it: the data
    // file's lock, then the watch of the other stations. Empty when the
    // claim was granted; else the refusal.
    QString Claim(qint64* took = nullptr) {
        SwapCoordinator swap(dat_);
        QString error;
        EXPECT_TRUE(swap.lock(&error)) << error.toStdString();
        QElapsedTimer t;
        t.start();
        const bool granted = swap.watch(&error);
        if (took) *took = t.elapsed();
        return granted ? QString() : error;
    }
    static bool NamesOther(const QString& refusal) {
        return refusal.contains(kOtherComputer) && refusal.contains(kOtherUser);
    }

    TempFolder dir;
    QString dat_;
    std::unique_ptr<QProcess> station_;
};

// Another user removes the stations' lock file and makes it anew with umask
// 077: the other station cannot open it, and stays on the file it had
// locked, now nameless. It is still present: the claim is refused, naming
// it, and after its own lock file came back as it was, too.
TEST_F(PresenceStations, AStationThatCannotOpenTheLockFileMadeAnewIsStillSeen) {
    StartOther();
    const QString first = Claim();
    ASSERT_TRUE(NamesOther(first))
        << "not seen with the lock file as it was: " << first.toStdString();
    const QString lockFile = StationsLockPath(dat_);
    ASSERT_TRUE(QFile::remove(lockFile));
    {
        const mode_t before = ::umask(077);
        const int fd = ::open(QFile::encodeName(lockFile).constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        ::umask(before);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    // A few wakes of its beat, for it to try the new lock file.
    QThread::msleep(500);
    const QString refusal = Claim();
    EXPECT_TRUE(NamesOther(refusal))
        << "a station that cannot open the lock file went unseen: "
        << (refusal.isEmpty() ? std::string("the claim was granted") : refusal.toStdString());
    // The lock file open to every user again: the station moves its marks
    // to it and is seen by its locks.
    ::chmod(QFile::encodeName(lockFile).constData(), 0666);
    QThread::msleep(500);
    EXPECT_TRUE(NamesOther(Claim()));
}

// Another program holding the data file for `holdMs` (`begin`: "BEGIN
// IMMEDIATE" and a write, a change under way; "BEGIN EXCLUSIVE"), on a
// thread and a connection of its own, not a station: no presence of its own.
class HeldByAnotherProgram {
public:
    HeldByAnotherProgram(const QString& dataFile, const char* begin, int holdMs) {
        std::atomic<int> state{0};
        thread_ = std::thread([&state, this, dataFile, begin, holdMs] {
            sqlite3* h = nullptr;
            // It waits for a station's turn under way, as a program would.
            bool ok = sqlite3_open_v2(QFile::encodeName(dataFile).constData(), &h,
                                      SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                      sqlite3_busy_timeout(h, 5000) == SQLITE_OK &&
                      sqlite3_exec(h, begin, nullptr, nullptr, nullptr) == SQLITE_OK &&
                      sqlite3_exec(h, "INSERT INTO TBmail (Email) VALUES ('held@example.org')",
                                   nullptr, nullptr, nullptr) == SQLITE_OK;
            state = ok ? 1 : 2;
            QElapsedTimer held;
            held.start();
            while (ok && !release_ && held.elapsed() < holdMs)
                QThread::msleep(5);
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(h);
        });
        while (state == 0)
            QThread::msleep(1);
        held_ = state == 1;
    }
    ~HeldByAnotherProgram() {
        release_ = true;
        thread_.join();
    }
    bool held() const { return held_; }

private:
    std::thread thread_;
    std::atomic<bool> release_{false};
    bool held_ = false;
};

// A claim made while another program holds the file (no station's turn can
// be written): it waits until the file is free and the stations could tick,
// then refuses naming the station whose counter moved; held past the
// station wait, it refuses saying so, and nothing is granted.
TEST_F(PresenceStations, AClaimMadeWhileTheFileIsHeldWaitsForTheTurnsOrRefuses) {
    // A share that refuses the other station's locks: only its row tells.
    StartOther(true);
    for (const char* begin : {"BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
        SCOPED_TRACE(begin);
        setStationWaitTimeout(10000);
        {
            HeldByAnotherProgram hold(dat_, begin, 2500);
            ASSERT_TRUE(hold.held());
            const QString refusal = Claim();
            EXPECT_TRUE(NamesOther(refusal))
                << "a claim under the hold was "
                << (refusal.isEmpty() ? std::string("granted") : refusal.toStdString());
        }
        setStationWaitTimeout(1000);
        {
            HeldByAnotherProgram hold(dat_, begin, 30000);
            ASSERT_TRUE(hold.held());
            qint64 took = 0;
            const QString refusal = Claim(&took);
            EXPECT_TRUE(refusal.contains(QStringLiteral("קובץ הנתונים תפוס כעת בידי תוכנית אחרת")))
                << (refusal.isEmpty() ? std::string("granted") : refusal.toStdString());
            EXPECT_GE(took, 1000) << "refused before the station wait was up";
        }
    }
}

// Another station beating, this station's own beat, and the main window's
// turn on the data file's connection: the data stamp and the data version
// this station compares stay; a change another station
// saves moves them, and they stay again after it.
TEST_F(PresenceStations, TheStationsTurnsMoveNoDataStamp) {
    StartOther();
    EnablePresenceBeat(QStringLiteral("ארון-הקודש"), QStringLiteral("גבאי ראשון"));
    PresenceFollowsDataFile(dat_);
    const auto ticks = [this] {
        dbtest::Conn c(dat_);
        return dbtest::One(c.db(), "SELECT group_concat(tick) FROM TBcompuser");
    };
    const DataStamp before = CurrentDataStamp(DbMain());
    const qint64 version = DataVersionOf(DbMain());
    ASSERT_NE(before.opening, 0u);
    const QString ticksBefore = ticks();
    QThread::msleep(800);
    ASSERT_NE(ticks(), ticksBefore) << "no station ticked meanwhile";
    // The main window's own turn, on the data file's connection.
    ASSERT_TRUE(PresenceTick(DbMain(), QStringLiteral("ארון-הקודש"), QStringLiteral("גבאי ראשון")));
    EXPECT_TRUE(CurrentDataStamp(DbMain()) == before) << "the turns moved the data stamp";
    EXPECT_EQ(DataVersionOf(DbMain()), version) << "the turns moved the data version";

    ASSERT_EQ(testsupport::SaveAtOtherStation(
                  dat_, QStringLiteral("INSERT INTO TBmail (Email) VALUES ('gabai@example.org')")),
              QString());
    const DataStamp changed = CurrentDataStamp(DbMain());
    EXPECT_FALSE(changed == before) << "another station's change did not move the stamp";
    const qint64 changedVersion = DataVersionOf(DbMain());
    EXPECT_NE(changedVersion, version);
    QThread::msleep(800);
    EXPECT_TRUE(CurrentDataStamp(DbMain()) == changed);
    EXPECT_EQ(DataVersionOf(DbMain()), changedVersion);
}

// Marks a copy of the file brought along (a compaction's copy begins its
// count anew, its rows keep the old file's marks) are never taken for the
// turns of this file: a change whose commit makes the count that such a
// mark names still moves the stamp.
TEST_F(PresenceStations, MarksOfAnotherFileStandForNoTurn) {
    const auto count = [this] {
        QFile f(dat_);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray h = f.read(28);
        return (quint32(quint8(h[24])) << 24) | (quint32(quint8(h[25])) << 16) |
               (quint32(quint8(h[26])) << 8) | quint32(quint8(h[27]));
    };
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dat_).constData(), &st), 0);
    const QString mine = QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
    for (const bool sameFile : {false, true}) {
        SCOPED_TRACE(sameFile ? "a mark of this file" : "a mark of another file");
        const DataStamp before = CurrentDataStamp(DbMain());
        const quint32 now = count();
        // Another connection's change, with a row whose mark names the count
        // its own commit makes and, as the count before it, the count now.
        {
            dbtest::Conn c(dat_);
            dbtest::Exec(c.db(), "BEGIN IMMEDIATE");
            dbtest::Exec(c.db(), "INSERT INTO TBmail (Email) VALUES ('copy@example.org')");
            dbtest::Exec(c.db(),
                         "INSERT INTO TBcompuser (comp, use, station, tick, filemark) VALUES "
                         "('pc-copied', 'dan', 'id-copied', 1, ?)",
                         {QStringLiteral("%1 %2 %3")
                              .arg(sameFile ? mine : QStringLiteral("1:1"))
                              .arg(now + 1)
                              .arg(now)});
            dbtest::Exec(c.db(), "COMMIT");
        }
        ASSERT_EQ(count(), now + 1);
        // Taken for a turn of this file, the change goes unseen: what the
        // guard keeps a copied mark from doing.
        EXPECT_EQ(CurrentDataStamp(DbMain()) == before, sameFile);
        dbtest::Exec(DbMain(), "DELETE FROM TBcompuser WHERE station = 'id-copied'");
    }
}

} // namespace
