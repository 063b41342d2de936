// The data file's lock between stations, and what a dead holder leaves: a
// lock is held through the operating system, so the moment its holder dies
// (kill -9) it is free; a lock file left behind by a killed holder, or by an
// earlier version, holds nobody up. The other station is this test program
// started again.
#include "db/fileswap.h"
#include "db/jetconvert.h"
#include "db/recovery.h"
#include "support/jetfixture.h"
#include "support/stations.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

using namespace tovel;

namespace {

const char* const kLockVariable = "TOVEL_LOCK_STATION";

// The other station: takes the lock of the file, says so by creating
// `held`, and waits to be killed.
TEST(LockStation, HoldsTheLockUntilKilled) {
    const QString task = qEnvironmentVariable(kLockVariable);
    if (task.isEmpty()) GTEST_SKIP() << "runs as the other station only";
    const QStringList parts = task.split(u'|');
    ASSERT_EQ(parts.size(), 2);
    DataFileLock lock(parts[0]);
    ASSERT_TRUE(lock.lock(0));
    QFile(parts[1]).open(QIODevice::WriteOnly);
    QThread::sleep(120);
}

class DataFileLocks : public ::testing::Test {
protected:
    // Starts the other station and waits until it holds the lock.
    std::unique_ptr<QProcess> HoldElsewhere(const QString& file) {
        auto p = testsupport::StartStation("LockStation.HoldsTheLockUntilKilled", kLockVariable,
                                           file + u'|' + dir.file("held"));
        EXPECT_TRUE(p->waitForStarted());
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(dir.file("held")) && t.elapsed() < 60000)
            QThread::msleep(5);
        EXPECT_TRUE(QFile::exists(dir.file("held")));
        return p;
    }
    TempFolder dir;
};

TEST_F(DataFileLocks, ALockIsFreeTheMomentItsHolderIsKilled) {
    const QString dat = dir.file("Tovel.dat");
    auto other = HoldElsewhere(dat);
    {
        DataFileLock lock(dat);
        QElapsedTimer waited;
        waited.start();
        EXPECT_FALSE(lock.lock(300));
        EXPECT_TRUE(lock.heldElsewhere());
        EXPECT_GE(waited.elapsed(), 300);
    }
    other->kill(); // SIGKILL: nothing of the holder runs again
    ASSERT_TRUE(other->waitForFinished(30000));
    // Its lock file is still there, and holds nobody.
    EXPECT_TRUE(QFile::exists(LockPath(dat)));
    DataFileLock lock(dat);
    QElapsedTimer waited;
    waited.start();
    EXPECT_TRUE(lock.lock(0));
    EXPECT_LT(waited.elapsed(), 1000);
    // Taken again in this process it is one lock, let go by its last holder,
    // which removes the file.
    {
        DataFileLock again(dat);
        EXPECT_TRUE(again.lock(0));
    }
    EXPECT_TRUE(lock.isLocked());
    EXPECT_TRUE(QFile::exists(LockPath(dat)));
    lock.unlock();
    EXPECT_FALSE(QFile::exists(LockPath(dat)));
}

// While another station swaps the data file, start-up makes no new file in
// place of a missing one, and says why.
TEST_F(DataFileLocks, AMissingDataFileIsLeftAloneWhileAnotherStationSwapsIt) {
    const QString dat = dir.file("Tovel.dat");
    auto other = HoldElsewhere(dat);
    const RecoveryReport r = RecoverDataFile(dat, QDateTime::currentDateTime(), 0, 200);
    EXPECT_EQ(r.outcome, RecoveryReport::Outcome::Busy);
    EXPECT_TRUE(r.message.contains(dat)) << r.message.toStdString();
    EXPECT_FALSE(QFile::exists(dat));
    other->kill();
    other->waitForFinished(30000);
    EXPECT_EQ(RecoverDataFile(dat, QDateTime::currentDateTime(), 0, 200).outcome,
              RecoveryReport::Outcome::Nothing);
}

// Lock files left by holders that died, this version's and an earlier
// version's (one that names another computer), hold no conversion up and
// are gone after it.
TEST_F(DataFileLocks, LockFilesOfDeadHoldersHoldNoConversion) {
    const QString nwind = jettest::NwindPath();
    ASSERT_FALSE(nwind.isEmpty()) << jettest::kNwindMissing;
    const QString dat = dir.file("Tovel.dat");
    ASSERT_TRUE(QFile::copy(nwind, dat));
    QFile::setPermissions(dat, QFile::ReadOwner | QFile::WriteOwner);
    for (const QString& lockFile : {dat + ".lock", dat + ".converting.lock"}) {
        QFile f(lockFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("4242\ntovel\nanother-station\n");
    }
    QElapsedTimer took;
    took.start();
    QString error;
    jet::Converted converted;
    ASSERT_TRUE(jet::ConvertInPlace(dat, ".dat", {}, &converted, &error)) << error.toStdString();
    EXPECT_LT(took.elapsed(), 60000);
    EXPECT_FALSE(converted.aside.isEmpty());
    EXPECT_TRUE(jet::IsJetFile(converted.aside));
    // The next start clears the earlier version's lock file too.
    RecoverDataFile(dat, QDateTime::currentDateTime(), 0, 0);
    EXPECT_EQ(QDir(dir.path()).entryList({"*.lock"}, QDir::Files), QStringList());
}

} // namespace
