// A damaged file is always found and has a way forward, and every swap
// waits for every station, with two stations on one folder (each a process
// of its own): a file damaged while a station runs is not sealed as closed
// cleanly, so the next start asks about it and offers the dated copy; the
// damaged-file question moves nothing while another station has the file
// open, and its Enter changes nothing; a station stays seen whatever
// happens to the stations' lock file, and where the locks fail its rows
// speak for it; a refusal names only the stations that hold the file; and
// a file a swap puts in place keeps the old one's mode.
#include "app/frmtovel.h"
#include "app/startup.h"
#include "common/dbmain.h"
#include "db/backup.h"
#include "db/cleanclose.h"
#include "db/newdb.h"
#include "db/stationwait.h"
#include "db/swap/swap.h"
#include "members/memberstore.h"
#include "settings/frmcontrol.h"
#include "shellfixture.h"
#include "support/boxes.h"
#include "support/dbtestutil.h"
#include "support/files.h"
#include "support/press.h"
#include "support/stations.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::FileBytes;
using testsupport::Inode;
using testsupport::WaitForFile;

using namespace tovel;

namespace {

const char* const kVariable = "TOVEL_DAMAGED_STATION";
const char* const kTickVariable = "TOVEL_DAMAGED_STATION_TICK_MS";
constexpr int kTickMs = 200;

// The other station. Its task: the folder, the file it says it is ready by,
// the file that tells it to stop, what it does, and its computer and user
// names. "open": runs the program until told to stop, then closes it as a
// user does; "lockfault": the same on a share whose byte locks fail; "claim":
// tries a swap's claim and prints its refusal; "start": starts the program,
// every question closed, and prints what it said; "restore", "compact": the
// swap, from the file named by the ready file's name + ".source";
// "refused": runs the program, and once told (the ready file's name +
// ".go") presses the settings window's restore of that file, says it did
// (".pressed"), saves a member, waits to be told (".mended"), saves another
// and prints what each save and box said.
class DamagedStation : public RealStartupFixture {};

TEST_F(DamagedStation, DoesItsTask) {
    const QString task = qEnvironmentVariable(kVariable);
    if (task.isEmpty()) GTEST_SKIP() << "runs as a station of the damaged-file tests only";
    const QStringList parts = task.split(u'|');
    ASSERT_EQ(parts.size(), 6);
    const QString run = parts[0], ready = parts[1], stop = parts[2], mode = parts[3];
    const QString computer = parts[4], user = parts[5];
    services().computerName = [computer] { return computer; };
    services().userName = [user] { return user; };
    setThisStation(computer, user);
    const int tick = qEnvironmentVariableIntValue(kTickVariable);
    setPresenceTickMs(tick > 0 ? tick : kTickMs);
    setPresenceWatchMs(1000);
    setStationWaitTimeout(300);
    const QString dat = QDir(run).filePath("Tovel.dat");
    if (mode == "claim") {
        SwapCoordinator swap(dat);
        QString error;
        const bool claimed = swap.lock(&error) && swap.watch(&error);
        std::printf("claimed=%d\nerror=%s\n", claimed ? 1 : 0, error.toUtf8().constData());
        std::fflush(stdout);
        return;
    }
    if (mode == "restore" || mode == "compact") {
        QString error;
        const bool done = mode == "restore"
                              ? RestoreDataFile(dat, ready + ".source", SetAsidePath(dat), &error)
                              : CompactDataFile(dat, SetAsidePath(dat), &error);
        std::printf("done=%d\nerror=%s\n", done ? 1 : 0, error.toUtf8().constData());
        std::fflush(stdout);
        return;
    }
    if (mode == "start") {
        setMsgBoxHandler([&](const MsgBoxCall& c) {
            boxes.push_back(c);
            return vb::vbCancel;
        });
        FrmTovel window;
        const StartupResult r = RunStartup(window, run);
        std::printf("ok=%d\nclosed=%d\n", r.ok ? 1 : 0, r.closedWhileReplaced ? 1 : 0);
        for (const MsgBoxCall& b : boxes)
            std::printf("box=%s\n", b.prompt.toUtf8().constData());
        std::fflush(stdout);
        CloseDataFiles();
        return;
    }
    if (mode == "lockfault") setPresenceLockFault([] { return ENOLCK; });
    QPointer<FrmTovel> window = new FrmTovel;
    const StartupResult r = RunStartup(*window, run);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    QFile(ready).open(QIODevice::WriteOnly);
    if (mode == "refused") {
        auto waitFor = [](const QString& file) {
            QElapsedTimer t;
            t.start();
            while (!QFile::exists(file) && t.elapsed() < 60000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                QThread::msleep(20);
            }
        };
        auto save = [](int id) {
            QSqlQuery q(DbMain());
            q.prepare(QStringLiteral("INSERT INTO TBmitpall (ID, family, privt) VALUES (?, ?, ?)"));
            q.addBindValue(id);
            q.addBindValue(QStringLiteral("נשמר"));
            q.addBindValue(QString::number(id));
            const bool saved = q.exec();
            std::printf("saved%d=%d %s\n", id, saved ? 1 : 0,
                        q.lastError().text().toUtf8().constData());
        };
        waitFor(ready + ".go");
        setFileChooser([ready](const FileRequest&) { return ready + ".source"; });
        setMsgBoxHandler([&](const MsgBoxCall& c) {
            boxes.push_back(c);
            return (c.style & 0xF) == vb::vbYesNo ? vb::vbYes : vb::vbOK;
        });
        QPointer<FrmControl> control = new FrmControl(FrmControlHooks{nullptr, [] {}, [] {}, {}});
        control->show();
        auto* button = control->findChild<QPushButton*>(QStringLiteral("גיבוי(2)"));
        ASSERT_NE(button, nullptr);
        testsupport::Press(button);
        delete control.data();
        setFileChooser({});
        QFile(ready + ".pressed").open(QIODevice::WriteOnly);
        save(9021);
        waitFor(ready + ".mended");
        save(9022);
        for (const MsgBoxCall& b : boxes)
            std::printf("box=%s\n", b.prompt.toUtf8().constData());
        std::fflush(stdout);
    }
    QElapsedTimer t;
    t.start();
    while (window && window->isVisible() && !QFile::exists(stop) && t.elapsed() < 90000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    // A normal exit: the window closes, then the data files, as the program
    // does once its event loop ends.
    delete window.data();
    CloseDataFiles();
    setPresenceLockFault({});
}

class DamagedFiles : public RealStartupFixture {
protected:
    void SetUp() override {
        RealStartupFixture::SetUp();
        run_ = folder.file("run");
        ASSERT_TRUE(QDir().mkpath(run_));
        dat_ = QDir(run_).filePath("Tovel.dat");
        pic_ = QDir(run_).filePath("Tovel.pic");
        setPresenceTickMs(kTickMs);
        setPresenceWatchMs(1000);
    }
    void TearDown() override {
        for (auto& p : stations_)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
        setPresenceTickMs(3000);
        setPresenceWatchMs(3500);
        setPresenceLockFault({});
        RealStartupFixture::TearDown();
    }
    // The program's files in a fresh folder, both big enough for a 52nd
    // page: members with long names and pictures of some kilobytes each.
    void Fill() {
        CloseDataFiles();
        QDir(run_).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(run_));
        QString error;
        ASSERT_TRUE(OpenDataFiles(run_, &error)) << error.toStdString();
        dbtest::Exec(DbMain(), "UPDATE TBcontrol SET שם_בית_כנסת = 'אוהל משה' WHERE record = 1");
        ASSERT_TRUE(DbMain().transaction());
        for (int i = 1; i <= 3000; ++i)
            dbtest::Exec(DbMain(), "INSERT INTO TBmitpall (ID, family, privt) VALUES (?, ?, 'דוד')",
                         {i, QStringLiteral("כהן").repeated(14) + QString::number(i)});
        ASSERT_TRUE(DbMain().commit());
        for (int i = 1; i <= 80; ++i)
            dbtest::Exec(PicDB(), "INSERT INTO TBmitpall (ID, תמונה) VALUES (?, ?)",
                         {i, QByteArray(5000, char('a' + i % 20))});
        CloseDataFiles();
    }
    // Starts another station with `mode`, and waits until its program runs
    // (for the modes that run it).
    QProcess* Station(const QString& mode, const QString& computer, const QString& user,
                      const std::function<void()>& inChild = {}, const QString& name = "a") {
        const QString ready = folder.file(name + ".ready"), stop = folder.file(name + ".stop");
        QFile::remove(ready);
        QFile::remove(stop);
        stations_.push_back(testsupport::StartStation(
            "DamagedStation.DoesItsTask", kVariable,
            QStringList{run_, ready, stop, mode, computer, user}.join(u'|'),
            QProcess::SeparateChannels, inChild));
        QProcess* p = stations_.back().get();
        EXPECT_TRUE(p->waitForStarted());
        if (mode == "open" || mode == "lockfault" || mode == "refused") {
            EXPECT_TRUE(WaitForFile(ready))
                << QString::fromUtf8(p->readAllStandardError()).toStdString();
        }
        return p;
    }
    // Tells the station to stop and waits for its end; what it printed.
    QString Finish(QProcess* p, const QString& name = "a") {
        QFile(folder.file(name + ".stop")).open(QIODevice::WriteOnly);
        EXPECT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << QString::fromUtf8(p->readAllStandardError()).toStdString();
        return QString::fromUtf8(p->readAllStandardOutput());
    }
    // Overwrites 64 bytes of the file's 52nd page, as another program or a
    // failing disk would.
    static void DamagePage52(const QString& file) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray header = f.read(18);
        int page = (quint8(header[16]) << 8) | quint8(header[17]);
        if (page == 1) page = 65536;
        ASSERT_GT(f.size(), qint64(page) * 52) << "the file has no 52nd page";
        ASSERT_TRUE(f.seek(qint64(page) * 51));
        f.write(QByteArray(64, char(0x5a)));
    }
    // A start-up on this process, the boxes answered by `answer`.
    StartupResult Start(const std::function<int(const MsgBoxCall&)>& answer) {
        boxes.clear();
        questions.clear();
        setMsgBoxHandler([this, answer](const MsgBoxCall& c) {
            boxes.push_back(c);
            return answer(c);
        });
        FrmTovel window;
        return RunStartup(window, run_);
    }
    static std::function<void()> AsNobody() {
        return [] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        };
    }
    // The folder and its files open to every user, as a shared folder is.
    void ShareWithEveryone() {
        ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
        ::chmod(QFile::encodeName(run_).constData(), 0777);
        for (const QString& f : QDir(run_).entryList(QDir::Files | QDir::Hidden))
            ::chmod(QFile::encodeName(QDir(run_).filePath(f)).constData(), 0666);
    }

    QString run_, dat_, pic_;
    std::vector<std::unique_ptr<QProcess>> stations_;
};

