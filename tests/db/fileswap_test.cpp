// The data file's lock between stations, and what a dead holder leaves: a
// lock is held through the operating system, so the moment its holder dies
// (kill -9) it is free; a lock file left behind by a killed holder, or by an
// earlier version, holds nobody up. The other station is this test program
// started again.
#include "common/dbmain.h"
#include "db/backup.h"
#include "db/jetconvert.h"
#include "db/newdb.h"
#include "db/swap/swap.h"
#include "support/dbtestutil.h"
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

// The other station of the lock-first test: holds the lock, and once told
// to go sets the data file aside a moment later, under the lock.
TEST(LockStation, SetsTheFileAsideWhileHoldingTheLock) {
    const QString task = qEnvironmentVariable(kLockVariable);
    if (task.isEmpty()) GTEST_SKIP() << "runs as the other station only";
    const QStringList parts = task.split(u'|');
    ASSERT_EQ(parts.size(), 4);
    DataFileLock lock(parts[0]);
    ASSERT_TRUE(lock.lock(0));
    QFile(parts[1]).open(QIODevice::WriteOnly);
    testsupport::WaitForGo(parts[2]);
    QThread::msleep(400);
    QString error;
    ASSERT_TRUE(SetDataFileAside(parts[0], parts[3], &error)) << error.toStdString();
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
    const RecoveryReport r = RecoverDataFile(dat, 0, 200);
    EXPECT_EQ(r.outcome, RecoveryReport::Outcome::Busy);
    EXPECT_TRUE(r.message.contains(dat)) << r.message.toStdString();
    EXPECT_FALSE(QFile::exists(dat));
    other->kill();
    other->waitForFinished(30000);
    // Free again: the missing file is reported, with no dated copy to offer.
    const RecoveryReport free = RecoverDataFile(dat, 0, 200);
    EXPECT_EQ(free.outcome, RecoveryReport::Outcome::Missing);
    EXPECT_TRUE(free.copies.isEmpty());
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
    RecoverDataFile(dat, 0, 0);
    EXPECT_EQ(QDir(dir.path()).entryList({"*.lock"}, QDir::Files), QStringList());
}

// What start-up's look sees is what the folder holds once the lock is
// its own: a set-aside another station makes while the look waits for the
// lock is found as a set-aside (its marker kept for the new file), not
// taken for a data file in its place whose marker is a leftover.
TEST_F(DataFileLocks, TheLookAtTheFolderComesAfterTheLock) {
    const QString dat = dir.file("Tovel.dat");
    {
        QString error;
        ASSERT_TRUE(OpenDataFiles(dir.path(), &error)) << error.toStdString();
        CloseDataFiles();
    }
    const QString aside = SetAsideName(dir.path(), QDateTime::currentDateTime());
    auto p = testsupport::StartStation(
        "LockStation.SetsTheFileAsideWhileHoldingTheLock", kLockVariable,
        QStringList{dat, dir.file("held"), dir.file("go"), aside}.join(u'|'));
    ASSERT_TRUE(p->waitForStarted());
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(dir.file("held")) && t.elapsed() < 60000)
        QThread::msleep(5);
    ASSERT_TRUE(QFile::exists(dir.file("held")));
    QFile(dir.file("go")).open(QIODevice::WriteOnly);
    const RecoveryReport r = RecoverDataFile(dat, 0, 20000);
    ASSERT_TRUE(p->waitForFinished(60000));
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_EQ(r.outcome, RecoveryReport::Outcome::SetAside) << r.message.toStdString();
    EXPECT_EQ(r.kept, aside);
    EXPECT_FALSE(QFile::exists(dat));
    EXPECT_TRUE(QFile::exists(SetAsideMarkerPath(dat)));
}

// A folder that cannot be forced to disk after a rename does not undo the
// rename: the new file stands, and recovery never puts the file it kept
// over the one it has just put in place.
class FolderSyncFails : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(OpenDataFiles(dir.path(), &error)) << error.toStdString();
        dbtest::Exec(DbMain(), "INSERT INTO TBmitpall (ID, family) VALUES (1, 'כהן')");
        CloseDataFiles();
    }
    void TearDown() override { setFolderSyncFault({}); }
    // The data file's member count, read on a private connection.
    QString Members(const QString& file) {
        dbtest::Conn c(file);
        return dbtest::One(c.db(), "SELECT count(*) FROM TBmitpall");
    }
    // A copy of the data file with one more member, at `path`.
    void NewerCopy(const QString& path) {
        ASSERT_TRUE(QFile::copy(dir.file("Tovel.dat"), path));
        dbtest::Conn c(path);
        dbtest::Exec(c.db(), "INSERT INTO TBmitpall (ID, family) VALUES (2, 'לוי')");
    }
    TempFolder dir;
};

TEST_F(FolderSyncFails, PutInPlaceStandsByARenameThatWasMade) {
    const QString dat = dir.file("Tovel.dat");
    NewerCopy(dir.file("new.dat"));
    int calls = 0;
    setFolderSyncFault([&calls](const QString&) {
        ++calls;
        return EIO;
    });
    QString error;
    EXPECT_TRUE(PutInPlace(dir.file("new.dat"), dat, &error)) << error.toStdString();
    EXPECT_GE(calls, 1);
    EXPECT_FALSE(QFile::exists(dir.file("new.dat")));
    EXPECT_EQ(Members(dat), "2");
}

TEST_F(FolderSyncFails, RecoveryKeepsTheNewFileItPutInPlace) {
    const QString dat = dir.file("Tovel.dat");
    // A restore killed with its record written, its new file whole and the
    // data file's name empty (the old file kept under its dated name).
    const QString aside = SetAsideName(dir.path(), QDateTime::currentDateTime().addSecs(-60));
    NewerCopy(WorkPartPath(dat));
    ASSERT_TRUE(QFile::rename(dat, aside));
    QString error;
    ASSERT_TRUE(WriteSwapRecord(
        dat, {"restore", QFileInfo(aside).fileName(), QFileInfo(WorkPartPath(dat)).fileName()},
        &error))
        << error.toStdString();
    setFolderSyncFault([](const QString&) { return EIO; });
    const RecoveryReport r = RecoverDataFile(dat, 0, 0);
    setFolderSyncFault({});
    EXPECT_EQ(r.outcome, RecoveryReport::Outcome::Finished) << r.message.toStdString();
    EXPECT_EQ(Members(dat), "2");
    EXPECT_EQ(Members(aside), "1");
    EXPECT_FALSE(QFile::exists(SwapRecordPath(dat)));
}

} // namespace
