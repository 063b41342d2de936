// Who has the data file open, and what start-up trusts of a swap's record:
// a station is seen by the lock it holds on the stations' lock file, never
// by its row or the time another computer's clock wrote; a row that stands
// still goes after ten turns; a swap record or set-aside marker is
// acted on only when its names are the program's own forms, so a crafted
// one moves or deletes nothing that is not the program's own.
#include "common/dbmain.h"
#include "db/backup.h"
#include "db/newdb.h"
#include "db/swap/swap.h"
#include "support/dbtestutil.h"
#include "support/files.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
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

// Another station's presence as the operating system holds it: a
// descriptor of its own on the stations' lock file, with shared locks on the
// first byte and on the station's own byte.
class OtherPresence {
public:
    OtherPresence(const QString& dataFile, const QString& id) {
        fd_ = ::open(QFile::encodeName(StationsLockPath(dataFile)).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        EXPECT_GE(fd_, 0);
        for (const off_t at : {off_t(0), off_t(StationLockByte(id))}) {
            struct flock fl;
            std::memset(&fl, 0, sizeof fl);
            fl.l_type = F_RDLCK;
            fl.l_whence = SEEK_SET;
            fl.l_start = at;
            fl.l_len = 1;
            EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &fl), 0);
        }
    }
    ~OtherPresence() { ::close(fd_); }

private:
    int fd_ = -1;
};