// A file damaged while a station runs (64 bytes of its 52nd page
// overwritten), and the station then closed as usual: no mark says the file
// was closed cleanly, so the next start reads it whole, asks about it and
// offers the dated copy beside it. For the data file and the pictures file.
TEST_F(DamagedFiles, AFileDamagedDuringARunIsNotSealedAndTheNextStartOffersTheCopy) {
    const struct {
        const char* what;
        bool pictures;
        const char* problem;
    } cases[] = {
        {"the data file", false, "קובץ הנתונים פגום"},
        {"the pictures file", true, "קובץ התמונות פגום"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fill();
        const QString file = c.pictures ? pic_ : dat_;
        const QString copy =
            SetAsideName(run_, QDateTime::currentDateTime().addDays(-1),
                         c.pictures ? QStringLiteral(".pic") : QStringLiteral(".dat"));
        ASSERT_TRUE(QFile::copy(file, copy));
        QProcess* other = Station("open", "עזרת-נשים-2", "גבאי");
        DamagePage52(file);
        Finish(other);
        const QByteArray damaged = FileBytes(file);
        EXPECT_FALSE(ClosedCleanlyAsIs(file)) << "the damaged file was sealed as closed cleanly";
        const StartupResult r = Start([](const MsgBoxCall& b) {
            return (b.style & 0xF) == vb::vbYesNoCancel ? vb::vbYes : vb::vbOK;
        });
        ASSERT_FALSE(boxes.empty()) << "no question about the damaged file";
        EXPECT_TRUE(boxes[0].prompt.contains(QString::fromUtf8(c.problem)))
            << Prompts().toStdString();
        EXPECT_TRUE(boxes[0].prompt.contains(QFileInfo(copy).fileName()))
            << Prompts().toStdString();
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        // The damaged file is kept as it was, and the copy serves.
        const QStringList aside = QDir(run_).entryList(
            {c.pictures ? "Tovel-damaged-*.pic" : "Tovel-damaged-*.dat"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(FileBytes(QDir(run_).filePath(aside[0])) == damaged);
        EXPECT_EQ(dbtest::One(c.pictures ? PicDB() : DbMain(), "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(dbtest::One(c.pictures ? PicDB() : DbMain(), "SELECT count(*) FROM TBmitpall"),
                  c.pictures ? "80" : "3000");
        CloseDataFiles();
    }
}

// A start on a file whose check a mark spared, where the start then meets
// the file damaged (a mark written before the damage was known): the mark
// goes and the question comes in the same start.
TEST_F(DamagedFiles, AStartThatMeetsDamageInASparedFileAsksAtOnce) {
    Fill();
    const QString copy = SetAsideName(run_, QDateTime::currentDateTime().addDays(-1));
    ASSERT_TRUE(QFile::copy(dat_, copy));
    // The schema read at every start meets the damage: its page overwritten
    // and the mark written over the damaged state, as a run of old did.
    {
        QString error;
        ASSERT_TRUE(OpenDataFiles(run_, &error)) << error.toStdString();
        CloseDataFiles();
    }
    QFile f(dat_);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(100));
    f.write(QByteArray(64, char(0x5a)));
    f.close();
    const QByteArray damaged = FileBytes(dat_);
    MarkClosedCleanly(dat_, FileErrorsSeen());
    ASSERT_TRUE(ClosedCleanlyAsIs(dat_));
    const StartupResult r = Start([](const MsgBoxCall& b) {
        return (b.style & 0xF) == vb::vbYesNoCancel ? vb::vbYes : vb::vbOK;
    });
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes[0].prompt.contains("קובץ הנתונים פגום")) << Prompts().toStdString();
    EXPECT_TRUE(boxes[0].prompt.contains(QFileInfo(copy).fileName())) << Prompts().toStdString();
    const QStringList aside = QDir(run_).entryList({"Tovel-damaged-*.dat"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(FileBytes(QDir(run_).filePath(aside[0])) == damaged);
}

// The damaged-file question while another station has the file open: its
// answer moves nothing, and the refusal names that station; Enter on it
// (its default) changes nothing either.
TEST_F(DamagedFiles, TheDamagedFileQuestionMovesNothingWhileAnotherStationIsOpen) {
    Fill();
    const QString copy = SetAsideName(run_, QDateTime::currentDateTime().addDays(-1));
    ASSERT_TRUE(QFile::copy(dat_, copy));
    QProcess* other = Station("open", "עזרת-נשים-2", "גבאי שני");
    DamagePage52(dat_);
    QFile::remove(CleanCloseMarkName(dat_));
    const ino_t damaged = Inode(dat_);
    for (const int answer : {vb::vbYes, vb::vbNo}) {
        SCOPED_TRACE(answer == vb::vbYes ? "restore the copy" : "a new file");
        const StartupResult r = Start([answer](const MsgBoxCall& b) {
            return (b.style & 0xF) == vb::vbYesNoCancel ? answer : vb::vbOK;
        });
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains("עזרת-נשים-2")) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains("גבאי שני")) << r.error.toStdString();
        EXPECT_EQ(Inode(dat_), damaged) << "the damaged file was moved";
        EXPECT_TRUE(QDir(run_).entryList({"Tovel-damaged-*"}, QDir::Files).isEmpty());
        CloseDataFiles();
    }
    Finish(other);
    const QByteArray bytes = FileBytes(dat_);
    QFile::remove(CleanCloseMarkName(dat_));
    // Enter on the real question: its default closes the program.
    testsupport::RealBoxFor real(QStringLiteral("קובץ הנתונים פגום"), vb::vbOK);
    FrmTovel window;
    const StartupResult r = RunStartup(window, run_);
    ASSERT_EQ(real.pressed.size(), 1);
    EXPECT_EQ(real.pressed.front(), QMessageBox::Cancel);
    EXPECT_TRUE(r.closed);
    EXPECT_TRUE(FileBytes(dat_) == bytes);
    EXPECT_TRUE(QDir(run_).entryList({"Tovel-damaged-*"}, QDir::Files).isEmpty());
}

// A running station stays seen whatever happens to the stations' lock file
// beside the data file, and where the byte locks fail its rows speak for
// it: each time a swap is refused naming it, and the data file stays.
TEST_F(DamagedFiles, AStationIsSeenWhateverHappensToTheStationsLockFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs to run stations as another user";
    const QString lockFile = StationsLockPath(dat_);
    const struct {
        const char* what;
        std::function<void()> fault; // done while the station runs
        bool asNobody;               // the swap tried by another user
        bool lockFault;              // byte locks fail at both stations
    } cases[] = {
        {"the lock file removed", [&] { QFile::remove(lockFile); }, false, false},
        {"the lock file replaced",
         [&] {
             testsupport::WriteFile(lockFile + ".new", QByteArray());
             ::rename(QFile::encodeName(lockFile + ".new").constData(),
                      QFile::encodeName(lockFile).constData());
         },
         false, false},
        {"the lock file made 000", [&] { ::chmod(QFile::encodeName(lockFile).constData(), 0); },
         true, false},
        {"the lock file another user's 0600",
         [&] { ::chmod(QFile::encodeName(lockFile).constData(), 0600); }, true, false},
        {"byte locks failing", [] {}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fill();
        ShareWithEveryone();
        QProcess* other = Station(c.lockFault ? "lockfault" : "open", "עזרת-נשים-2", "גבאי");
        const ino_t before = Inode(dat_);
        c.fault();
        // A moment for the station's beat, as a user's swap comes later.
        QThread::msleep(300);
        QString refusal;
        if (c.asNobody) {
            QProcess* swapper = Station("claim", "מחשב-3", "משתמש-3", AsNobody(), "b");
            ASSERT_TRUE(swapper->waitForFinished(60000));
            const QString out = QString::fromUtf8(swapper->readAllStandardOutput());
            EXPECT_TRUE(out.contains("claimed=0")) << out.toStdString();
            refusal = out.section("error=", 1);
            // Nor does that user's start run unseen: it waits, naming the
            // lock file as the obstacle.
            QProcess* start = Station("start", "מחשב-3", "משתמש-3", AsNobody(), "c");
            ASSERT_TRUE(start->waitForFinished(60000));
            const QString said = QString::fromUtf8(start->readAllStandardOutput());
            EXPECT_TRUE(said.contains("ok=0") && said.contains("closed=1")) << said.toStdString();
            EXPECT_TRUE(said.contains("Tovel.dat.stations")) << said.toStdString();
            EXPECT_TRUE(said.contains("אין הרשאה לפתוח את קובץ הנעילה")) << said.toStdString();
        } else {
            if (c.lockFault) setPresenceLockFault([] { return ENOLCK; });
            SwapCoordinator swap(dat_);
            QString error;
            EXPECT_FALSE(swap.lock(&error) && swap.watch(&error)) << "the swap was let through";
            refusal = error;
            setPresenceLockFault({});
        }
        EXPECT_TRUE(refusal.contains("עזרת-נשים-2")) << refusal.toStdString();
        EXPECT_EQ(Inode(dat_), before);
        Finish(other);
    }
}

// A station whose byte locks the share refuses is seen by a station whose
// locks work: its row says it holds none, and a claim watches its counter.
// Killed, its counter standing still, it holds the file no more.
TEST_F(DamagedFiles, AStationWhoseLocksFailIsSeenByOneWhoseLocksWork) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "running");
        Fill();
        QProcess* other = Station("lockfault", "עזרת-נשים-2", "גבאי");
        if (killed) {
            ::kill(other->processId(), SIGKILL);
            ASSERT_TRUE(other->waitForFinished(10000));
        }
        const ino_t before = Inode(dat_);
        SwapCoordinator swap(dat_);
        QString error;
        const bool claimed = swap.lock(&error) && swap.watch(&error);
        EXPECT_EQ(claimed, killed) << error.toStdString();
        if (!killed) {
            EXPECT_TRUE(error.contains("עזרת-נשים-2")) << error.toStdString();
            Finish(other);
        }
        EXPECT_EQ(Inode(dat_), before);
    }
}

