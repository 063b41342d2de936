// What a run ended by a kill or a signal leaves: the PDF it was writing,
// under its work name beside the file it was to replace, and its own
// temporary folder with the exported pages. The next start removes both,
// and nothing of a station that still runs. Each station is a process of
// its own, stopped in the middle of a real PDF.
#include "app/frmtovel.h"
#include "app/startup.h"
#include "platform/stationfolder.h"
#include "reports/engine/reportregistry.h"
#include "reports/reportfixture.h"
#include "shellfixture.h"
#include "support/files.h"
#include "support/stations.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QThread>
#include <csignal>

using namespace tovel;
using testsupport::FileBytes;
using testsupport::WriteFile;

namespace {

const char* const kStationVariable = "TOVEL_LEFT_BY_KILL_STATION";

// A station: prints a report of many pages to `target`, a file that exists
// already; exports a page into its temporary folder first. At page 3 it
// tells where its temporary folder is (in `told`) and waits to be stopped.
class LeftByKillStation : public ReportFixture {};

TEST_F(LeftByKillStation, PrintsUntilStopped) {
    const QStringList task = qEnvironmentVariable(kStationVariable).split(u'|');
    if (task.size() != 2) GTEST_SKIP() << "runs as a station of the kill test only";
    const QString target = task[0], told = task[1];
    const QString exported = NewStationWorkFolder(QStringLiteral("export-"));
    ASSERT_FALSE(exported.isEmpty());
    WriteFile(QDir(exported).filePath("1.jpg"), QByteArray(2048, 'j'));
    reports::ScopedReport entry(reports::ReportEntry{
        "Re_test", 1, {}, [&](reports::report& rep, reports::DrawTarget& t, int page) {
            rep.SetPageButtons(page, 99);
            t.setCurrentX(1440);
            t.setCurrentY(1440);
            t.Print(QStringLiteral("page %1").arg(page));
            if (rep.objprn(t) && page == 3) {
                testsupport::WriteStationFile(told, StationTempFolder());
                for (;;)
                    QThread::sleep(1);
            }
            return 99;
        }});
    ASSERT_TRUE(entry.registered());
    reports::report rep;
    rep.שם_דוח->setText("Re_test");
    rep.תיאור_דוח->setText("title");
    rep.הפעל_דוח(rep.הצג(), 1);
    rep.מ_->setText("1");
    rep.עד_->setText("99");
    reports::ProgramPrinter().setOutputFileName(target);
    rep.הדפס_Click();
    ADD_FAILURE() << "the print ended before the station was stopped";
}

class LeftByKill : public ShellFixture {
protected:
    struct Station {
        std::unique_ptr<QProcess> process;
        QString target, told, folder;
    };
    // A station stopped in the middle of its PDF (still running there).
    Station Start(const QString& name) {
        Station s;
        s.target = folder.file(name + ".pdf");
        s.told = folder.file(name + ".told");
        WriteFile(s.target, "the file kept");
        s.process = testsupport::StartStation("LeftByKillStation.PrintsUntilStopped",
                                              kStationVariable, s.target + u'|' + s.told);
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(s.told) && t.elapsed() < 60000 &&
               s.process->state() != QProcess::NotRunning)
            QThread::msleep(20);
        s.folder = testsupport::ReadStationFile(s.told);
        return s;
    }
    static void Stop(Station& s, int signal) {
        ::kill(pid_t(s.process->processId()), signal);
        ASSERT_TRUE(s.process->waitForFinished(30000));
    }
};

// Stopped by kill -9 or by the ordinary end signal in the middle of a PDF,
// a station leaves its work file and its temporary folder; the next start
// removes both, keeps the file the PDF was to replace, and leaves a station
// that still runs as it is.
TEST_F(LeftByKill, TheNextStartRemovesWhatAStoppedRunLeft) {
    services().upDataEvents = nullptr;
    openDb();
    Station running = Start("running");
    ASSERT_FALSE(running.folder.isEmpty()) << "the running station did not reach its PDF";
    for (const int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signal);
        Station stopped = Start(QStringLiteral("stopped%1").arg(signal));
        ASSERT_FALSE(stopped.folder.isEmpty()) << "the station did not reach its PDF";
        Stop(stopped, signal);
        // What the stop left.
        ASSERT_TRUE(QFile::exists(stopped.target + ".part"));
        ASSERT_TRUE(QFile::exists(stopped.folder + "/export-1/1.jpg"));

        FrmTovel window;
        const StartupResult r = RunStartup(window, folder.path());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_FALSE(QFile::exists(stopped.target + ".part"));
        EXPECT_FALSE(QFileInfo::exists(stopped.folder));
        EXPECT_EQ(FileBytes(stopped.target), "the file kept");
        // The running station keeps all it has.
        EXPECT_TRUE(QFile::exists(running.target + ".part"));
        EXPECT_TRUE(QFile::exists(running.folder + "/export-1/1.jpg"));
        EXPECT_EQ(FileBytes(running.target), "the file kept");
        closeDb();
        openDb();
    }
    Stop(running, SIGKILL);
    RemoveLeftStationFiles();
    EXPECT_FALSE(QFile::exists(running.target + ".part"));
    EXPECT_FALSE(QFileInfo::exists(running.folder));
}

} // namespace
