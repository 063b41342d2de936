// Every file swap killed at each of its steps (kill -9): the restore of a
// copy or of an Access file, the compaction, the set-aside of the data file,
// the table-by-table restore and the conversion at start-up (the set-aside
// with the start after it that makes the new file). A second
// station (this test program started again) runs the action through the
// settings window's button, or through start-up, and dies at step N; the next
// start must open the old data or the new, whole, and never an empty file.
#include "app/frmtovel.h"
#include "app/startup.h"
#include "db/backup.h"
#include "db/jetreader.h"
#include "db/newdb.h"
#include "db/swap/swap.h"
#include "settings/frmcontrol.h"
#include "shellfixture.h"
#include "support/dbtestutil.h"
#include "support/fakejet.h"
#include "support/files.h"
#include "support/jetfixture.h"
#include "support/press.h"
#include "support/stations.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

using testsupport::FileBytes;

using namespace tovel;

namespace {

const char* const kStationVariable = "TOVEL_SWAP_STATION";

// The Access file a restore reads: a Jet header, its tables served by a fake
// reader (this program's tables of an earlier installation, three members).
QList<jettest::FakeTable> AccessTables() {
    using jettest::F;
    using T = jet::FieldType;
    jettest::FakeTable control;
    control.table.name = "TBcontrol";
    control.table.fields = {F("record", T::Integer), F("VER", T::Long),
                            F("שם_בית_כנסת", T::Text, 50)};
    control.rows = {{qint64(1), qint64(100120000), QString("היכל שלמה")}};
    jettest::FakeTable members;
    members.table.name = "TBmitpall";
    members.table.fields = {F("ID", T::Integer), F("family", T::Text, 50), F("privt", T::Text, 50)};
    members.rows = {{qint64(7), QString("אברהמי"), QString("יצחק")},
                    {qint64(8), QString("ברק"), QString("דן")},
                    {qint64(9), QString("גל"), QString("רון")}};
    return {control, members};
}

void WriteAccessFile(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2028, '\0'));
}

// The action of one station run.
struct Action {
    const char* name;
    const char* button; // the settings window's button; empty: start-up itself
    enum Source { NoSource, Copy, Access, Sample } source;
    int newMembers; // members of the new data (-1: not a member file)
    // The step after which only the new data may come back (empty: none).
    const char* noReturn;
    // The program is started again after the action, as the set-aside asks.
    bool startAfter;
    // The step once the user has been told that the action was made: a kill
    // past the no-return step and before this one is told at the next start
    // (empty: the action tells nothing of its own).
    const char* told = "";
};

const Action kRestore{"restore", "גיבוי(2)", Action::Copy, 3, "renamed", false, "told"};
const Action kRestoreAccess{"restore-access", "גיבוי(2)", Action::Access, 3,
                            "renamed",        false,      "told"};
const Action kCompaction{"compaction", "גיבוי_שיחזור(4)", Action::NoSource, 2, "renamed", false};
const Action kSetAside{"set-aside", "גיבוי(1)", Action::NoSource, 0, "set aside", true};
const Action kTables{"tables", "גיבוי_שיחזור(1)", Action::Copy, 3, "", false};
const Action kTablesAccess{"tables-access", "גיבוי_שיחזור(1)", Action::Access, 3, "", false};
const Action kConversion{"conversion", "", Action::Sample, -1, "", false};

const Action* FindAction(const QString& name) {
    for (const Action* a : {&kRestore, &kRestoreAccess, &kCompaction, &kSetAside, &kTables,
                            &kTablesAccess, &kConversion})
        if (name == QLatin1String(a->name)) return a;
    return nullptr;
}

// The station's side: runs the action in the folder and dies at step N.
class SwapStation : public ShellFixture {};

