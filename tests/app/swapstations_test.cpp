// File swaps with two stations on one folder, each station a process of its
// own (this test program started again): a restore, a set-aside or a
// compaction is refused while another station has the program open, naming
// it, and goes through once it is closed; a station whose data file was
// replaced anyway writes nothing into the file set aside, tells its user and
// closes; a backup is not broken by another station's start-up.
#include "app/frmtovel.h"
#include "app/startup.h"
#include "common/dbmain.h"
#include "db/backup.h"
#include "db/fileswap.h"
#include "db/newdb.h"
#include "settings/frmcontrol.h"
#include "shellfixture.h"
#include "support/dbtestutil.h"
#include "support/files.h"
#include "support/press.h"
#include "support/stations.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testsupport::FileBytes;

using namespace tovel;

namespace {

const char* const kOpenVariable = "TOVEL_OPEN_STATION";
const char* const kBackupVariable = "TOVEL_BACKUP_STATION";
const QString kOtherComputer = QStringLiteral("עזרת-נשים-2");
const QString kOtherUser = QStringLiteral("גבאי ראשון");

bool WaitForFile(const QString& path, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(path) && t.elapsed() < ms)
        QThread::msleep(10);
    return QFile::exists(path);
}

ino_t Inode(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The other station: the program started on the folder under another
// computer's name, its presence row written every 3 seconds by its own
// timer, running until told to stop or until it closes itself. With a
// "swapped" file named it waits for it, then tries to save a change.
class OpenStation : public RealStartupFixture {};

TEST_F(OpenStation, RunsTheProgramUntilToldOrClosed) {
    const QString task = qEnvironmentVariable(kOpenVariable);
    if (task.isEmpty()) GTEST_SKIP() << "runs as a station of the swap tests only";
    const QStringList parts = task.split(u'|');
    ASSERT_EQ(parts.size(), 4);
    const QString run = parts[0], ready = parts[1], stop = parts[2], swapped = parts[3];
    services().computerName = [] { return kOtherComputer; };
    services().userName = [] { return kOtherUser; };
    QPointer<FrmTovel> window = new FrmTovel;
    const StartupResult r = RunStartup(*window, run);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    QFile(ready).open(QIODevice::WriteOnly);
    bool tried = swapped.isEmpty();
    QElapsedTimer t;
    t.start();
    while (window && window->isVisible() && !QFile::exists(stop) && t.elapsed() < 90000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!tried && QFile::exists(swapped)) {
            tried = true;
            QSqlQuery q(DbMain());
            const bool saved = q.exec(
                QStringLiteral("UPDATE TBcontrol SET שם_בית_כנסת = 'נכתב' WHERE record = 1"));
            std::printf("saved=%d\n", saved ? 1 : 0);
        }
        QThread::msleep(20);
    }
    std::printf("closed=%d\n", window && window->isVisible() ? 0 : 1);
    for (const MsgBoxCall& b : boxes)
        std::printf("box=%s\n", b.prompt.toUtf8().constData());
    std::fflush(stdout);
    delete window.data();
}

// The station that backs up: presses the backup button and, once the
// dated copy's work file is written, pauses while another station starts.
class BackupStation : public ShellFixture {};

TEST_F(BackupStation, BacksUpPausingWhileItsWorkFileStands) {
    const QString task = qEnvironmentVariable(kBackupVariable);
    if (task.isEmpty()) GTEST_SKIP() << "runs as a station of the backup test only";
    const QStringList parts = task.split(u'|');
    ASSERT_EQ(parts.size(), 3);
    const QString run = parts[0], paused = parts[1], target = parts[2];
    QString error;
    ASSERT_TRUE(OpenDataFiles(run, &error)) << error.toStdString();
    bool once = false;
    setSwapStepHook([&](const char* step) {
        if (once || QByteArray(step) != "copy written") return;
        once = true;
        QFile(paused).open(QIODevice::WriteOnly);
        QThread::msleep(2500);
    });
    setFileChooser([target](const FileRequest&) { return target; });
    QPointer<FrmControl> window = new FrmControl(FrmControlHooks{nullptr, [] {}, [] {}, {}});
    window->show();
    auto* button = window->findChild<QPushButton*>(QStringLiteral("גיבוי(0)"));
    ASSERT_NE(button, nullptr);
    testsupport::Press(button);
    delete window.data();
    setSwapStepHook({});
    setFileChooser({});
    EXPECT_TRUE(once);
    for (const MsgBoxCall& b : boxes)
        EXPECT_NE(b.style & 0xF0, vb::vbCritical) << b.prompt.toStdString();
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_EQ(QDir(run).entryList({"??????????????.dat"}, QDir::Files).size(), 1);
    CloseDataFiles();
}

