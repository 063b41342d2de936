// A conversion killed part-way (kill -9) leaves the Access file in place and
// no damaged data file; the next start converts it whole. A small program
// converts the sample file in place as start-up does and is killed at chosen
// progress reports and after chosen delays.
#include "db/swap/swap.h"
#include "support/dbtestutil.h"
#include "support/files.h"
#include "support/jetfixture.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <cstring>
#include <gtest/gtest.h>

using testsupport::FileBytes;

namespace {

const QStringList kTables = {"Order Details", "Orders",    "Products",  "Shippers",
                             "Categories",    "Customers", "Employees", "Suppliers"};
const QList<int> kRows = {2155, 830, 77, 3, 8, 91, 9, 29};

class JetKill : public ::testing::Test {
protected:
    void SetUp() override {
        const QString path = jettest::NwindPath();
        ASSERT_FALSE(path.isEmpty()) << jettest::kNwindMissing;
        nwind_ = FileBytes(path);
        dat_ = dir_.file(QStringLiteral("Tovel.dat"));
    }
    void Fresh() {
        for (const QString& f : QDir(dir_.path()).entryList(QDir::Files))
            QFile::remove(dir_.file(f));
        QFile f(dat_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(nwind_);
    }
    void Start(QProcess& p, bool step) {
        p.start(QStringLiteral(JET_CONVERT_PROBE),
                step ? QStringList{dat_, QStringLiteral("step")} : QStringList{dat_});
        ASSERT_TRUE(p.waitForStarted());
    }
    // What the folder holds, for a failure's message: each name with its
    // size.
    std::string Listing() const {
        QStringList names;
        for (const QFileInfo& f : QDir(dir_.path()).entryInfoList(QDir::Files | QDir::Hidden))
            names << QStringLiteral("%1 (%2)").arg(f.fileName()).arg(f.size());
        return names.join(QStringLiteral(", ")).toStdString();
    }
    // Kills the conversion and waits until it has ended: a process in the
    // middle of a disk flush ends only when the flush returns.
    void Kill(QProcess& p, const std::string& when) {
        p.kill(); // SIGKILL
        ASSERT_TRUE(p.waitForFinished(120000)) << when << ": the killed conversion did not end";
    }
    // The folder after a kill: the data file is either the Access file as it
    // was or the whole conversion, and every set-aside file is the original.
    void ExpectWhole(const std::string& when) {
        SCOPED_TRACE("the folder: " + Listing());
        const QByteArray now = FileBytes(dat_);
        const QStringList aside =
            QDir(dir_.path()).entryList({QStringLiteral("??????????????.dat")}, QDir::Files);
        for (const QString& a : aside)
            EXPECT_EQ(FileBytes(dir_.file(a)), nwind_) << when << ": " << a.toStdString();
        if (now == nwind_) return;
        ASSERT_TRUE(now.startsWith("SQLite format 3")) << when << ": a damaged data file";
        EXPECT_FALSE(aside.isEmpty()) << when << ": converted, but the original was not kept";
        dbtest::Conn c(dat_);
        EXPECT_EQ(dbtest::One(c.db(), QStringLiteral("PRAGMA integrity_check")), "ok") << when;
        for (int i = 0; i < kTables.size(); ++i)
            EXPECT_EQ(
                dbtest::One(c.db(), QStringLiteral("SELECT count(*) FROM \"%1\"").arg(kTables[i])),
                QString::number(kRows[i]))
                << when << ": " << kTables[i].toStdString();
    }
    // The next start after a kill converts the file whole. A kill after the
    // converted file took its name leaves nothing to convert; the lock file
    // the killed run held then stays until the next run that takes the lock
    // (the program's start-up does at once), and it must be free.
    void ExpectNextRunCompletes(const std::string& when) {
        const bool converts = FileBytes(dat_) == nwind_;
        QProcess p;
        Start(p, false);
        ASSERT_TRUE(p.waitForFinished(120000)) << when << "; the folder: " << Listing();
        EXPECT_EQ(p.exitCode(), 0)
            << when << ": " << p.readAllStandardOutput().toStdString()
            << p.readAllStandardError().toStdString() << "; the folder: " << Listing();
        ExpectWhole(when + " and a new start");
        EXPECT_TRUE(FileBytes(dat_).startsWith("SQLite format 3")) << when;
        QStringList left = {QStringLiteral("*.converting*"), QStringLiteral("*.part")};
        if (converts) left << QStringLiteral("*.lock");
        EXPECT_TRUE(QDir(dir_.path()).entryList(left, QDir::Files).isEmpty())
            << when << "; the folder: " << Listing();
        if (!converts) {
            tovel::DataFileLock lock(dat_);
            EXPECT_TRUE(lock.lock(0)) << when << ": the lock is held; the folder: " << Listing();
        }
    }
    // Runs the conversion one report at a time and kills it at the report
    // `at` counts to (from 1), or at the first that begins with `line`.
    void KillAt(int at, const QByteArray& line, const std::string& when) {
        QProcess p;
        Start(p, true);
        int reports = 0;
        bool killed = false;
        while (!killed && p.waitForReadyRead(30000)) {
            while (p.canReadLine()) {
                const QByteArray read = p.readLine();
                if (read.startsWith("done") || read.startsWith("failed")) break;
                ++reports;
                if (reports == at || (!line.isEmpty() && read.startsWith(line))) {
                    Kill(p, when);
                    killed = true;
                    break;
                }
                p.write("\n");
            }
        }
        ASSERT_TRUE(killed) << when << ": that report never came (" << reports << " reports)";
    }
    TempFolder dir_;
    QString dat_;
    QByteArray nwind_;
};

TEST_F(JetKill, AKillAfterAnyDelayLeavesTheOriginalOrTheWholeConversion) {
    // Free-running: the kill lands wherever the program happens to be, in
    // the reading, the writing, the set-aside or the final rename.
    for (const int ms : {0, 5, 15, 30, 60, 100, 150, 250, 400, 700}) {
        Fresh();
        QProcess p;
        Start(p, false);
        QThread::msleep(ms);
        const std::string when = "killed after " + std::to_string(ms) + " ms";
        Kill(p, when);
        ExpectWhole(when);
        ExpectNextRunCompletes(when);
    }
}

TEST_F(JetKill, AKillAtAProgressReportLeavesTheOriginal) {
    // The program waits at each report until told to go on, so each kill
    // lands exactly there: at the first table, amid the rows of several
    // tables, at the last table, and after the last row.
    for (const int at : {1, 2, 6, 15, 24, 33, 38, -1}) {
        Fresh();
        const std::string when = "killed at report " + std::to_string(at);
        KillAt(at, at < 0 ? QByteArray("finishing") : QByteArray(), when);
        EXPECT_EQ(FileBytes(dat_), nwind_) << when;
        ExpectWhole(when);
        ExpectNextRunCompletes(when);
    }
}

TEST_F(JetKill, AKillAtEachStepOfTheSwapLeavesTheOriginalOrTheWholeConversion) {
    // The steps that put the converted file in place, each a kill point:
    // before the rename the Access file stands, after it the conversion.
    for (const char* step :
         {"converted", "recorded", "kept aside", "new file on disk", "renamed", "folder on disk"}) {
        Fresh();
        const std::string when = std::string("killed at the swap's step \"") + step + '"';
        KillAt(0, QByteArray("swap ") + step, when);
        const bool renamed =
            std::strcmp(step, "renamed") == 0 || std::strcmp(step, "folder on disk") == 0;
        EXPECT_EQ(FileBytes(dat_) == nwind_, !renamed) << when;
        ExpectWhole(when);
        ExpectNextRunCompletes(when);
    }
}

} // namespace
