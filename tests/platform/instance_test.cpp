// The single-copy guard, in one process and with two real processes.
#include "platform/instance.h"
#include "support/tempfolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using tovel::InstanceGuard;

namespace {

// Reads lines from a process until one equals `line` or the time is up.
bool waitForLine(QProcess& p, const QByteArray& line, int ms = 10000) {
    // One deadline covers the whole call, however many lines arrive; the 100 ms waits below only
    // slice it, so a silent process is still checked for its end about ten times a second.
    QDeadlineTimer deadline(ms);
    QByteArray seen;
    while (!deadline.hasExpired()) {
        // Lines already buffered are taken first: waitForReadyRead waits for new data and would
        // sit out its slice beside an unread line.
        if (p.canReadLine() || p.waitForReadyRead(100)) {
            while (p.canReadLine()) {
                // Lines that do not match are consumed and dropped, and reading stops at the
                // match, so a later call sees only what came after it.
                if (p.readLine().trimmed() == line) return true;
            }
        }
        // A process that has ended with no full line left cannot print the awaited one, so the
        // wait ends early.
        if (p.state() == QProcess::NotRunning && !p.canReadLine()) return false;
    }
    return false;
}

// Ends the process by killing it, so it gets no chance to clean up after itself; one that has
// already ended is left alone.
void stop(QProcess& p) {
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
    }
}

TEST(InstanceGuard, KeyDependsOnTheCanonicalFolder) {
    TempFolder a;
    TempFolder b;
    EXPECT_EQ(InstanceGuard::keyFor(a.path()), InstanceGuard::keyFor(a.path() + "/./"));
    // Goes up and back down by name, as /tmp/x/../x for /tmp/x: another spelling of one folder
    // must give one key.
    EXPECT_EQ(InstanceGuard::keyFor(a.path()),
              InstanceGuard::keyFor(a.path() + "/../" + QFileInfo(a.path()).fileName()));
    EXPECT_NE(InstanceGuard::keyFor(a.path()), InstanceGuard::keyFor(b.path()));
    // Neither file lives in the program folder, which other computers share.
    EXPECT_FALSE(InstanceGuard::lockPath(InstanceGuard::keyFor(a.path())).startsWith(a.path()));
    EXPECT_FALSE(InstanceGuard::socketPath(InstanceGuard::keyFor(a.path())).startsWith(a.path()));
}

TEST(InstanceGuard, SecondGuardOnTheSameFolderIsRefused) {
    TempFolder a;
    TempFolder b;
    InstanceGuard first;
    ASSERT_TRUE(first.TstInstance(a.path()));
    EXPECT_TRUE(first.TstInstance(a.path())); // asking again keeps the lock
    InstanceGuard other;
    EXPECT_TRUE(other.TstInstance(b.path())); // another folder is free
    {
        InstanceGuard second;
        EXPECT_FALSE(second.TstInstance(a.path()));
    }
}

TEST(InstanceGuard, FolderIsFreeAgainWhenTheFirstGuardEnds) {
    TempFolder a;
    {
        // The inner scope destroys the guard, and that alone has to release the folder.
        InstanceGuard first;
        ASSERT_TRUE(first.TstInstance(a.path()));
    }
    InstanceGuard again;
    EXPECT_TRUE(again.TstInstance(a.path()));
}

TEST(InstanceGuard, SecondProcessRaisesTheFirstAndEnds) {
    TempFolder folder;
    QProcess first;
    first.start(QStringLiteral(TOVEL_INSTANCE_PROBE), {folder.path()});
    ASSERT_TRUE(first.waitForStarted(5000));
    // The second copy may start only once the first has reported itself, or the two would race for
    // the folder.
    ASSERT_TRUE(waitForLine(first, "first"));

    // The second round shows that the first copy still answers after it has been raised once.
    for (int round = 0; round < 2; ++round) {
        QProcess second;
        second.start(QStringLiteral(TOVEL_INSTANCE_PROBE), {folder.path()});
        ASSERT_TRUE(second.waitForFinished(10000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(second.readAllStandardOutput().trimmed(), "second");
        // Each round consumes its own "raise" line, so the one from round 0 cannot satisfy round
        // 1.
        EXPECT_TRUE(waitForLine(first, "raise")) << "round " << round;
        EXPECT_EQ(first.state(), QProcess::Running);
    }
    stop(first);
}

TEST(InstanceGuard, CopyThatDiedLeavesTheFolderFree) {
    TempFolder folder;
    QProcess first;
    first.start(QStringLiteral(TOVEL_INSTANCE_PROBE), {folder.path()});
    ASSERT_TRUE(first.waitForStarted(5000));
    ASSERT_TRUE(waitForLine(first, "first"));
    stop(first); // killed: lock and socket files stay behind

    QProcess next;
    next.start(QStringLiteral(TOVEL_INSTANCE_PROBE), {folder.path()});
    ASSERT_TRUE(next.waitForStarted(5000));
    EXPECT_TRUE(waitForLine(next, "first"));
    stop(next);
}

TEST(InstanceGuard, SecondProgramOnTheSameFolderEndsAtOnce) {
    const QString program = QStringLiteral(TOVEL_PROGRAM);
    if (!QFileInfo::exists(program)) GTEST_SKIP() << "tovel is not built";
    TempFolder folder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // An inherited value must not play a part here: the folder is given by --folder.
    env.remove("TOVEL_FOLDER");

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {"--folder", folder.path()});
    ASSERT_TRUE(first.waitForStarted(5000));
    // The first copy is up once it holds the lock; wait for it.
    const QString lock = InstanceGuard::lockPath(InstanceGuard::keyFor(folder.path()));
    QDeadlineTimer deadline(15000);
    // waitForFinished serves as a 100 ms pause that is cut short if the program ends; the loop
    // also stops then, instead of using up its 15 seconds.
    while (!QFileInfo::exists(lock) && !deadline.hasExpired() && first.state() == QProcess::Running)
        first.waitForFinished(100);
    ASSERT_TRUE(QFileInfo::exists(lock));
    EXPECT_TRUE(QFileInfo(folder.file("pic")).isDir());

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {"--folder", folder.path()});
    // The second copy has to end by itself; one that stayed open would run into this timeout.
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    stop(first);
}

} // namespace