class SwapStations : public RealStartupFixture {
protected:
    void SetUp() override {
        RealStartupFixture::SetUp();
        Fresh("run");
    }
    // A program folder of its own with the data (two members), and the copy
    // a restore reads (three).
    void Fresh(const QString& name) {
        run_ = folder.file(name);
        ASSERT_TRUE(QDir().mkpath(run_));
        dat_ = QDir(run_).filePath("Tovel.dat");
        QString error;
        ASSERT_TRUE(OpenDataFiles(run_, &error)) << error.toStdString();
        dbtest::Exec(DbMain(), "UPDATE TBcontrol SET שם_בית_כנסת = 'אוהל משה' WHERE record = 1");
        dbtest::Exec(DbMain(),
                     "INSERT INTO TBmitpall (ID, family, privt) VALUES (1, 'כהן', 'דוד')");
        dbtest::Exec(DbMain(),
                     "INSERT INTO TBmitpall (ID, family, privt) VALUES (2, 'לוי', 'משה')");
        CloseDataFiles();
        source_ = folder.file(name + ".dat");
        ASSERT_TRUE(QFile::copy(dat_, source_));
        dbtest::Conn c(source_);
        dbtest::Exec(c.db(), "INSERT INTO TBmitpall (ID, family, privt) VALUES (3, 'גל', 'רון')");
    }
    void TearDown() override {
        setFileChooser({});
        RealStartupFixture::TearDown();
    }
    // Starts the other station and waits until its program runs.
    std::unique_ptr<QProcess> OpenElsewhere(const QString& swapped = QString()) {
        QFile::remove(folder.file("ready"));
        QFile::remove(folder.file("stop"));
        auto p = testsupport::StartStation(
            "OpenStation.RunsTheProgramUntilToldOrClosed", kOpenVariable,
            QStringList{run_, folder.file("ready"), folder.file("stop"), swapped}.join(u'|'),
            QProcess::SeparateChannels);
        EXPECT_TRUE(p->waitForStarted());
        EXPECT_TRUE(WaitForFile(folder.file("ready")));
        return p;
    }
    QString Close(QProcess* p) {
        QFile(folder.file("stop")).open(QIODevice::WriteOnly);
        EXPECT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << QString::fromUtf8(p->readAllStandardError()).toStdString();
        return QString::fromUtf8(p->readAllStandardOutput());
    }
    // Presses one of the settings window's buttons on this station, every
    // question answered Yes; the boxes it showed.
    QStringList Press(const char* name) {
        boxes.clear();
        setMsgBoxHandler([this](const MsgBoxCall& c) {
            boxes.push_back(c);
            return (c.style & 0xF) == vb::vbYesNo ? vb::vbYes : vb::vbOK;
        });
        setFileChooser([this](const FileRequest&) { return source_; });
        QString error;
        EXPECT_TRUE(OpenDataFiles(run_, &error)) << error.toStdString();
        QPointer<FrmControl> window = new FrmControl(FrmControlHooks{nullptr, [] {}, [] {}, {}});
        window->show();
        auto* button = window->findChild<QPushButton*>(QString::fromUtf8(name));
        EXPECT_NE(button, nullptr) << name;
        if (button) {
            button->show(); // the table-by-table row is hidden in the window's design
            testsupport::Press(button);
        }
        delete window.data();
        CloseDataFiles();
        QStringList out;
        for (const MsgBoxCall& b : boxes)
            out << b.prompt;
        return out;
    }
    QString Members() {
        dbtest::Conn c(dat_);
        return dbtest::One(c.db(), "SELECT count(*) FROM TBmitpall");
    }
    QString run_, dat_, source_;
};