// A restore refused because the stations' lock file cannot be opened (made
// another user's, or of no leave to open, while the station runs) leaves the
// station on its data file: its saves go in, before and after the lock file
// is mended.
TEST_F(DamagedFiles, ARestoreRefusedForTheLockFileLeavesTheStationItsFile) {
    Fill();
    ShareWithEveryone();
    const QString lockFile = StationsLockPath(dat_);
    ASSERT_TRUE(QFile::copy(dat_, folder.file("a.ready.source")));
    ::chmod(QFile::encodeName(folder.file("a.ready.source")).constData(), 0644);
    // As root the station runs as another user, whom a file of mode 0600
    // keeps out; as any other user, mode 0 keeps the station out. The
    // station says where it stands by files beside the folder.
    const bool root = ::geteuid() == 0;
    ::chmod(QFile::encodeName(folder.path()).constData(), 0777);
    QProcess* other =
        Station("refused", "עזרת-נשים-2", "גבאי", root ? AsNobody() : std::function<void()>{});
    const ino_t before = Inode(dat_);
    testsupport::WriteFile(lockFile + ".new", QByteArray());
    ASSERT_EQ(::chmod(QFile::encodeName(lockFile + ".new").constData(), root ? 0600 : 0), 0);
    ASSERT_EQ(::rename(QFile::encodeName(lockFile + ".new").constData(),
                       QFile::encodeName(lockFile).constData()),
              0);
    QFile(folder.file("a.ready.go")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(WaitForFile(folder.file("a.ready.pressed")))
        << QString::fromUtf8(other->readAllStandardError()).toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(lockFile).constData(), 0666), 0);
    QFile(folder.file("a.ready.mended")).open(QIODevice::WriteOnly);
    const QString out = Finish(other);
    EXPECT_TRUE(out.contains("Tovel.dat.stations")) << "the refusal named no lock file:\n"
                                                    << out.toStdString();
    EXPECT_TRUE(out.contains("saved9021=1")) << out.toStdString();
    EXPECT_TRUE(out.contains("saved9022=1")) << out.toStdString();
    EXPECT_EQ(Inode(dat_), before);
    dbtest::Conn c(dat_);
    EXPECT_EQ(dbtest::One(c.db(), "SELECT count(*) FROM TBmitpall WHERE ID IN (9021, 9022)"), "2");
}