// A station is seen by the lock it holds, whatever its row says: its
// counter standing still through the watch (a long write, a box open), its
// clock behind, its names this station's own, or no row at all; a row whose
// station holds no lock (it crashed) is not; this station's own presence
// never counts.
TEST_F(PresenceRows, AStationIsSeenByItsLockWhateverItsRowOrItsClock) {
    setThisStation("עזרת-נשים", "גבאי");
    setPresenceTickMs(100);
    ASSERT_TRUE(HoldsPresence(dat_)) << "the data file's connection holds no presence";
    const struct {
        const char* what;
        const char* row; // the other station's row, if any
        const char* id;  // the other station's id; empty: it holds no lock
        bool named;
    } cases[] = {
        {"its clock 15 seconds behind, its counter standing still",
         "INSERT INTO TBcompuser (comp, use, tim, station, tick) VALUES ('pc-behind', 'dan', "
         "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime', '-15 seconds'), 'id-behind', 4)",
         "id-behind", true},
        {"the same computer and user as this station",
         "INSERT INTO TBcompuser (comp, use, tim, station, tick) VALUES ('עזרת-נשים', 'גבאי', "
         "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'), 'id-twin', 1)",
         "id-twin", true},
        {"no row of its own yet", "", "id-rowless", false},
        {"crashed, its clock an hour ahead",
         "INSERT INTO TBcompuser (comp, use, tim, station, tick) VALUES ('pc-ahead', 'ruth', "
         "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime', '+1 hour'), 'id-ahead', 9)",
         "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dbtest::Exec(DbMain(), "DELETE FROM TBcompuser");
        ASSERT_TRUE(PresenceTick(DbMain(), "עזרת-נשים", "גבאי"));
        if (*c.row) dbtest::Exec(DbMain(), c.row);
        QList<PresentStation> open;
        {
            std::unique_ptr<OtherPresence> other;
            if (*c.id) other = std::make_unique<OtherPresence>(dat_, c.id);
            QElapsedTimer took;
            took.start();
            open = OtherStationsOpen(dat_, 300);
            if (!*c.id) {
                // Its row is watched for two turns of a beat (it may be a
                // station whose locks failed), and no longer.
                EXPECT_LT(took.elapsed(), 2 * PresenceTickMs() + 1500)
                    << "no station present, and still waited";
            }
        }
        ASSERT_EQ(open.size(), *c.id ? 1 : 0);
        if (*c.id) {
            EXPECT_EQ(open.first().id, c.named ? QString(c.id) : QString());
            EXPECT_NE(open.first().id, ThisStation().id);
        }
    }
    // With every other station gone the claim holds the file: no station
    // can become present until it goes.
    {
        PresenceClaim claim(dat_);
        QList<PresentStation> others;
        ASSERT_TRUE(claim.take(100, &others));
        const int fd =
            ::open(QFile::encodeName(StationsLockPath(dat_)).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        struct flock fl;
        std::memset(&fl, 0, sizeof fl);
        fl.l_type = F_RDLCK;
        fl.l_whence = SEEK_SET;
        fl.l_len = 1;
        EXPECT_NE(::fcntl(fd, F_OFD_SETLK, &fl), 0) << "a station became present under a claim";
        claim.release();
        EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
        ::close(fd);
    }
    EXPECT_TRUE(HoldsPresence(dat_));
}

TEST_F(PresenceRows, ARowThatStandsStillForTenTurnsIsRemovedAndARunningOneStays) {
    setPresenceTickMs(20);
    dbtest::Exec(DbMain(),
                 "INSERT INTO TBcompuser (comp, use, tim, station, tick) VALUES ('pc-gone', 'dan', "
                 "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime', '+1 day'), "
                 "'id-gone', 7)");
    dbtest::Exec(
        DbMain(),
        "INSERT INTO TBcompuser (comp, use, tim, station, tick) VALUES ('pc-live', 'ruth', "
        "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime', '-1 day'), "
        "'id-live', 1)");
    dbtest::Exec(
        DbMain(),
        "INSERT INTO TBcompuser (comp, use, tim, station, tick) VALUES ('', '', NULL, '', NULL)");
    QElapsedTimer t;
    t.start();
    int turns = 0;
    // Turns until one begins well past ten turns' time after the first, however
    // slowly a loaded machine runs them.
    for (;;) {
        const qint64 at = t.elapsed();
        ASSERT_TRUE(PresenceTick(DbMain(), "pc-me", "me"));
        ++turns;
        dbtest::Exec(DbMain(), "UPDATE TBcompuser SET tick = tick + 1 WHERE station = 'id-live'");
        if (at >= 300) break;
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
        const char* dated = ""; // a dated copy of the data file made beside, if any
    } cases[] = {
        {"pictures record keeping a dated copy of the data file", "picswap",
         "restore\n20240101000000.dat\nTovel.pic.part\n", "", true, "20240101000000.dat"},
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
        QString dated;
        QByteArray datedBytes;
        if (*c.dated) {
            dated = QDir(run).filePath(QString::fromUtf8(c.dated));
            ASSERT_TRUE(QFile::copy(dat, dated));
            datedBytes = FileBytes(dated);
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
        // No file of the folder took a dated name, nor left it.
        QStringList datedNames =
            QDir(run).entryList(QDir::Files).filter(QRegularExpression("^\\d{14}\\."));
        if (!dated.isEmpty()) {
            EXPECT_TRUE(FileBytes(dated) == datedBytes) << "the dated copy changed or went";
            datedNames.removeAll(QFileInfo(dated).fileName());
            QFile::remove(dated);
        }
        EXPECT_TRUE(datedNames.isEmpty()) << datedNames.join(", ").toStdString();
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

namespace {

// What start-up tells of a swap's leftovers is only what happened, in
// either language: a set-aside marker naming a dated copy that is not the
// file it set aside tells no deletion; a record whose kept name is still a
// second name of the data file (its rename never came) tells no finished
// restore; a real set-aside is told with the name it is kept under.
TEST(SwapRecords, StartUpTellsOnlyWhatHappened) {
    const struct {
        const char* what;
        bool setAside;    // a real set-aside of the data file, not a crafted file
        const char* file; // "marker" or "swap": crafted beside the data file
        const char* text; // its text
        bool link;        // the dated name made a second name of the data file
        bool dataMissing; // the data file moved away (out of the folder)
        RecoveryReport::Outcome outcome;
        const char* he; // the message says, in Hebrew and in English
        const char* en;
        const char* notHe; // and never says
        const char* notEn;
    } cases[] = {
        {"a stray marker naming a dated copy, the data file in place", false, "marker",
         "20240101000000.dat", false, false, RecoveryReport::Outcome::Cleared, "נשאר כפי שהיה",
         "is as it was", "נמחק לבקשתך", "deleted at your request"},
        {"a stray marker naming a dated copy, the data file missing", false, "marker",
         "20240101000000.dat\n12345\n", false, true, RecoveryReport::Outcome::Missing, "", "",
         "נמחק לבקשתך", "deleted at your request"},
        {"a record keeping a second name of the data file, no new file", false, "swap",
         "restore\n20240101000000.dat\nTovel.dat.part\n", true, false,
         RecoveryReport::Outcome::Cleared, "נשאר כפי שהיה", "is as it was", "הושלמה",
         "has now been finished"},
        {"a real set-aside", true, "", "", false, false, RecoveryReport::Outcome::SetAside,
         "נמחק לבקשתך", "deleted at your request", "", ""},
    };
    for (int language : {0, 1}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in language " + std::to_string(language));
            TempFolder dir;
            {
                QString error;
                ASSERT_TRUE(OpenDataFiles(dir.path(), &error)) << error.toStdString();
                dbtest::Exec(DbMain(), "INSERT INTO TBmitpall (ID, family) VALUES (1, 'כהן')");
                CloseDataFiles();
            }
            const QString dat = dir.file("Tovel.dat");
            const QString dated = dir.file("20240101000000.dat");
            const QByteArray datBytes = FileBytes(dat);
            if (c.setAside) {
                QString error;
                ASSERT_TRUE(SetFileAside(dat, dated, &error)) << error.toStdString();
            } else if (c.link) {
                ASSERT_EQ(::link(QFile::encodeName(dat).constData(),
                                 QFile::encodeName(dated).constData()),
                          0);
            } else {
                ASSERT_TRUE(QFile::copy(dat, dated));
            }
            const QByteArray datedBytes = FileBytes(dated);
            if (*c.file) {
                QFile f(QString::fromUtf8(c.file) == "marker" ? SetAsideMarkerPath(dat)
                                                              : SwapRecordPath(dat));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(c.text);
            }
            if (c.dataMissing) {
                ASSERT_TRUE(QFile::rename(dat, dir.file("elsewhere")));
            }
            const RecoveryReport r = RecoverDataFile(dat, language, 0);
            EXPECT_EQ(r.outcome, c.outcome) << r.message.toStdString();
            const char* says = language == 1 ? c.en : c.he;
            const char* never = language == 1 ? c.notEn : c.notHe;
            if (*says) {
                EXPECT_TRUE(r.message.contains(QString::fromUtf8(says))) << r.message.toStdString();
            }
            if (*never) {
                EXPECT_FALSE(r.message.contains(QString::fromUtf8(never)))
                    << r.message.toStdString();
            }
            if (c.setAside) {
                EXPECT_EQ(r.kept, dated);
                EXPECT_TRUE(r.message.contains("20240101000000.dat")) << r.message.toStdString();
            } else if (c.link) {
                // The second name goes; the data file stays whole.
                EXPECT_FALSE(QFile::exists(dated));
                EXPECT_TRUE(FileBytes(dat) == datBytes);
            } else {
                EXPECT_TRUE(FileBytes(dated) == datedBytes) << "the dated copy changed";
            }
            if (c.dataMissing) {
                EXPECT_TRUE(r.copies.contains(dated)) << r.copies.join(", ").toStdString();
            }
            EXPECT_FALSE(QFile::exists(SwapRecordPath(dat)));
            if (!c.setAside) {
                EXPECT_FALSE(QFile::exists(SetAsideMarkerPath(dat)));
            }
        }
    }
}

} // namespace
