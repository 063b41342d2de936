// Who has the data file open, and what start-up trusts of a swap's record:
// a station is seen by the counter of its presence row moving during the
// watch, never by the time another computer's clock wrote; a row that
// stands still goes after ten turns; a swap record or set-aside marker is
// acted on only when its names are the program's own forms, so a crafted
// one moves or deletes nothing that is not the program's own.
#include "common/dbmain.h"
#include "db/backup.h"
#include "db/fileswap.h"
#include "db/newdb.h"
#include "db/presence.h"
#include "db/recovery.h"
#include "support/dbtestutil.h"
#include "support/files.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

using testsupport::FileBytes;

using namespace tovel;

namespace {

class PresenceRows : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(OpenDataFiles(dir.path(), &error)) << error.toStdString();
        dat_ = dir.file("Tovel.dat");
    }
    void TearDown() override {
        setPresenceTickMs(3000);
        CloseDataFiles();
    }
    TempFolder dir;
    QString dat_;
};

// Another station as its rows show: a thread with a connection of its own
// that, while it runs, bumps the row's counter (or, for a row of no id, its
// time) every 30 ms, or leaves it standing.
class RowWriter {
public:
    RowWriter(const QString& file, const QString& set, bool moving) {
        thread_ = std::thread([this, file, set, moving] {
            sqlite3* h = nullptr;
            sqlite3_open(QFile::encodeName(file).constData(), &h);
            sqlite3_busy_timeout(h, 1000);
            while (!stop_) {
                if (moving) sqlite3_exec(h, set.toUtf8().constData(), nullptr, nullptr, nullptr);
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
            sqlite3_close(h);
        });
    }
    ~RowWriter() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST_F(PresenceRows, AStationIsSeenByItsCounterMovingNeverByItsClock) {
    setThisStation("עזרת-נשים", "גבאי");
    const struct {
        const char* what;
        const char* row; // the other station's row
        const char* bump;
        bool moving;
        bool seen;
    } cases[] = {
        {"its clock 15 seconds behind, running",
         "INSERT INTO TBcompuser VALUES ('pc-behind', 'dan', "
         "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime', '-15 seconds'), 'id-behind', 4)",
         "UPDATE TBcompuser SET tick = tick + 1 WHERE station = 'id-behind'", true, true},
        {"its clock an hour ahead, crashed",
         "INSERT INTO TBcompuser VALUES ('pc-ahead', 'ruth', "
         "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime', '+1 hour'), 'id-ahead', 9)",
         "", false, false},
        {"the same computer and user as this station, running",
         "INSERT INTO TBcompuser VALUES ('עזרת-נשים', 'גבאי', "
         "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'), 'id-twin', 1)",
         "UPDATE TBcompuser SET tick = tick + 1 WHERE station = 'id-twin'", true, true},
        {"a row of no id whose time moves",
         "INSERT INTO TBcompuser (comp, use, tim) VALUES ('pc-old', 'avi', '2020-01-01 10:00:00')",
         "UPDATE TBcompuser SET tim = strftime('%Y-%m-%d %H:%M:%f', 'now') WHERE comp = 'pc-old'",
         true, true},
        {"a row of no id whose time stands, written this second",
         "INSERT INTO TBcompuser (comp, use, tim) VALUES ('pc-still', 'eli', "
         "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'))",
         "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dbtest::Exec(DbMain(), "DELETE FROM TBcompuser");
        ASSERT_TRUE(PresenceTick(DbMain(), "עזרת-נשים", "גבאי"));
        dbtest::Exec(DbMain(), c.row);
        QList<PresentStation> open;
        {
            RowWriter other(dat_, QString::fromUtf8(c.bump), c.moving);
            open = OtherStationsOpen(dat_, 600);
        }
        ASSERT_EQ(open.size(), c.seen ? 1 : 0);
        if (c.seen) {
            EXPECT_NE(open.first().id, ThisStation().id);
        }
    }
}

TEST_F(PresenceRows, ARowThatStandsStillForTenTurnsIsRemovedAndARunningOneStays) {
    setPresenceTickMs(20);
    dbtest::Exec(DbMain(), "INSERT INTO TBcompuser VALUES ('pc-gone', 'dan', "
                           "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime', '+1 day'), "
                           "'id-gone', 7)");
    dbtest::Exec(DbMain(), "INSERT INTO TBcompuser VALUES ('pc-live', 'ruth', "
                           "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime', '-1 day'), "
                           "'id-live', 1)");
    dbtest::Exec(DbMain(), "INSERT INTO TBcompuser VALUES ('', '', NULL, '', NULL)");
    QElapsedTimer t;
    t.start();
    int turns = 0;
    while (t.elapsed() < 400) {
        ASSERT_TRUE(PresenceTick(DbMain(), "pc-me", "me"));
        ++turns;
        dbtest::Exec(DbMain(), "UPDATE TBcompuser SET tick = tick + 1 WHERE station = 'id-live'");
        QThread::msleep(20);
        if (t.elapsed() < 150) {
            // Not yet ten turns: the still row stays.
            EXPECT_EQ(dbtest::One(DbMain(), "SELECT count(*) FROM TBcompuser WHERE station = "
                                            "'id-gone'"),
                      "1");
        }
    }
    EXPECT_EQ(dbtest::One(DbMain(), "SELECT group_concat(comp, ',') FROM (SELECT comp FROM "
                                    "TBcompuser ORDER BY comp)"),
              "pc-live,pc-me");
    EXPECT_EQ(dbtest::One(DbMain(), "SELECT tick FROM TBcompuser WHERE comp = 'pc-me'"),
              QString::number(turns));
}

// The beat keeps the counter moving on a connection of its own while this
// thread is busy, lets go of the file when the data file's connection
// closes, and stops once the name leads to another file.
TEST_F(PresenceRows, TheBeatTicksWhileTheWindowsAreBusy) {
    setPresenceTickMs(50);
    EnablePresenceBeat("pc-busy", "dan");
    PresenceFollowsDataFile(dat_);
    QThread::msleep(600); // the windows' thread busy: no turn of its own
    const int ticks =
        dbtest::One(DbMain(), "SELECT tick FROM TBcompuser WHERE comp = 'pc-busy'").toInt();
    EXPECT_GE(ticks, 4);
    // Another file under the name: no more turns into the file set aside.
    ASSERT_TRUE(QFile::rename(dat_, dir.file("20240101000000.dat")));
    ASSERT_TRUE(QFile::copy(dir.file("20240101000000.dat"), dat_));
    QThread::msleep(300);
    const QString before = dbtest::One(DbMain(), "SELECT tick FROM TBcompuser");
    QThread::msleep(300);
    EXPECT_EQ(dbtest::One(DbMain(), "SELECT tick FROM TBcompuser"), before);
    DisablePresenceBeat();
}

// Crafted records and markers beside a data file and a pictures file: none
// is acted on; each is set aside as damaged and the user told; the data
// file, the pictures file and a file outside the folder keep their bytes.
TEST(SwapRecords, ACraftedRecordMovesOrDeletesNothingThatIsNotTheProgramsOwn) {
    TempFolder dir;
    const QString run = dir.file("run");
    ASSERT_TRUE(QDir().mkpath(run));
    {
        QString error;
        ASSERT_TRUE(OpenDataFiles(run, &error)) << error.toStdString();
        dbtest::Exec(DbMain(), "INSERT INTO TBmitpall (ID, family) VALUES (1, 'כהן')");
        CloseDataFiles();
    }
    const QString dat = QDir(run).filePath("Tovel.dat");
    const QString pic = QDir(run).filePath("Tovel.pic");
    const QString outside = dir.file("outside.dat");
    ASSERT_TRUE(QFile::copy(dat, outside));
    const QByteArray datBytes = FileBytes(dat), picBytes = FileBytes(pic),
                     outsideBytes = FileBytes(outside);
    const struct {
        const char* what;
        const char* file; // "swap", "picswap" or "marker"
        QByteArray text;
        const char* work; // a work file made beside, if any
        bool noPictures;  // the pictures file missing (a record may name the data file as new)
    } cases[] = {
        {"record naming the data file as the kept one", "swap",
         "restore\nTovel.dat\nTovel.dat.part\n", "Tovel.dat.part", false},
        {"record naming the data file as the new one", "swap", "restore\n\nTovel.dat\n", "", false},
        {"pictures record naming the data file", "picswap", "restore\n\nTovel.dat\n", "", true},
        {"pictures record keeping the data file", "picswap", "restore\nTovel.dat\nTovel.pic.part\n",
         "Tovel.pic.part", false},
        {"record naming the folder itself", "swap", "restore\n.\nTovel.dat.part\n",
         "Tovel.dat.part", false},
        {"record naming the parent folder", "swap", "compaction\n..\nprs.dat\n", "prs.dat", false},
        {"record with an absolute name", "swap",
         "restore\n" + QFile::encodeName(outside) + "\nTovel.dat.part\n", "Tovel.dat.part", false},
        {"record with a path above the folder", "swap", "restore\n../outside.dat\nTovel.dat.part\n",
         "Tovel.dat.part", false},
        {"record of another action", "swap", "erase\n20240101000000.dat\nTovel.dat.part\n",
         "Tovel.dat.part", false},
        {"record of garbage", "swap", QByteArray("\x01\xfe\x00garbage\n\n\n\n", 12), "", false},
        {"marker naming the data file", "marker", "Tovel.dat", "", false},
        {"marker naming the pictures file", "marker", "Tovel.pic", "", false},
        {"marker naming an absolute path", "marker", QFile::encodeName(outside), "", false},
        {"marker naming the parent folder", "marker", "..", "", false},
        {"marker naming the folder itself", "marker", ".", "", false},
        {"marker of garbage", "marker", QByteArray("\xff\x00\x13zz", 5), "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString kind = QString::fromUtf8(c.file);
        const QString path = kind == "swap"      ? SwapRecordPath(dat)
                             : kind == "picswap" ? SwapRecordPath(pic)
                                                 : SetAsideMarkerPath(dat);
        QString work;
        if (*c.work) {
            work = QDir(run).filePath(QString::fromUtf8(c.work));
            ASSERT_TRUE(QFile::copy(dat, work));
        }
        const QString picAside = dir.file("pic.kept");
        if (c.noPictures) {
            ASSERT_TRUE(QFile::rename(pic, picAside));
        }
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.text);
        }
        const RecoveryReport r = RecoverDataFile(dat, 1, 0);
        EXPECT_TRUE(FileBytes(dat) == datBytes) << "the data file changed";
        if (c.noPictures) {
            EXPECT_FALSE(QFile::exists(pic));
        } else {
            EXPECT_TRUE(FileBytes(pic) == picBytes) << "the pictures file changed";
        }
        EXPECT_TRUE(FileBytes(outside) == outsideBytes) << "a file outside changed";
        EXPECT_NE(r.outcome, RecoveryReport::Outcome::SetAside);
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_TRUE(FileBytes(path + ".damaged") == c.text) << "the record was not kept as damaged";
        EXPECT_TRUE(r.message.contains("damaged record")) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QFileInfo(path).fileName() + ".damaged"))
            << r.message.toStdString();
        // No file of the folder took a dated name.
        EXPECT_TRUE(
            QDir(run).entryList(QDir::Files).filter(QRegularExpression("^\\d{14}\\.")).isEmpty());
        QFile::remove(path + ".damaged");
        if (c.noPictures) {
            ASSERT_TRUE(QFile::rename(picAside, pic));
        }
        if (!work.isEmpty()) QFile::remove(work);
    }
}

