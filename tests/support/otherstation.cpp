/*
 * Plays a second station against a data file by starting a separate process for one of the
 * OtherStation tests below. The calling side packs a task into an environment variable, one part a
 * line, and the test reads it back by position, so both sides must keep the same order. Answers
 * return through small files: a result text for a save or a look at the locks, and a pair of flag
 * files for the held lock. A separate process is needed because POSIX record locks never conflict
 * within one process.
 */
#include "support/otherstation.h"

#include "common/dbmain.h"
#include "db/dbdef.h"
#include "db/stationwait.h"
#include "db/transaction.h"
#include "platform/inputbox.h"
#include "support/openstatements.h"
#include "support/stations.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Each variable both carries a task and switches its test on: in an ordinary run it is unset,
// Parts gives a single empty part, and the test skips itself.
const char* const kSaveVariable = "TOVEL_OTHER_STATION_SAVE";
const char* const kHoldVariable = "TOVEL_OTHER_STATION_HOLD";
const char* const kLookVariable = "TOVEL_OTHER_STATION_LOOK";

// SQLite's lock bytes in a file of the unix VFS.
constexpr off_t kPendingByte = 0x40000000;
// The reserved byte lies between the two, at kPendingByte + 1; the shared range runs from
// 0x40000002 to 0x400001FF.
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;

// The lock another process holds on the range, as F_GETLK tells it.
QString HeldOn(int fd, const char* what, off_t start, off_t length) {
    // The probe asks about a write lock because that conflicts with read locks as well as write
    // locks; a read probe would miss readers. F_GETLK takes no lock: it overwrites `fl` with one
    // conflicting lock, or sets F_UNLCK when there is none.
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    if (::fcntl(fd, F_GETLK, &fl) != 0) return QStringLiteral("%1: F_GETLK failed").arg(what);
    if (fl.l_type == F_UNLCK) return QString();
    return QStringLiteral("%1 byte held (%2) by process %3")
        .arg(QLatin1String(what),
             fl.l_type == F_RDLCK ? QStringLiteral("read") : QStringLiteral("write"))
        .arg(fl.l_pid);
}

// A task's parts, one a line: the data file, then what the task needs.
QStringList Parts(const char* variable) {
    // The split is by line break alone, so a part that contains one, such as SQL over two lines,
    // would shift every part after it.
    return qEnvironmentVariable(variable).split(u'\n');
}

} // namespace

QString SaveAtOtherStation(const QString& dataFile, const QString& sql, int waitMs) {
    QTemporaryDir side;
    const QString result = side.filePath(QStringLiteral("result"));
    const auto station =
        StartStation(QStringLiteral("OtherStation.Saves"), QString::fromLatin1(kSaveVariable),
                     QStringList{dataFile, sql, QString::number(waitMs), result}.join(u'\n'));
    if (!station->waitForStarted()) return QStringLiteral("the other station did not start");
    if (!station->waitForFinished(120000) || station->exitCode() != 0)
        return QStringLiteral("the other station failed");
    const QString said = ReadStationFile(result);
    return said == QLatin1String("saved") ? QString() : said;
}

QString LocksSeenByOtherStation(const QString& dataFile) {
    QTemporaryDir side;
    const QString result = side.filePath(QStringLiteral("result"));
    const auto station =
        StartStation(QStringLiteral("OtherStation.LooksForLocks"),
                     QString::fromLatin1(kLookVariable), QStringList{dataFile, result}.join(u'\n'));
    if (!station->waitForStarted() || !station->waitForFinished(60000) || station->exitCode() != 0)
        return QStringLiteral("the other station failed");
    return ReadStationFile(result);
}

WriteLockAtOtherStation::WriteLockAtOtherStation(const QString& dataFile, int holdMs,
                                                 bool keepsReadsOut) {
    // Process id and object address together keep the flag files of two holders alive at once
    // apart.
    const QString side = QDir(QDir::tempPath())
                             .filePath(QStringLiteral("tovel-hold-%1-%2")
                                           .arg(QCoreApplication::applicationPid())
                                           .arg(quintptr(this)));
    const QString held = side + QStringLiteral(".held");
    release_ = side + QStringLiteral(".release");
    // A leftover held flag would end the wait below at once, and a leftover release flag would
    // make the station let go at once.
    QFile::remove(held);
    QFile::remove(release_);
    station_ = StartStation(QStringLiteral("OtherStation.HoldsTheWriteLock"),
                            QString::fromLatin1(kHoldVariable),
                            QStringList{dataFile, QString::number(holdMs), held, release_,
                                        keepsReadsOut ? QStringLiteral("exclusive") : QString()}
                                .join(u'\n'));
    QElapsedTimer waited;
    waited.start();
    // The wait also ends when the station dies early, for instance on a failed assertion, so
    // `held_` then stays false without the full minute passing.
    while (!QFile::exists(held) && station_->state() != QProcess::NotRunning &&
           waited.elapsed() < 60000)
        QThread::msleep(5);
    held_ = QFile::exists(held);
    QFile::remove(held);
}