// A refusal names only the stations that hold the file: a station killed
// leaves its row, which is not named beside the one that runs.
TEST_F(DamagedFiles, ARefusalNamesOnlyTheStationsThatHoldTheFile) {
    Fill();
    // Beats slow enough that the killed station's row stands still for less
    // than ten of them meanwhile.
    qputenv(kTickVariable, "3000");
    const auto restore = qScopeGuard([] { qunsetenv(kTickVariable); });
    QProcess* killed = Station("open", "מחשב-שנהרג", "משתמש-שנהרג", {}, "k");
    ::kill(killed->processId(), SIGKILL);
    ASSERT_TRUE(killed->waitForFinished(10000));
    QProcess* live = Station("open", "עזרת-נשים-2", "גבאי");
    {
        dbtest::Conn c(dat_);
        ASSERT_EQ(dbtest::One(c.db(), "SELECT count(*) FROM TBcompuser WHERE comp = 'מחשב-שנהרג'"),
                  "1");
    }
    SwapCoordinator swap(dat_);
    QString error;
    EXPECT_FALSE(swap.lock(&error) && swap.watch(&error));
    EXPECT_TRUE(error.contains("עזרת-נשים-2")) << error.toStdString();
    EXPECT_FALSE(error.contains("מחשב-שנהרג")) << error.toStdString();
    Finish(live);
}