TEST_F(SwapStation, RunsOneActionAndDiesAtItsStep) {
    const QString task = qEnvironmentVariable(kStationVariable);
    if (task.isEmpty()) GTEST_SKIP() << "runs as a station of the kill tests only";
    const QStringList parts = task.split(u'|');
    ASSERT_EQ(parts.size(), 5);
    const Action* action = FindAction(parts[0]);
    ASSERT_NE(action, nullptr);
    const QString run = parts[1], source = parts[2];
    const int killAt = parts[3].toInt();
    // Temporary files go to a folder of the test's own, to be looked at.
    qputenv("TMPDIR", QFile::encodeName(parts[4]));
    // No other station runs here: the watch for one need not last a turn.
    setPresenceWatchMs(50);
    int steps = 0;
    setSwapStepHook([&steps, killAt](const char* step) {
        ++steps;
        std::printf("step %d %s\n", steps, step);
        std::fflush(stdout);
        if (steps == killAt) std::raise(SIGKILL);
    });
    setMsgBoxHandler(
        [](const MsgBoxCall& c) { return (c.style & 0xF) == vb::vbYesNo ? vb::vbYes : vb::vbOK; });
    setFileChooser([source](const FileRequest&) { return source; });
    if (action->source == Action::Access)
        jet::setJetOpener([](const QString&, QString*) {
            return std::make_unique<jettest::FakeReader>(AccessTables());
        });
    if (QString::fromUtf8(action->button).isEmpty()) {
        services().newDb = defaultServices().newDb;
        services().upDataEvents = nullptr;
        FrmTovel window;
        const StartupResult r = RunStartup(window, run);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    } else {
        QString error;
        ASSERT_TRUE(OpenDataFiles(run, &error)) << error.toStdString();
        // The window deletes itself when an action closes it.
        QPointer<FrmControl> window = new FrmControl(FrmControlHooks{nullptr, [] {}, [] {}, {}});
        window->show();
        auto* button = window->findChild<QPushButton*>(QString::fromUtf8(action->button));
        ASSERT_NE(button, nullptr);
        button->show(); // the table-by-table row is hidden in the window's design
        testsupport::Press(button);
        delete window.data();
        if (action->startAfter) {
            CloseDataFiles();
            services().newDb = defaultServices().newDb;
            services().upDataEvents = nullptr;
            FrmTovel again;
            const StartupResult r = RunStartup(again, run);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
        }
    }
    std::printf("done %d\n", steps);
    std::fflush(stdout);
    setSwapStepHook({});
    jet::setJetOpener({});
    setFileChooser({});
    CloseDataFiles();
}

class FileSwapKill : public RealStartupFixture {
protected:
    void SetUp() override {
        RealStartupFixture::SetUp();
        run_ = folder.file("run");
        other_ = folder.file("other");
        tmp_ = folder.file("tmp");
    }

