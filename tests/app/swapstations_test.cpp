// File swaps with two stations on one folder, each station a process of its
// own (this test program started again): a restore, a set-aside or a
// compaction is refused while another station has the program open, naming
// it, and goes through once it is closed; a station whose data file was
// replaced anyway writes nothing into the file set aside, tells its user and
// closes; a backup is not broken by another station's start-up.
#include "app/frmmain.h"
#include "app/frmtovel.h"
#include "app/startup.h"
#include "common/dbmain.h"
#include "db/backup.h"
#include "db/filelayer.h"
#include "db/newdb.h"
#include "db/settings.h"
#include "db/stationwait.h"
#include "db/swap/swap.h"
#include "platform/waitline.h"
#include "settings/frmcontrol.h"
#include "shellfixture.h"
#include "support/dbtestutil.h"
#include "support/files.h"
#include "support/press.h"
#include "support/stations.h"
#include "support/tools.h"
#include "support/typetext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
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
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::FileBytes;
using testsupport::Inode;
using testsupport::WaitForFile;

using namespace tovel;

namespace {

const char* const kOpenVariable = "TOVEL_OPEN_STATION";
const char* const kBackupVariable = "TOVEL_BACKUP_STATION";
const char* const kTickVariable = "TOVEL_STATION_TICK_MS";
const QString kOtherComputer = QStringLiteral("עזרת-נשים-2");
const QString kOtherUser = QStringLiteral("גבאי ראשון");

// The other station: the program started on the folder under another
// computer's name, its presence row written every 3 seconds by its own
// timer, running until told to stop or until it closes itself. With a
// "swapped" file named it waits for it, then tries to save a change.
class OpenStation : public RealStartupFixture {};

// Its task: the folder, the files it is told by, how it works ("" plain;
// "change": a change under way, begun before the swap and ended after it;
// "busy": its windows held by long work once it runs; "write": a write of
// its own held for 8 seconds once it runs; "box": the backup copy's box
// left open until the "swapped" file comes; "refused BUTTON": the settings
// window's BUTTON pressed, every question answered Yes, its refusal left
// open until the "swapped" file comes, then a member saved), and its
// computer and user names.
TEST_F(OpenStation, RunsTheProgramUntilToldOrClosed) {
    const QString task = qEnvironmentVariable(kOpenVariable);
    if (task.isEmpty()) GTEST_SKIP() << "runs as a station of the swap tests only";
    const QStringList parts = task.split(u'|');
    ASSERT_EQ(parts.size(), 7);
    const QString run = parts[0], ready = parts[1], stop = parts[2];
    QString swapped = parts[3];
    const QString mode = parts[4], computer = parts[5], user = parts[6];
    // A box of this station's own left open: says the station is ready, and
    // takes its events until the file `swapped` says to answer it.
    const auto readyUntilSwapped = [&] {
        QFile(ready).open(QIODevice::WriteOnly);
        QElapsedTimer open;
        open.start();
        while (!QFile::exists(swapped) && open.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(20);
        }
    };
    services().computerName = [computer] { return computer; };
    services().userName = [user] { return user; };
    // A test that watches with a shortened watch has this station beat as
    // much faster.
    if (const int tick = qEnvironmentVariableIntValue(kTickVariable); tick > 0)
        setPresenceTickMs(tick);
    QPointer<FrmTovel> window = new FrmTovel;
    const StartupResult r = RunStartup(*window, run);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    if (mode == "change") {
        // A change begun, its page in the file's journal, before the swap.
        QSqlQuery q(DbMain());
        ASSERT_TRUE(q.exec("BEGIN"));
        ASSERT_TRUE(q.exec("UPDATE TBcontrol SET שם_בית_כנסת = 'בתוך' WHERE record = 1"));
    }
    if (mode == "box") {
        // The backup copy's box left open, until the file `swapped` says to
        // answer it: the data file's connection is closed meanwhile.
        setFileChooser([run](const FileRequest&) { return run + QStringLiteral("-copy.dat"); });
        setMsgBoxHandler([&](const MsgBoxCall& c) {
            boxes.push_back(c);
            readyUntilSwapped();
            return vb::vbOK;
        });
        QPointer<FrmControl> control = new FrmControl(FrmControlHooks{nullptr, [] {}, [] {}, {}});
        control->show();
        auto* button = control->findChild<QPushButton*>(QStringLiteral("גיבוי(0)"));
        ASSERT_NE(button, nullptr);
        testsupport::Press(button);
        delete control.data();
        QSqlQuery q(DbMain());
        std::printf("members=%s\n", q.exec("SELECT count(*) FROM TBmitpall") && q.next()
                                        ? q.value(0).toString().toUtf8().constData()
                                        : "none");
        swapped.clear(); // answered: no save to try
    }
    if (mode.startsWith("refused ")) {
        // Its own swap, refused: the box that says so stays open (this
        // station ready meanwhile) until told to answer it.
        setFileChooser([run](const FileRequest&) { return run + QStringLiteral(".dat"); });
        setMsgBoxHandler([&](const MsgBoxCall& c) {
            boxes.push_back(c);
            if ((c.style & 0xF) == vb::vbYesNo) return vb::vbYes;
            readyUntilSwapped();
            return vb::vbOK;
        });
        QPointer<FrmControl> control = new FrmControl(FrmControlHooks{nullptr, [] {}, [] {}, {}});
        control->show();
        auto* button = control->findChild<QPushButton*>(mode.section(u' ', 1));
        ASSERT_NE(button, nullptr);
        button->show(); // the table-by-table row is hidden in the window's design
        testsupport::Press(button);
        delete control.data();
        // A member saved afterwards lands in the file this station had.
        QSqlQuery q(DbMain());
        q.prepare(QStringLiteral("INSERT INTO TBmitpall (ID, family, privt) VALUES (9, ?, ?)"));
        q.addBindValue(QStringLiteral("נשמר"));
        q.addBindValue(QStringLiteral("אחרי"));
        const bool saved = q.exec();
        std::printf("saved=%d\nerror=%s\nasked=%d\n", saved ? 1 : 0,
                    q.lastError().text().toUtf8().constData(), int(questions.size()));
        swapped.clear(); // answered: no save to try
    }
    if (mode.startsWith("typing")) {
        // Typing not yet stored: in the member record of either form, or
        // the gift box of the settings window, not left. Every question is
        // answered by going back to the typing (Cancel, or No where there
        // is no Cancel), as often as it comes.
        setMsgBoxHandler([&](const MsgBoxCall& c) {
            boxes.push_back(c);
            const int buttons = c.style & 0xF;
            if (buttons == vb::vbYesNoCancel) return vb::vbCancel;
            return buttons == vb::vbYesNo ? vb::vbNo : vb::vbOK;
        });
        const bool settings = mode == "typing-settings";
        ASSERT_TRUE(SetSetting(DbMain(), "NewInput", mode == "typing-alfon" ? 1 : 0));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        const QString box = settings ? QStringLiteral("מתנת_עליה") : QStringLiteral("משפחה");
        bool typed = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QLineEdit* e = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                for (QLineEdit* found : top->findChildren<QLineEdit*>(box))
                    if (found->isVisible()) e = found;
            if (!e) return;
            watch.stop();
            testsupport::Press(e);
            e->selectAll();
            testsupport::TypeText(e, settings ? QStringLiteral("11") : QStringLiteral("בהקלדה"));
            typed = true;
            QFile(ready).open(QIODevice::WriteOnly);
        });
        watch.start();
        auto* entry = window->mainMenu()->findChild<QAbstractButton*>(
            settings ? QStringLiteral("Command1(10)") : QStringLiteral("Command1(1)"));
        ASSERT_NE(entry, nullptr);
        // The record with the list is modal: its typing is done, and the
        // program closed, before the press returns.
        testsupport::Press(entry);
        for (int i = 0; i < 500 && !typed; ++i)
            QTest::qWait(10);
        ASSERT_TRUE(typed) << "no window to type in came up";
        swapped.clear(); // nothing saved: the window's closing is what is watched
    }
    QFile(ready).open(QIODevice::WriteOnly);
    if (mode == "write") {
        // A write of its own that outlasts the other station's watch: the
        // windows' thread holds the transaction, nothing else of this
        // station runs meanwhile (its beat cannot write either).
        // Begun once the other station's question is open.
        QElapsedTimer begin;
        begin.start();
        while (!QFile::exists(swapped + ".begin") && begin.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(20);
        }
        QSqlQuery q(DbMain());
        ASSERT_TRUE(q.exec("BEGIN IMMEDIATE"));
        ASSERT_TRUE(q.exec("UPDATE TBmitpall SET family = 'בכתיבה' WHERE ID = 1"));
        QFile(swapped + ".writing").open(QIODevice::WriteOnly);
        QThread::sleep(8);
        ASSERT_TRUE(q.exec("COMMIT"));
        QFile(swapped + ".committed").open(QIODevice::WriteOnly);
        swapped.clear();
    }
    if (mode == "busy") {
        // Long work: nothing of the windows runs meanwhile, past the end
        // of the other station's watch.
        QFile(swapped + ".busy").open(QIODevice::WriteOnly);
        QThread::sleep(20);
    }
    bool tried = swapped.isEmpty();
    QElapsedTimer t;
    t.start();
    while (window && window->isVisible() && !QFile::exists(stop) && t.elapsed() < 90000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!tried && QFile::exists(swapped)) {
            tried = true;
            QSqlQuery q(DbMain());
            q.prepare(QStringLiteral("UPDATE TBmitpall SET family = ? WHERE ID = 1"));
            q.addBindValue(QStringLiteral("נכתב"));
            bool saved = q.exec();
            // What a save's window would show of the failure.
            const QString error = q.lastError().text();
            if (mode == "change") saved = q.exec("COMMIT") && saved;
            std::printf("saved=%d\n", saved ? 1 : 0);
            if (!saved) std::printf("error=%s\n", error.toUtf8().constData());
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
    std::unique_ptr<QProcess>
    OpenElsewhere(const QString& swapped = QString(), const QString& mode = QString(),
                  const QString& computer = kOtherComputer, const QString& user = kOtherUser,
                  const QStringList& wrapper = {}, const std::function<void()>& inChild = {}) {
        QFile::remove(folder.file("ready"));
        QFile::remove(folder.file("stop"));
        auto p =
            testsupport::StartStation("OpenStation.RunsTheProgramUntilToldOrClosed", kOpenVariable,
                                      QStringList{run_, folder.file("ready"), folder.file("stop"),
                                                  swapped, mode, computer, user}
                                          .join(u'|'),
                                      QProcess::SeparateChannels, inChild, wrapper);
        EXPECT_TRUE(p->waitForStarted());
        EXPECT_TRUE(WaitForFile(folder.file("ready")));
        return p;
    }
    // A swap forced by hand, with no look at the other stations and no hold
    // on the file: the restore's steps from the copy on.
    void SwapByHand(const QString& aside) {
        const QString part = WorkPartPath(dat_);
        ASSERT_TRUE(QFile::copy(source_, part));
        QString error;
        ASSERT_TRUE(SwapInto(part, dat_, aside, "restore", &error)) << error.toStdString();
    }
    QString Close(QProcess* p) {
        QFile(folder.file("stop")).open(QIODevice::WriteOnly);
        EXPECT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << QString::fromUtf8(p->readAllStandardError()).toStdString();
        return QString::fromUtf8(p->readAllStandardOutput());
    }
    // Presses one of the settings window's buttons on this station, every
    // question answered Yes (`asked`, when set, runs first); the boxes it
    // showed.
    QStringList Press(const char* name, const std::function<void()>& asked = {},
                      const std::function<void(const MsgBoxCall&)>& shown = {}) {
        boxes.clear();
        setMsgBoxHandler([this, asked, shown](const MsgBoxCall& c) {
            boxes.push_back(c);
            if (shown) shown(c);
            if ((c.style & 0xF) != vb::vbYesNo) return vb::vbOK;
            if (asked) asked();
            return vb::vbYes;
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
    // The other station beats every 200 ms and this one watches for a
    // second, in place of 3 and 3.5 seconds: the watch still spans several
    // of its beats.
    qputenv(kTickVariable, "200");
    setPresenceWatchMs(1000);
    const auto restore = qScopeGuard([] {
        qunsetenv(kTickVariable);
        setPresenceWatchMs(3500);
    });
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
// replaced at another station, and closes; also when a change of its was
// under way at the swap (its page in the file's journal already), where the
// file system would let the rest of it in.
TEST_F(SwapStations, AStationWhoseFileWasReplacedWritesNothingIntoTheFileSetAside) {
    for (const char* mode : {"", "change"}) {
        SCOPED_TRACE(std::string("mode '") + mode + "'");
        Fresh(QStringLiteral("replaced-%1").arg(QString::fromUtf8(mode)));
        const QString swapped = folder.file("swapped");
        QFile::remove(swapped);
        auto other = OpenElsewhere(swapped, QString::fromUtf8(mode));
        const QString aside = SetAsidePath(dat_);
        SwapByHand(aside);
        const QByteArray setAside = FileBytes(aside);
        QFile(swapped).open(QIODevice::WriteOnly);
        ASSERT_TRUE(other->waitForFinished(60000));
        const QString out = QString::fromUtf8(other->readAllStandardOutput());
        EXPECT_EQ(other->exitCode(), 0)
            << out.toStdString() << QString::fromUtf8(other->readAllStandardError()).toStdString();
        EXPECT_TRUE(out.contains("saved=0")) << out.toStdString();
        // The save's own failure is told in the program's words, not the
        // driver's.
        const QString error = out.section("error=", 1).section(u'\n', 0, 0);
        EXPECT_TRUE(error.contains("הוחלף בתחנה אחרת")) << out.toStdString();
        EXPECT_FALSE(error.contains("Parameter count") || error.contains("ספירת פרמטרים"))
            << out.toStdString();
        EXPECT_TRUE(out.contains("closed=1")) << out.toStdString();
        EXPECT_TRUE(out.contains("הוחלף בתחנה אחרת")) << out.toStdString();
        EXPECT_TRUE(FileBytes(aside) == setAside) << "a write landed in the file set aside";
        EXPECT_FALSE(QFile::exists(dat_ + "-journal"));
        {
            dbtest::Conn c(aside);
            EXPECT_EQ(dbtest::One(c.db(), "SELECT שם_בית_כנסת FROM TBcontrol WHERE record = 1"),
                      "אוהל משה");
            EXPECT_EQ(dbtest::One(c.db(), "SELECT family FROM TBmitpall WHERE ID = 1"), "כהן");
        }
        EXPECT_EQ(Members(), "3");
        dbtest::Conn c(dat_);
        EXPECT_EQ(dbtest::One(c.db(), "PRAGMA integrity_check"), "ok");
    }
}

// A station cut off by a swap while its user types: the notice that the
// data file was replaced says that what was not saved is not saved and that
// the program closes; it closes, asking nothing after it (the save question
// of the member record, in either form, and the settings window's question
// about a setting not stored came once and again after the notice, and
// their answers could not be honoured).
TEST_F(SwapStations, AStationCutOffWhileItsUserTypesTellsOnceAndClosesAskingNothing) {
    qputenv(kTickVariable, "200");
    const auto restore = qScopeGuard([] { qunsetenv(kTickVariable); });
    for (const char* mode : {"typing-alfon", "typing-details", "typing-settings"}) {
        SCOPED_TRACE(mode);
        Fresh(QString::fromUtf8(mode));
        auto other = OpenElsewhere(QString(), QString::fromUtf8(mode));
        const QString aside = SetAsidePath(dat_);
        SwapByHand(aside);
        ASSERT_TRUE(other->waitForFinished(60000));
        const QString out = QString::fromUtf8(other->readAllStandardOutput());
        EXPECT_EQ(other->exitCode(), 0)
            << out.toStdString() << QString::fromUtf8(other->readAllStandardError()).toStdString();
        EXPECT_TRUE(out.contains("closed=1")) << out.toStdString();
        EXPECT_EQ(out.count("box="), 1) << out.toStdString();
        EXPECT_TRUE(out.section("box=", 1).contains("הוחלף בתחנה אחרת")) << out.toStdString();
        for (const QString& file : {aside, dat_}) {
            dbtest::Conn c(file);
            EXPECT_EQ(dbtest::One(c.db(), "SELECT count(*) FROM TBmitpall WHERE family = "
                                          "'בהקלדה'"),
                      "0")
                << file.toStdString();
            EXPECT_NE(dbtest::One(c.db(), "SELECT מתנת_עליה FROM TBcontrol WHERE record = 1"), "11")
                << file.toStdString();
        }
    }
}

// A station started while the restore's question is open is seen: the
// question comes before the lock, the watch after it; the station's work
// stays in the data file.
TEST_F(SwapStations, AStationStartedWhileTheQuestionIsOpenIsSeen) {
    const QString swapped = folder.file("swapped");
    const ino_t inode = Inode(dat_);
    std::unique_ptr<QProcess> other;
    QElapsedTimer started;
    const QStringList shown = Press("גיבוי(2)", [&] {
        if (other) return;
        started.start();
        other = OpenElsewhere(swapped);
    });
    ASSERT_TRUE(other);
    // It started at once: no lock was held across the question.
    EXPECT_LT(started.elapsed(), 9000);
    const QString all = shown.join(" | ");
    EXPECT_TRUE(all.contains(kOtherComputer)) << all.toStdString();
    EXPECT_EQ(Inode(dat_), inode);
    EXPECT_TRUE(QDir(run_).entryList({"??????????????.dat"}, QDir::Files).isEmpty());
    // What it saves meanwhile is in the data file.
    QFile(swapped).open(QIODevice::WriteOnly);
    QThread::msleep(1500);
    const QString out = Close(other.get());
    EXPECT_TRUE(out.contains("saved=1")) << out.toStdString();
    dbtest::Conn c(dat_);
    EXPECT_EQ(dbtest::One(c.db(), "SELECT family FROM TBmitpall WHERE ID = 1"), "נכתב");
    EXPECT_EQ(Members(), "2");
}

// Two users of one folder: the other station runs as another user
// ("nobody" where the tests run as the administrator, who may open any
// file). This user removes the stations' lock file and makes it anew with
// umask 077, so that the other station cannot open it and stays on the one
// it had locked. The restore is refused all the same, naming the other
// station, which then saves into the data file as before.
TEST_F(SwapStations, ARestoreIsRefusedWhileAStationCannotOpenTheLockFileMadeAnew) {
    qputenv(kTickVariable, "200");
    setPresenceWatchMs(1000);
    const auto restore = qScopeGuard([] {
        qunsetenv(kTickVariable);
        setPresenceWatchMs(3500);
    });
    // The folders and files open to every user, as a shared folder is.
    for (const QString& d : {folder.path(), run_})
        ::chmod(QFile::encodeName(d).constData(), 0777);
    for (const QString& f : QDir(run_).entryList(QDir::Files | QDir::Hidden))
        ::chmod(QFile::encodeName(QDir(run_).filePath(f)).constData(), 0666);
    std::function<void()> asAnotherUser;
    if (::geteuid() == 0)
        asAnotherUser = [] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        };
    const QString swapped = folder.file("swapped");
    const ino_t inode = Inode(dat_);
    auto other = OpenElsewhere(swapped, QString(), kOtherComputer, kOtherUser, {}, asAnotherUser);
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
    QThread::msleep(500); // a few wakes of the other station's beat
    const QString all = Press("גיבוי(2)").join(" | ");
    EXPECT_TRUE(all.contains(kOtherComputer)) << all.toStdString();
    EXPECT_TRUE(all.contains(kOtherUser)) << all.toStdString();
    EXPECT_FALSE(all.contains("קובץ הנתונים שוחזר")) << all.toStdString();
    EXPECT_EQ(Inode(dat_), inode);
    EXPECT_EQ(Members(), "2");
    // Its save still lands in the data file.
    QFile(swapped).open(QIODevice::WriteOnly);
    QThread::msleep(1500);
    const QString out = Close(other.get());
    EXPECT_TRUE(out.contains("saved=1")) << out.toStdString();
    dbtest::Conn c(dat_);
    EXPECT_EQ(dbtest::One(c.db(), "SELECT family FROM TBmitpall WHERE ID = 1"), "נכתב");
}

// A running station is seen whatever its clock reads, whatever names it
// shares with this station, and however long its windows are held by work.
TEST_F(SwapStations, AStationIsSeenWhateverItsClockItsNamesOrItsWork) {
    const bool faketime =
        testsupport::WantTool(testsupport::HaveProgram("faketime"), "faketime (package faketime)");
    const struct {
        const char* what;
        const char* mode;
        bool sameNames;
        QStringList wrapper;
    } cases[] = {
        {"its clock 15 seconds behind", "", false, {"faketime", "-f", "-15s"}},
        {"the same computer and user as this station", "", true, {}},
        {"its windows held by long work", "busy", false, {}},
    };
    for (const auto& c : cases) {
        if (!c.wrapper.isEmpty() && !faketime) continue;
        SCOPED_TRACE(c.what);
        Fresh(QStringLiteral("seen-%1").arg(&c - cases));
        const QString swapped = folder.file("swapped");
        QFile::remove(swapped + ".busy");
        // This station's own names, for the station that shares them.
        setThisStation(kOtherComputer, kOtherUser);
        qputenv("FAKETIME_DONT_FAKE_MONOTONIC", "1");
        auto other =
            OpenElsewhere(swapped, QString::fromUtf8(c.mode), kOtherComputer,
                          c.sameNames ? kOtherUser : QStringLiteral("גבאי שני"), c.wrapper);
        qunsetenv("FAKETIME_DONT_FAKE_MONOTONIC");
        if (QString::fromUtf8(c.mode) == "busy") {
            ASSERT_TRUE(WaitForFile(swapped + ".busy"));
            // Held longer than any time a row could be taken for fresh by.
            QThread::sleep(11);
        }
        const ino_t inode = Inode(dat_);
        const QString all = Press("גיבוי(2)").join(" | ");
        EXPECT_TRUE(all.contains(kOtherComputer)) << all.toStdString();
        EXPECT_EQ(Inode(dat_), inode);
        EXPECT_EQ(Members(), "2");
        EXPECT_TRUE(QDir(run_).entryList({"??????????????.dat"}, QDir::Files).isEmpty());
        Close(other.get());
    }
}

// A station in a write of its own longer than the watch (its windows'
// thread holding the transaction, its presence row standing still), and a
// station whose backup box is open (its data file's connection closed
// meanwhile), are seen: the swap is refused naming them, in the window's
// language, and no file changes; what they do afterwards lands in the data
// file.
TEST_F(SwapStations, AStationInALongWriteOrWithABoxOpenIsSeen) {
    const struct {
        int language;
        const char* close;
    } languages[] = {{1, "Close the program there first"}, {0, "סגור קודם את התוכנה שם"}};
    setPresenceWatchMs(1000);
    const auto restore = qScopeGuard([] { setPresenceWatchMs(3500); });
    for (const auto& lang : languages) {
        for (const char* mode : {"write", "box"}) {
            SCOPED_TRACE(std::string(mode) + " in language " + std::to_string(lang.language));
            Fresh(QStringLiteral("%1-%2").arg(QString::fromUtf8(mode)).arg(lang.language));
            {
                dbtest::Conn c(dat_);
                dbtest::Exec(c.db(), "UPDATE TBcontrol SET Language = ? WHERE record = 1",
                             {lang.language});
            }
            const QString go = folder.file(QStringLiteral("go-%1-%2").arg(mode).arg(lang.language));
            const ino_t inode = Inode(dat_);
            auto other = OpenElsewhere(go, QString::fromUtf8(mode));
            const bool write = QByteArray(mode) == "write";
            // The backup's copy beside the data file, as it stands.
            const QStringList datedBefore =
                QDir(run_).entryList({"??????????????.dat"}, QDir::Files);
            EXPECT_EQ(datedBefore.size(), write ? 0 : 1);
            const QByteArray datedBytes = datedBefore.isEmpty()
                                              ? QByteArray()
                                              : FileBytes(QDir(run_).filePath(datedBefore.first()));
            const QByteArray datBytes = write ? QByteArray() : FileBytes(dat_);
            // The write begins while the question is open; the refusal comes
            // while it lasts.
            bool refusedInTheWrite = false;
            const QString all = Press(
                                    "גיבוי(2)",
                                    [&] {
                                        if (!write) return;
                                        QFile(go + ".begin").open(QIODevice::WriteOnly);
                                        EXPECT_TRUE(WaitForFile(go + ".writing"));
                                    },
                                    [&](const MsgBoxCall& c) {
                                        if (c.prompt.contains(kOtherComputer))
                                            refusedInTheWrite = !QFile::exists(go + ".committed");
                                    })
                                    .join(" | ");
            if (write) {
                EXPECT_TRUE(refusedInTheWrite) << "the refusal came only once the write had ended";
            }
            EXPECT_TRUE(all.contains(kOtherComputer)) << all.toStdString();
            EXPECT_TRUE(all.contains(kOtherUser)) << all.toStdString();
            EXPECT_TRUE(all.contains(QString::fromUtf8(lang.close))) << all.toStdString();
            EXPECT_EQ(Inode(dat_), inode);
            EXPECT_EQ(QDir(run_).entryList({"??????????????.dat"}, QDir::Files), datedBefore);
            if (!datedBefore.isEmpty()) {
                EXPECT_TRUE(FileBytes(QDir(run_).filePath(datedBefore.first())) == datedBytes)
                    << "the backup's copy changed";
                EXPECT_TRUE(FileBytes(dat_) == datBytes) << "the data file changed";
            }
            QFile(go).open(QIODevice::WriteOnly);
            if (write) {
                ASSERT_TRUE(WaitForFile(go + ".committed"));
            }
            const QString out = Close(other.get());
            EXPECT_EQ(Members(), "2");
            if (write) {
                dbtest::Conn c(dat_);
                EXPECT_EQ(dbtest::One(c.db(), "SELECT family FROM TBmitpall WHERE ID = 1"),
                          "בכתיבה");
            } else {
                // Its box answered, it works on the data file it had.
                EXPECT_TRUE(out.contains("members=2")) << out.toStdString();
            }
        }
    }
}

// A station that shows the refusal of its own restore, set-aside or
// compaction stays present through it and on its own file: the same action
// at this station meanwhile is refused naming it, and once its box is
// answered the member it saves lands in the data file it had, with no
// question of a new installation.
TEST_F(SwapStations, AStationShowingItsRefusalStaysPresentAndOnItsOwnFile) {
    const QString kThisComputer = QStringLiteral("משרד-הקהילה");
    const QString kThisUser = QStringLiteral("גזבר");
    const struct {
        const char* what;
        const char* button;
    } actions[] = {
        {"restore", "גיבוי(2)"},
        {"set-aside", "גיבוי(1)"},
        {"compaction", "גיבוי_שיחזור(4)"},
    };
    // Both stations beat every 200 ms, so that neither takes the other's
    // row for one standing still.
    qputenv(kTickVariable, "200");
    setPresenceTickMs(200);
    setPresenceWatchMs(1000);
    EnablePresenceBeat(kThisComputer, kThisUser);
    const auto restore = qScopeGuard([] {
        DisablePresenceBeat();
        qunsetenv(kTickVariable);
        setPresenceTickMs(3000);
        setPresenceWatchMs(3500);
    });
    for (const auto& a : actions) {
        SCOPED_TRACE(a.what);
        Fresh(QStringLiteral("refused-%1").arg(QString::fromUtf8(a.what)));
        const ino_t inode = Inode(dat_);
        // This station present, and named by its row.
        QString error;
        ASSERT_TRUE(OpenDataFiles(run_, &error)) << error.toStdString();
        ASSERT_TRUE(PresenceTick(DbMain(), kThisComputer, kThisUser));
        const QString answer = folder.file("answer");
        QFile::remove(answer);
        // Back once the other station's refusal is open.
        auto other =
            OpenElsewhere(answer, QStringLiteral("refused ") + QString::fromUtf8(a.button));
        CloseDataFiles();
        const QString mine = Press(a.button).join(" | ");
        EXPECT_TRUE(mine.contains(kOtherComputer)) << mine.toStdString();
        EXPECT_EQ(Inode(dat_), inode) << "the data file was replaced under the other station";
        EXPECT_TRUE(QDir(run_).entryList({"??????????????.dat"}, QDir::Files).isEmpty());
        QFile(answer).open(QIODevice::WriteOnly);
        const QString theirs = Close(other.get());
        EXPECT_TRUE(theirs.section("box=", 1).contains(kThisComputer)) << theirs.toStdString();
        EXPECT_TRUE(theirs.contains("saved=1")) << theirs.toStdString();
        EXPECT_TRUE(theirs.contains("asked=0")) << theirs.toStdString();
        EXPECT_EQ(Inode(dat_), inode);
        dbtest::Conn c(dat_);
        EXPECT_EQ(dbtest::One(c.db(), "SELECT family FROM TBmitpall WHERE ID = 9"), "נשמר");
        EXPECT_EQ(dbtest::One(c.db(), "SELECT שם_בית_כנסת FROM TBcontrol WHERE record = 1"),
                  "אוהל משה");
    }
}

// A writer in the middle of a change (a python3 sqlite3 client holding
// BEGIN IMMEDIATE with 21 rows written, and one whose cache spilled into the
// file) is waited for, the wait shown; a change that ends within the wait
// lands in the file kept aside before the swap, never after it; one that
// does not end is refused, naming the program. No journal is left beside
// the new file.
TEST_F(SwapStations, AWriterInTheMiddleOfAChangeIsWaitedForThenRefused) {
    if (!testsupport::WantTool(testsupport::HaveProgram("python3"), "python3 (package python3)"))
        return;
    setFileChooser({});
    const char* const script = R"py(
import os, sqlite3, sys, time
path, ready, hold, rows, size, cache = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
c = sqlite3.connect(path, isolation_level=None, timeout=10)
c.execute("PRAGMA cache_size=%d" % cache)
c.execute("BEGIN IMMEDIATE")
for i in range(rows):
    c.execute("INSERT INTO TBmail (Email) VALUES (?)", ("py%d-" % i + "x" * size,))
open(ready, "w").close()
time.sleep(hold)
c.execute("COMMIT")
print("committed")
)py";
    const struct {
        const char* what;
        double holdSeconds;
        int rows, size, cache;
        bool through; // the restore goes through once the change has ended
    } cases[] = {
        {"a change that ends within the wait", 2.5, 21, 10, 2000, true},
        {"a change that outlasts the wait", 7, 21, 10, 2000, false},
        {"a change whose cache spilled into the file", 7, 3000, 40, 2, false},
    };
    // A watch long enough for its own line to be shown, had it to wait.
    setPresenceWatchMs(1500);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh(QStringLiteral("writer-%1").arg(&c - cases));
        setStationWaitTimeout(c.through ? 8000 : 2000);
        const QString ready = folder.file("python-ready");
        QFile::remove(ready);
        QProcess python;
        python.start("python3",
                     {"-c", script, dat_, ready, QString::number(c.holdSeconds),
                      QString::number(c.rows), QString::number(c.size), QString::number(c.cache)});
        ASSERT_TRUE(python.waitForStarted());
        ASSERT_TRUE(WaitForFile(ready)) << python.readAllStandardError().toStdString();
        if (c.cache < 100) {
            EXPECT_TRUE(QFile::exists(dat_ + "-journal"));
        }
        const ino_t inode = Inode(dat_);
        // The window the wait is shown over.
        QWidget window;
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        QCoreApplication::processEvents();
        bool lineShown = false;
        QString lineText;
        setSwapStepHook([&](const char* step) {
            if (QByteArray(step) != "waiting for the file") return;
            const QLabel* line = window.findChild<QLabel*>(kWaitLineName);
            lineShown = line != nullptr;
            if (line) lineText = line->text();
        });
        QElapsedTimer took;
        took.start();
        QString all;
        const bool restored = RestoreDataFile(dat_, source_, SetAsidePath(dat_), &all);
        const qint64 waited = took.elapsed();
        setSwapStepHook({});
        EXPECT_EQ(restored, c.through) << all.toStdString();
        EXPECT_TRUE(lineShown) << "the wait was not shown";
        // The line says what it waits for now: the writer.
        EXPECT_TRUE(lineText.contains("באמצע שינוי")) << lineText.toStdString();
        const QStringList dated = QDir(run_).entryList({"??????????????.dat"}, QDir::Files);
        const QByteArray asideBytes =
            dated.isEmpty() ? QByteArray() : FileBytes(QDir(run_).filePath(dated.first()));
        ASSERT_TRUE(python.waitForFinished(60000));
        EXPECT_TRUE(python.readAllStandardOutput().contains("committed"))
            << python.readAllStandardError().toStdString();
        EXPECT_GE(waited, 1500) << "no wait for the writer";
        EXPECT_FALSE(QFile::exists(dat_ + "-journal"));
        if (c.through) {
            ASSERT_EQ(dated.size(), 1) << all.toStdString();
            EXPECT_NE(Inode(dat_), inode);
            EXPECT_EQ(Members(), "3");
            const QString aside = QDir(run_).filePath(dated.first());
            EXPECT_TRUE(FileBytes(aside) == asideBytes) << "a write landed in the file set aside";
            dbtest::Conn kept(aside);
            EXPECT_EQ(dbtest::One(kept.db(), "SELECT count(*) FROM TBmail"),
                      QString::number(c.rows));
        } else {
            EXPECT_TRUE(all.contains("python")) << all.toStdString();
            EXPECT_TRUE(all.contains("באמצע שינוי")) << all.toStdString();
            EXPECT_TRUE(dated.isEmpty());
            EXPECT_EQ(Inode(dat_), inode);
            EXPECT_EQ(Members(), "2");
            dbtest::Conn d(dat_);
            EXPECT_EQ(dbtest::One(d.db(), "SELECT count(*) FROM TBmail"), QString::number(c.rows));
            EXPECT_EQ(dbtest::One(d.db(), "PRAGMA integrity_check"), "ok");
        }
    }
    setStationWaitTimeout(10000);
    setPresenceWatchMs(3500);
}

// Start-up never opens the data file while a swap holds its lock: it says
// the file is being replaced at another station, shows the wait, and offers
// to try again or to close; closing opens nothing, trying again once the
// swap is over starts the program.
TEST_F(SwapStations, StartUpWaitsWhileASwapHoldsTheFileAndOffersToTryAgainOrClose) {
    setStationWaitTimeout(400);
    const int fd = ::open(QFile::encodeName(LockPath(dat_)).constData(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(fd, 0);
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
    const QByteArray before = FileBytes(dat_);
    bool waitShown = false;
    for (const int answer : {vb::vbCancel, vb::vbRetry}) {
        SCOPED_TRACE(answer == vb::vbCancel ? "closed" : "tried again");
        boxes.clear();
        setMsgBoxHandler([&](const MsgBoxCall& c) {
            boxes.push_back(c);
            if ((c.style & 0xF) != vb::vbRetryCancel) return vb::vbOK;
            if (answer == vb::vbRetry) ::close(fd);
            return answer;
        });
        setSwapStepHook([&](const char* step) {
            if (QByteArray(step) != "waiting for the swap") return;
            for (QWidget* w : QApplication::topLevelWidgets())
                waitShown = waitShown || (w->objectName() == "swapWait" && w->isVisible());
        });
        QElapsedTimer took;
        took.start();
        FrmTovel window;
        const StartupResult r = RunStartup(window, run_);
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_EQ(boxes.front().style & 0xF, vb::vbRetryCancel);
        EXPECT_TRUE(boxes.front().prompt.contains("מוחלף כעת בתחנה אחרת"))
            << boxes.front().prompt.toStdString();
        EXPECT_GE(took.elapsed(), 400);
        if (answer == vb::vbCancel) {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.closedWhileReplaced);
            EXPECT_FALSE(DbMain().isOpen());
            EXPECT_TRUE(FileBytes(dat_) == before) << "the data file changed";
        } else {
            EXPECT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_TRUE(DbMain().isOpen());
        }
    }
    setSwapStepHook({});
    EXPECT_TRUE(waitShown) << "the wait was not shown";
    setStationWaitTimeout(10000);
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

namespace {

// Start-up that cannot make or open the data file's lock file (here a
// folder stands under its name, which no user can open as a file) does not
// go on without the lock: it says why in the data file's language, shows
// the wait and offers to try again or to close, as when a swap holds it.
TEST_F(SwapStations, StartUpThatCannotOpenTheLockFileSaysWhyAndWaits) {
    setStationWaitTimeout(300);
    const auto restore = qScopeGuard([] { setStationWaitTimeout(10000); });
    const struct {
        int language;
        const char* says;
    } languages[] = {{0, "לא ניתן ליצור או לפתוח את קובץ הנעילה"},
                     {1, "The lock file of the data file cannot be made or opened"}};
    for (const auto& lang : languages) {
        for (const int answer : {vb::vbCancel, vb::vbRetry}) {
            SCOPED_TRACE(std::to_string(lang.language) +
                         (answer == vb::vbCancel ? " closed" : " tried again"));
            Fresh(QStringLiteral("lockfile-%1-%2").arg(lang.language).arg(answer));
            {
                dbtest::Conn c(dat_);
                dbtest::Exec(c.db(), "UPDATE TBcontrol SET Language = ? WHERE record = 1",
                             {lang.language});
            }
            ASSERT_TRUE(QDir().mkpath(LockPath(dat_)));
            const QByteArray before = FileBytes(dat_);
            boxes.clear();
            setMsgBoxHandler([&](const MsgBoxCall& c) {
                boxes.push_back(c);
                if ((c.style & 0xF) != vb::vbRetryCancel) return vb::vbOK;
                if (answer == vb::vbRetry) QDir().rmdir(LockPath(dat_));
                return answer;
            });
            FrmTovel window;
            const StartupResult r = RunStartup(window, run_);
            ASSERT_GE(boxes.size(), 1u);
            EXPECT_EQ(boxes.front().style & 0xF, vb::vbRetryCancel);
            EXPECT_TRUE(boxes.front().prompt.contains(QString::fromUtf8(lang.says)))
                << boxes.front().prompt.toStdString();
            EXPECT_TRUE(boxes.front().prompt.contains(QFileInfo(LockPath(dat_)).fileName()))
                << boxes.front().prompt.toStdString();
            if (answer == vb::vbCancel) {
                EXPECT_FALSE(r.ok);
                EXPECT_TRUE(r.closedWhileReplaced);
                EXPECT_FALSE(DbMain().isOpen());
                EXPECT_TRUE(FileBytes(dat_) == before) << "the data file changed";
                QDir().rmdir(LockPath(dat_));
            } else {
                EXPECT_TRUE(r.ok) << r.error.toStdString();
            }
            CloseDataFiles();
        }
    }
}

// A start-up held up by another program's write past the wait ends with a
// start-up's words in the data file's language, not a save's ("what was
// typed stays in the window").
TEST_F(SwapStations, AStartUpHeldByAnotherWriteSaysSo) {
    setStationWaitTimeout(300);
    const auto restore = qScopeGuard([] { setStationWaitTimeout(10000); });
    const struct {
        int language;
        const char* says;
    } languages[] = {{0, "ולכן התוכנה לא הצליחה לעלות"}, {1, "so the program could not start"}};
    for (const auto& lang : languages) {
        SCOPED_TRACE(lang.language);
        Fresh(QStringLiteral("held-%1").arg(lang.language));
        dbtest::Conn writer(dat_);
        dbtest::Exec(writer.db(), "UPDATE TBcontrol SET Language = ? WHERE record = 1",
                     {lang.language});
        // A member with no name, which start-up removes: a write it must make.
        dbtest::Exec(writer.db(), "INSERT INTO TBmitpall (ID, family, privt) VALUES (9, '', '')");
        dbtest::Exec(writer.db(), "BEGIN IMMEDIATE");
        dbtest::Exec(writer.db(), "UPDATE TBmail SET Email = Email");
        StartupResult r;
        {
            FrmTovel window;
            r = RunStartup(window, run_);
        }
        dbtest::Exec(writer.db(), "ROLLBACK");
        CloseDataFiles();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errorLanguage, lang.language);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(lang.says))) << r.error.toStdString();
        EXPECT_FALSE(r.error.contains(StationBusyText())) << r.error.toStdString();
    }
}

// A share that does not honour byte-range locks refuses the data file's
// locks: start-up says so, in the data file's language, with where to look
// (the README's advice), not that another station holds the file, and gives
// up at once rather than after the whole wait.
TEST_F(SwapStations, AStartUpOnAShareThatRefusesLocksSaysSo) {
    const auto restore = qScopeGuard([] {
        setFileLockFault({});
        setPresenceLockFault({});
    });
    const struct {
        int language;
        const char* says;
        const char* advice;
        const char* busy;
    } languages[] = {{0, "אינה מאפשרת נעילות", "README", "תפוס בידי תחנה אחרת"},
                     {1, "does not allow locks", "README", "held by another station"}};
    for (const auto& lang : languages) {
        SCOPED_TRACE(lang.language);
        Fresh(QStringLiteral("nolocks-%1").arg(lang.language));
        {
            dbtest::Conn writer(dat_);
            dbtest::Exec(writer.db(), "UPDATE TBcontrol SET Language = ? WHERE record = 1",
                         {lang.language});
        }
        setPresenceLockFault([] { return ENOLCK; });
        setFileLockFault([](const QString&) { return ENOLCK; });
        boxes.clear();
        StartupResult r;
        {
            FrmTovel window;
            r = RunStartup(window, run_);
        }
        setFileLockFault({});
        setPresenceLockFault({});
        CloseDataFiles();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errorLanguage, lang.language);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(lang.says))) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(lang.advice))) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(dat_)) << r.error.toStdString();
        EXPECT_FALSE(r.error.contains(QString::fromUtf8(lang.busy))) << r.error.toStdString();
        EXPECT_FALSE(r.error.contains(StationBusyText())) << r.error.toStdString();
        for (const MsgBoxCall& b : boxes)
            ADD_FAILURE() << "asked: " << b.prompt.toStdString();
    }
}

} // namespace