// A restore or a compaction made by one user over a data file all users may
// write leaves the new file as writable to all.
TEST_F(DamagedFiles, AFileASwapPutsInPlaceKeepsTheOldFilesMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs to run the swap as another user";
    for (const char* mode : {"restore", "compact"}) {
        SCOPED_TRACE(mode);
        Fill();
        ShareWithEveryone();
        ASSERT_TRUE(QFile::copy(dat_, folder.file("b.ready.source")));
        ::chmod(QFile::encodeName(folder.file("b.ready.source")).constData(), 0644);
        QProcess* swapper = Station(mode, "מחשב-3", "משתמש-3", AsNobody(), "b");
        ASSERT_TRUE(swapper->waitForFinished(60000));
        const QString out = QString::fromUtf8(swapper->readAllStandardOutput());
        ASSERT_TRUE(out.contains("done=1"))
            << out.toStdString()
            << QString::fromUtf8(swapper->readAllStandardError()).toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(dat_).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u) << "the swap was not made by the other user";
        EXPECT_EQ(st.st_mode & 0777, 0666u);
        QFile::remove(folder.file("b.ready.source"));
    }
}

} // namespace

namespace {

// Start-up that cannot open the data file's lock file in a folder it may
// write (the lock file another user's, left 0600) names the lock file as
// what stands in the way, not the folder.
TEST_F(DamagedFiles, TheLockFileWaitNamesTheLockFileInAWritableFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs to run a station as another user";
    Fill();
    ShareWithEveryone();
    testsupport::WriteFile(LockPath(dat_), QByteArray());
    ::chmod(QFile::encodeName(LockPath(dat_)).constData(), 0600);
    QProcess* start = Station("start", "מחשב-3", "משתמש-3", AsNobody(), "c");
    ASSERT_TRUE(start->waitForFinished(60000));
    const QString said = QString::fromUtf8(start->readAllStandardOutput());
    EXPECT_TRUE(said.contains("closed=1")) << said.toStdString();
    EXPECT_TRUE(said.contains("Tovel.dat.lock")) << said.toStdString();
    EXPECT_TRUE(said.contains("אין הרשאה לפתוח את קובץ הנעילה")) << said.toStdString();
    EXPECT_FALSE(said.contains("אין הרשאה לכתוב בתיקייה")) << said.toStdString();
}

// The notice of a data file deleted at the user's request speaks the
// deleted file's language, its button too.
TEST_F(DamagedFiles, TheDeletedAtYourRequestNoticeHasButtonsOfItsLanguage) {
    Fill();
    {
        dbtest::Conn c(dat_);
        dbtest::Exec(c.db(), "UPDATE TBcontrol SET Language = 1 WHERE record = 1");
    }
    QString error;
    ASSERT_TRUE(SetDataFileAside(dat_, SetAsidePath(dat_), &error)) << error.toStdString();
    QStringList notices, buttons;
    testsupport::OnEachBox answer([&](QMessageBox* box, QWidget* keys) {
        notices << box->text();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text().remove(u'&');
        QPointer<QWidget> target(keys);
        QTimer::singleShot(0, box, [target] {
            if (target) QTest::keyClick(target, Qt::Key_Return);
        });
    });
    FrmTovel window;
    const StartupResult r = RunStartup(window, run_);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_TRUE(notices.front().contains("deleted at your request"))
        << notices.join(" | ").toStdString();
    ASSERT_FALSE(buttons.isEmpty());
    EXPECT_EQ(buttons.front(), "OK") << buttons.join(" | ").toStdString();
}

} // namespace