    // A fresh program folder with the old data (two members) and the
    // action's source file.
    void Fresh(const Action& a) {
        for (const QString& d : {run_, other_, tmp_}) {
            QDir(d).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(d));
        }
        if (a.source == Action::Sample) {
            const QString nwind = jettest::NwindPath();
            ASSERT_FALSE(nwind.isEmpty()) << jettest::kNwindMissing;
            ASSERT_TRUE(QFile::copy(nwind, QDir(run_).filePath("Tovel.dat")));
            sample_ = FileBytes(nwind);
            return;
        }
        QString error;
        ASSERT_TRUE(OpenDataFiles(run_, &error)) << error.toStdString();
        dbtest::Exec(DbMain(),
                     "INSERT INTO TBmitpall (ID, family, privt) VALUES (1, 'כהן', 'דוד')");
        dbtest::Exec(DbMain(),
                     "INSERT INTO TBmitpall (ID, family, privt) VALUES (2, 'לוי', 'משה')");
        dbtest::Exec(DbMain(), "UPDATE TBcontrol SET שם_בית_כנסת = 'אוהל משה' WHERE record = 1");
        // A few hundred letters, so that compaction has pages to rebuild.
        for (int i = 0; i < 300; ++i)
            dbtest::Exec(DbMain(), "INSERT INTO TBmail (Email) VALUES (?)", {QString(40, u'm')});
        dbtest::Exec(DbMain(), "DELETE FROM TBmail");
        CloseDataFiles();
        source_ = QDir(other_).filePath("copy.dat");
        if (a.source == Action::Copy) {
            ASSERT_TRUE(QFile::copy(QDir(run_).filePath("Tovel.dat"), source_));
            dbtest::Conn c(source_);
            dbtest::Exec(c.db(),
                         "INSERT INTO TBmitpall (ID, family, privt) VALUES (3, 'גל', 'רון')");
        } else if (a.source == Action::Access) {
            WriteAccessFile(source_);
        }
    }

    // Runs the station, killed at step `killAt`; false when it ended on its
    // own (the action has fewer steps). *output gets what it printed.
    bool RunKilled(const Action& a, int killAt, QString* output) {
        auto p = testsupport::StartStation(
            "SwapStation.RunsOneActionAndDiesAtItsStep", kStationVariable,
            QStringList{a.name, run_, source_, QString::number(killAt), tmp_}.join(u'|'),
            QProcess::SeparateChannels);
        EXPECT_TRUE(p->waitForFinished(120000));
        *output = QString::fromUtf8(p->readAllStandardOutput());
        if (p->exitStatus() == QProcess::NormalExit) {
            EXPECT_EQ(p->exitCode(), 0)
                << output->toStdString()
                << QString::fromUtf8(p->readAllStandardError()).toStdString();
            EXPECT_TRUE(output->contains("done")) << output->toStdString();
            return false;
        }
        EXPECT_TRUE(output->contains(QStringLiteral("step %1 ").arg(killAt)))
            << output->toStdString();
        return true;
    }

    // The files of the program folder that no finished action leaves (the
    // marks of the data and pictures files' clean close are left by every
    // closed run).
    QStringList Leftovers() const {
        QStringList out;
        // The stations' lock file stays for good: the system let go of the
        // killed station's presence on it.
        const QRegularExpression kept("^(Tovel\\.dat|Tovel\\.pic|Tovel\\.(dat|pic)\\.closed|\\d{14}"
                                      "\\.(dat|pic)|Tovel\\.dat\\."
                                      "stations|Tovel-conversion-\\d{14}\\.txt)$");
        for (const QString& f : QDir(run_).entryList(QDir::Files | QDir::Hidden)) {
            // A journal the database itself wrote no data into yet (its
            // header still zero) is ignored by it and stays until the next
            // write; a journal with a header is one to roll back.
            if (f == QLatin1String("Tovel.dat-journal") &&
                FileBytes(QDir(run_).filePath(f)).left(8) == QByteArray(8, '\0'))
                continue;
            if (!kept.match(f).hasMatch()) out << f;
        }
        return out;
    }

    // The next start after a kill: the data is the old or the new one, whole;
    // returns its member count.
    int NextStart(const Action& a, const std::string& when, const QString& output) {
        boxes.clear();
        questions.clear();
        int members = -1;
        // The killed station's presence went with it: a swap could claim the
        // file now.
        {
            const QString dat = QDir(run_).filePath("Tovel.dat");
            PresenceClaim claim(dat);
            QList<PresentStation> others;
            EXPECT_TRUE(claim.take(0, &others)) << when << ": the killed station is still present";
        }
        {
            FrmTovel window;
            const StartupResult r = RunStartup(window, run_);
            EXPECT_TRUE(r.ok) << when << ": " << r.error.toStdString();
            if (!r.ok) return -1;
            // Killed once the new data stood and before its user was told:
            // this start tells that the action was made.
            if (*a.told && *a.noReturn &&
                output.contains(QStringLiteral(" %1\n").arg(QString::fromUtf8(a.noReturn))) &&
                !output.contains(QStringLiteral(" %1\n").arg(QString::fromUtf8(a.told)))) {
                const QString all = r.notices.join(" | ");
                EXPECT_TRUE(all.contains("הושלמה")) << when << ": not told: " << all.toStdString();
            }
            EXPECT_EQ(dbtest::One(DbMain(), "PRAGMA integrity_check"), "ok") << when;
            members = dbtest::One(DbMain(), "SELECT count(*) FROM TBmitpall").toInt();
            if (a.source == Action::Sample) {
                EXPECT_EQ(dbtest::One(DbMain(), "SELECT count(*) FROM Customers"), "91") << when;
            } else if (members == 0) {
                // Only a finished set-aside leaves a new, empty file, and
                // says so: the old data is whole under its set-aside name.
                EXPECT_STREQ(a.name, kSetAside.name) << when << ": the data is gone";
                // Told now, unless the station that made the file told it
                // and removed the marker before the kill.
                const bool told = output.contains(QStringLiteral(" marker removed\n"));
                EXPECT_EQ(r.recovery, told ? RecoveryReport::Outcome::Nothing
                                           : RecoveryReport::Outcome::SetAside)
                    << when;
                EXPECT_EQ(r.notices.size(), told ? 0 : 1) << when;
                EXPECT_EQ(questions.size(), 1u) << when;
            } else {
                EXPECT_TRUE(questions.empty()) << when
                                               << ": asked for the name, as on a new "
                                                  "installation";
            }
        }
        CloseDataFiles();
        EXPECT_TRUE(Leftovers().isEmpty()) << when << ": " << Leftovers().join(", ").toStdString();
        EXPECT_TRUE(QDir(tmp_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
            << when << ": the temporary folder holds "
            << QDir(tmp_)
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                   .join(", ")
                   .toStdString();
        // Every set-aside file is the old data, whole.
        for (const QString& f : QDir(run_).entryList({"??????????????.dat"}, QDir::Files)) {
            const QString path = QDir(run_).filePath(f);
            if (a.source == Action::Sample) {
                EXPECT_EQ(FileBytes(path), sample_) << when << ": " << f.toStdString();
                continue;
            }
            QString why;
            EXPECT_TRUE(IsWholeDataFile(path, &why)) << when << ": " << why.toStdString();
            dbtest::Conn c(path);
            EXPECT_EQ(dbtest::One(c.db(), "SELECT count(*) FROM TBmitpall"), "2") << when;
        }
        return members;
    }

    // Kills the action at every step in turn until it runs to its end.
    void KillAtEveryStep(const Action& a, int leastSteps) {
        QSet<int> outcomes;
        int killAt = 1;
        for (;; ++killAt) {
            Fresh(a);
            if (HasFatalFailure()) return;
            QString output;
            const bool killed = RunKilled(a, killAt, &output);
            const std::string when = std::string(a.name) + " killed at step " +
                                     std::to_string(killAt) + " (" +
                                     output.section(u'\n', -2, -2).toStdString() + ")";
            if (!killed) break;
            const int members = NextStart(a, when, output);
            if (a.newMembers >= 0) {
                EXPECT_TRUE(members == 2 || members == a.newMembers) << when << ": " << members;
                outcomes << members;
            }
            // Past the step that moved the new data in, the old never comes
            // back.
            if (*a.noReturn &&
                output.contains(QStringLiteral(" %1\n").arg(QString::fromUtf8(a.noReturn)))) {
                EXPECT_EQ(members, a.newMembers) << when << ": the old data came back";
            }
            if (HasFailure() || killAt > 60) break;
        }
        EXPECT_GE(killAt - 1, leastSteps) << a.name << ": the station ran to its end too soon";
        // The kills landed both before and after the step that changes the data.
        if (a.newMembers >= 0 && a.newMembers != 2) {
            EXPECT_TRUE(outcomes.contains(2)) << a.name;
            EXPECT_TRUE(outcomes.contains(a.newMembers)) << a.name;
        }
    }

    QString run_, other_, tmp_, source_;
    QByteArray sample_;
};

TEST_F(FileSwapKill, RestoreOfACopy) {
    KillAtEveryStep(kRestore, 6);
}

TEST_F(FileSwapKill, RestoreOfAnAccessFile) {
    KillAtEveryStep(kRestoreAccess, 6);
}

TEST_F(FileSwapKill, Compaction) {
    KillAtEveryStep(kCompaction, 6);
}

TEST_F(FileSwapKill, SetAside) {
    KillAtEveryStep(kSetAside, 6);
}

TEST_F(FileSwapKill, TableByTableRestoreOfACopy) {
    KillAtEveryStep(kTables, 17);
}

TEST_F(FileSwapKill, TableByTableRestoreOfAnAccessFile) {
    KillAtEveryStep(kTablesAccess, 17);
}

TEST_F(FileSwapKill, ConversionAtStartUp) {
    KillAtEveryStep(kConversion, 4);
}

} // namespace