// The data file is not replaced while another station has it open: the
// refusal names the other station's computer and user in the window's
// language; with that station closed the action goes through.
TEST_F(SwapStations, ASwapWaitsForEveryOtherStationToClose) {
    const struct {
        const char* what;
        const char* button;
        std::function<bool()> done; // the action's effect, seen in the folder
    } actions[] = {
        {"restore", "גיבוי(2)", [&] { return QFile::exists(dat_) && Members() == "3"; }},
        {"set-aside", "גיבוי(1)", [&] { return !QFile::exists(dat_); }},
        {"compaction", "גיבוי_שיחזור(4)",
         [&] {
             return QDir(run_).entryList({"??????????????.dat"}, QDir::Files).size() == 1 &&
                    Members() == "2";
         }},
    };
    const struct {
        int language;
        const char* close;
    } languages[] = {{0, "סגור קודם את התוכנה שם"}, {1, "Close the program there first"}};
    for (const auto& lang : languages) {
        for (const auto& a : actions) {
            SCOPED_TRACE(std::string(a.what) + " in language " + std::to_string(lang.language));
            Fresh(QStringLiteral("%1-%2").arg(a.what).arg(lang.language));
            {
                dbtest::Conn c(dat_);
                dbtest::Exec(c.db(), "UPDATE TBcontrol SET Language = ? WHERE record = 1",
                             {lang.language});
            }
            const ino_t inode = Inode(dat_);
            auto other = OpenElsewhere();
            const QStringList refused = Press(a.button);
            const QString all = refused.join(" | ");
            EXPECT_TRUE(all.contains(kOtherComputer)) << all.toStdString();
            EXPECT_TRUE(all.contains(kOtherUser)) << all.toStdString();
            EXPECT_TRUE(all.contains(QString::fromUtf8(lang.close))) << all.toStdString();
            EXPECT_EQ(Inode(dat_), inode);
            EXPECT_FALSE(a.done()) << all.toStdString();
            EXPECT_TRUE(QDir(run_).entryList({"??????????????.dat"}, QDir::Files).isEmpty());
            Close(other.get());
            const QStringList went = Press(a.button);
            EXPECT_TRUE(a.done()) << went.join(" | ").toStdString();
            EXPECT_FALSE(went.join(" | ").contains(kOtherComputer));
        }
    }
}

// A swap forced by hand while another station runs: that station writes
// nothing more into the file set aside, tells its user the data file was
// replaced at another station, and closes.
TEST_F(SwapStations, AStationWhoseFileWasReplacedWritesNothingIntoTheFileSetAside) {
    const QString swapped = folder.file("swapped");
    auto other = OpenElsewhere(swapped);
    const QString aside = SetAsidePath(dat_);
    QString error;
    ASSERT_TRUE(RestoreDataFile(dat_, source_, aside, &error)) << error.toStdString();
    const QByteArray setAside = FileBytes(aside);
    QFile(swapped).open(QIODevice::WriteOnly);
    ASSERT_TRUE(other->waitForFinished(60000));
    const QString out = QString::fromUtf8(other->readAllStandardOutput());
    EXPECT_EQ(other->exitCode(), 0)
        << out.toStdString() << QString::fromUtf8(other->readAllStandardError()).toStdString();
    EXPECT_TRUE(out.contains("saved=0")) << out.toStdString();
    EXPECT_TRUE(out.contains("closed=1")) << out.toStdString();
    EXPECT_TRUE(out.contains("הוחלף בתחנה אחרת")) << out.toStdString();
    EXPECT_EQ(FileBytes(aside), setAside) << "a write landed in the file set aside";
    EXPECT_FALSE(QFile::exists(dat_ + "-journal"));
    {
        dbtest::Conn c(aside);
        EXPECT_EQ(dbtest::One(c.db(), "SELECT שם_בית_כנסת FROM TBcontrol WHERE record = 1"),
                  "אוהל משה");
    }
    EXPECT_EQ(Members(), "3");
}

// A backup whose dated copy is half written while another station starts:
// the start-up waits for it instead of clearing its work file, and the
// backup ends well.
TEST_F(SwapStations, ABackupIsNotBrokenByAnotherStationsStartUp) {
    const QString paused = folder.file("paused");
    const QString target = folder.file("backup.dat");
    auto backup =
        testsupport::StartStation("BackupStation.BacksUpPausingWhileItsWorkFileStands",
                                  kBackupVariable, QStringList{run_, paused, target}.join(u'|'));
    ASSERT_TRUE(backup->waitForStarted());
    ASSERT_TRUE(WaitForFile(paused));
    {
        FrmTovel window;
        const StartupResult r = RunStartup(window, run_);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
    }
    CloseDataFiles();
    ASSERT_TRUE(backup->waitForFinished(60000));
    EXPECT_EQ(backup->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(backup->exitCode(), 0);
    EXPECT_TRUE(QFile::exists(target));
}

} // namespace