// The program's own records are still acted on, and one cut short before
// it stood whole is dropped without a word.
TEST(SwapRecords, TheProgramsOwnRecordsAreStillUsed) {
    TempFolder dir;
    {
        QString error;
        ASSERT_TRUE(OpenDataFiles(dir.path(), &error)) << error.toStdString();
        CloseDataFiles();
    }
    const QString dat = dir.file("Tovel.dat");
    const QString aside = dir.file("20240101000000.dat");
    // A restore whose rename never came: the second name of the data file
    // goes, the work file too.
    ASSERT_EQ(::link(QFile::encodeName(dat).constData(), QFile::encodeName(aside).constData()), 0);
    ASSERT_TRUE(QFile::copy(dat, WorkPartPath(dat)));
    QString error;
    ASSERT_TRUE(WriteSwapRecord(dat, {"restore", "20240101000000.dat", "Tovel.dat.part"}, &error));
    RecoveryReport r = RecoverDataFile(dat, 1, 0);
    EXPECT_EQ(r.outcome, RecoveryReport::Outcome::Cleared) << r.message.toStdString();
    EXPECT_FALSE(QFile::exists(WorkPartPath(dat)));
    EXPECT_FALSE(QFile::exists(SwapRecordPath(dat)));
    EXPECT_TRUE(QFile::exists(dat));
    for (const QByteArray& cut :
         {QByteArray(), QByteArray("resto"), QByteArray("restore\n2024010100"),
          QByteArray("compaction\n\n")}) {
        SCOPED_TRACE(cut.toStdString());
        QFile f(SwapRecordPath(dat));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cut);
        f.close();
        r = RecoverDataFile(dat, 1, 0);
        EXPECT_FALSE(QFile::exists(SwapRecordPath(dat)));
        EXPECT_FALSE(QFile::exists(SwapRecordPath(dat) + ".damaged"));
        EXPECT_FALSE(r.message.contains("damaged")) << r.message.toStdString();
    }
}

} // namespace