namespace {

// A member's save while the pictures file is damaged (its picture pages
// overwritten during the run): his other fields are stored and the outcome
// says that his picture was not; with the pictures file whole both are.
TEST_F(DamagedFiles, ADamagedPicturesFileKeepsOnlyThePictureFromBeingStored) {
    const struct {
        const char* what;
        bool damaged;
    } cases[] = {{"a whole pictures file", false}, {"a damaged pictures file", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fill();
        QString error;
        ASSERT_TRUE(OpenDataFiles(run_, &error)) << error.toStdString();
        if (c.damaged) {
            // Every page after the first: whichever holds member 7's picture.
            QFile f(pic_);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(4096);
            f.write(QByteArray(int(f.size()) - 4096, char(0x5a)));
        }
        const members::Outcome out = members::SaveMember(
            7, {{"telephone", QStringLiteral("02-5555555")}}, QByteArray(3000, 'p'));
        EXPECT_TRUE(out.ok) << out.error.toStdString();
        EXPECT_EQ(out.pictureNotStored, c.damaged);
        EXPECT_EQ(dbtest::One(DbMain(), "SELECT telephone FROM TBmitpall WHERE ID = 7"),
                  "02-5555555");
        if (!c.damaged) {
            EXPECT_EQ(members::ReadPicture(7), QByteArray(3000, 'p'));
        }
        CloseDataFiles();
    }
}

} // namespace