WriteLockAtOtherStation::~WriteLockAtOtherStation() {
    // Creating the file is the signal. It is removed only after the wait for the process, since
    // the station polls for it and could miss it otherwise.
    QFile(release_).open(QIODevice::WriteOnly);
    station_->waitForFinished(120000);
    QFile::remove(release_);
}

// The other station's side of SaveAtOtherStation.
TEST(OtherStation, Saves) {
    const QStringList task = Parts(kSaveVariable);
    if (task.size() < 4) GTEST_SKIP() << "runs only as the other station";
    QString error;
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, task[0], &error)) << error.toStdString();
    tovel::setStationWaitTimeout(task[2].toInt());
    QString said = QStringLiteral("saved");
    {
        // The block ends the query and the transaction before CloseDb. The first step that fails
        // decides the text.
        tovel::Transaction tr(DbMain());
        QSqlQuery q(DbMain());
        if (!tr.isActive())
            said = tr.error();
        else if (!q.exec(task[1]))
            said = q.lastError().text();
        else if (!tr.commit(&error))
            said = error;
    }
    tovel::CloseDb(kDbMainConnection);
    // A refused save is reported here and not by an assertion, so the process still exits with 0
    // and the caller gets the reason.
    WriteStationFile(task[3], said);
}

// The other station's side of LocksSeenByOtherStation.
TEST(OtherStation, LooksForLocks) {
    const QStringList task = Parts(kLookVariable);
    if (task.size() < 2) GTEST_SKIP() << "runs only as the other station";
    const int fd = ::open(QFile::encodeName(task[0]).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    QStringList seen;
    // Six looks with five pauses of 100 ms make the half second. Only the last look counts: a lock
    // seen at look 0 and gone at look 1 gives an empty answer after about 100 ms.
    for (int look = 0; look < 6; ++look) {
        if (look) QThread::msleep(100);
        QStringList now;
        for (const QString& held :
             {HeldOn(fd, "pending", kPendingByte, 1), HeldOn(fd, "reserved", kPendingByte + 1, 1),
              HeldOn(fd, "shared", kSharedFirst, kSharedSize)})
            if (!held.isEmpty()) now << held;
        seen = now;
        if (seen.isEmpty()) break;
    }
    ::close(fd);
    WriteStationFile(task[1], seen.join(QStringLiteral("; ")));
}

// The other station's side of WriteLockAtOtherStation.
TEST(OtherStation, HoldsTheWriteLock) {
    const QStringList task = Parts(kHoldVariable);
    if (task.size() < 4) GTEST_SKIP() << "runs only as the other station";
    QString error;
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, task[0], &error)) << error.toStdString();
    {
        // Declared first so that it is destroyed last, after the query and the transaction that
        // hold the file on purpose.
        OtherStationsConnection mine(DbMain());
        const bool exclusive = task.value(4) == QLatin1String("exclusive");
        std::optional<tovel::Transaction> tr;
        QSqlQuery q(DbMain());
        if (exclusive) {
            ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE")))
                << q.lastError().text().toStdString();
        } else {
            tr.emplace(DbMain());
            ASSERT_TRUE(tr->isActive()) << tr->error().toStdString();
        }
        // The flag is made only once the transaction has begun, as the constructor in the other
        // process takes it for the lock being held.
        QFile(task[2]).open(QIODevice::WriteOnly);
        QElapsedTimer held;
        held.start();
        // The time limit lets the station end by itself if no release ever comes.
        while (!QFile::exists(task[3]) && held.elapsed() < task[1].toInt())
            QThread::msleep(5);
        // The plain BEGIN has no Transaction object to end it, so it is rolled back by hand.
        if (exclusive) {
            ASSERT_TRUE(q.exec(QStringLiteral("ROLLBACK")));
        }
    }
    tovel::CloseDb(kDbMainConnection);
}

SaveWhileEachInputBoxWaits::SaveWhileEachInputBoxWaits(const QString& sql,
                                                       std::optional<QString> answer) {
    tovel::setInputBoxHandler(
        [this, sql, answer](const tovel::InputBoxCall&) -> std::optional<QString> {
            ++asked;
            // Runs to its end inside the box's handler, so the box gets its answer only
            // afterwards, and the same answer even when the save failed.
            saved = SaveAtOtherStation(::DbMain().databaseName(), sql);
            return answer;
        });
}

SaveWhileEachInputBoxWaits::~SaveWhileEachInputBoxWaits() {
    // The handler holds `this`, so it must go before the object does. No earlier handler is put
    // back.
    tovel::setInputBoxHandler({});
}

} // namespace testsupport
