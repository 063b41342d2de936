// The start-up's whole-file check of the data file runs when the file may
// have been left mid-change or changed by other hands since a station closed
// it cleanly, and is spared for a file in the state of its last clean close.
#include "app/frmtovel.h"
#include "app/startup.h"
#include "common/dbmain.h"
#include "db/cleanclose.h"
#include "db/swap/swap.h"
#include "shellfixture.h"
#include "support/boxes.h"
#include "support/dbtestutil.h"
#include "support/files.h"
#include "support/otherstation.h"

#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <utime.h>

using namespace tovel;

namespace {

class CleanClose : public RealStartupFixture {
protected:
    QString dat() const { return folder.file("Tovel.dat"); }
    // One start-up of the program on the folder; *checked tells whether it
    // read the whole data file.
    StartupResult Start(bool* checked) {
        boxes.clear();
        questions.clear();
        *checked = false;
        setSwapStepHook([checked](const char* step) {
            if (QByteArray(step) == "whole file checked") *checked = true;
        });
        FrmTovel window;
        StartupResult r = RunStartup(window, folder.path());
        setSwapStepHook({});
        return r;
    }
};

// What happens to the file between a clean close and the next start, and
// whether that start reads the whole file.
TEST_F(CleanClose, TheWholeFileIsCheckedUnlessItIsAsItsLastCleanCloseLeftIt) {
    struct Case {
        const char* name;
        std::function<void(const QString& dat)> between;
        bool checked;
    };
    const Case cases[] = {
        {"nothing", [](const QString&) {}, false},
        {"a row written by another program",
         [](const QString& dat) {
             dbtest::Conn c(dat);
             dbtest::Exec(c.db(), "INSERT INTO TBmitpall (ID, family) VALUES (77, 'לוי')");
         },
         true},
        {"its times put back after a write",
         [](const QString& dat) {
             struct stat st {};
             ASSERT_EQ(::stat(QFile::encodeName(dat).constData(), &st), 0);
             {
                 dbtest::Conn c(dat);
                 dbtest::Exec(c.db(), "UPDATE TBmitpall SET family = 'כץ'");
             }
             struct utimbuf back {
                 st.st_atime, st.st_mtime
             };
             ASSERT_EQ(::utime(QFile::encodeName(dat).constData(), &back), 0);
         },
         true},
        {"a journal left beside it",
         [](const QString& dat) { testsupport::WriteFile(dat + "-journal", QByteArray()); }, true},
        {"its mark removed", [](const QString& dat) { QFile::remove(CleanCloseMarkName(dat)); },
         true},
        {"its mark damaged",
         [](const QString& dat) {
             testsupport::WriteFile(CleanCloseMarkName(dat), QByteArray("tovel-closed 1 x\n"));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool checked = false;
        StartupResult r = Start(&checked);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        dbtest::Exec(DbMain(), "DELETE FROM TBmitpall");
        dbtest::Exec(DbMain(), "INSERT INTO TBmitpall (ID, family) VALUES (1, 'כהן')");
        CloseDataFiles();
        ASSERT_TRUE(ClosedCleanlyAsIs(dat()));
        c.between(dat());
        r = Start(&checked);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(checked, c.checked);
        CloseDataFiles();
        QFile::remove(dat() + "-journal");
    }
}

// Other hands write the file while a station has it open (its own bytes
// written back, so that no read meets damage), and the station then writes
// before it closes: that write is not taken for the cause of the other
// hands' change, so the close writes no mark and the next start reads the
// file whole.
TEST_F(CleanClose, AWriteByOtherHandsDuringARunIsNotTakenForTheStationsOwn) {
    bool checked = false;
    ASSERT_TRUE(Start(&checked).ok);
    dbtest::Exec(DbMain(), "INSERT INTO TBmitpall (ID, family) VALUES (8, 'כהן')");
    // A tick of the file system's clock apart from the station's write.
    QThread::msleep(30);
    {
        const QByteArray bytes = testsupport::FileBytes(dat());
        ASSERT_GT(bytes.size(), 4096 + 64);
        QFile f(dat());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(4096));
        ASSERT_EQ(f.write(bytes.mid(4096, 64)), 64);
    }
    QThread::msleep(30);
    dbtest::Exec(DbMain(), "INSERT INTO TBmitpall (ID, family) VALUES (9, 'כץ')");
    CloseDataFiles();
    EXPECT_FALSE(ClosedCleanlyAsIs(dat()));
    ASSERT_TRUE(Start(&checked).ok);
    EXPECT_TRUE(checked);
    CloseDataFiles();
}

// The watch's looks while this station holds the file (at the start of each
// change, and at each turn of the presence beat) read the file without
// closing a descriptor of it, and so leave SQLite's locks in place: no other
// station writes meanwhile. A journal beside the file keeps any look away,
// so each case holds the file without one; the file's time is moved before
// the beat's look, so that the look reads the file's first bytes and does
// not stop at its unchanged size and time.
TEST_F(CleanClose, TheWatchsLooksLeaveTheLocksThisStationHolds) {
    bool checked = false;
    ASSERT_TRUE(Start(&checked).ok);
    dbtest::Exec(DbMain(), "INSERT INTO TBmitpall (ID, family) VALUES (50, 'כהן')");
    const struct {
        const char* name;
        const char* first;  // holds the file
        const char* second; // a write that changes nothing, or none
        const char* end;
    } cases[] = {
        {"a write begun", "BEGIN IMMEDIATE", nullptr, "COMMIT"},
        {"a write whose first statement changed nothing", "BEGIN IMMEDIATE",
         "UPDATE TBmitpall SET family = 'x' WHERE ID = -1", "COMMIT"},
        {"a read under way", "SELECT ID FROM TBmitpall", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QSqlQuery q(DbMain());
            ASSERT_TRUE(q.exec(c.first));
            if (q.isSelect()) {
                ASSERT_TRUE(q.next());
            }
            QSqlQuery w(DbMain());
            if (c.second) {
                ASSERT_TRUE(w.exec(c.second));
            }
            const struct timespec moved[2] = {{0, UTIME_OMIT}, {1700000000 + int(&c - cases), 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(dat()).constData(), moved, 0), 0);
            LookForOtherHands();
            EXPECT_FALSE(testsupport::SaveAtOtherStation(
                             dat(), "INSERT INTO TBmitpall (ID, family) VALUES (61, 'שם')", 0)
                             .isEmpty())
                << "another station wrote while this station held the file";
            if (c.end) {
                ASSERT_TRUE(w.exec(c.end));
            }
        }
        EXPECT_EQ(dbtest::One(DbMain(), "SELECT count(*) FROM TBmitpall WHERE ID = 61"), "0");
    }
    CloseDataFiles();
}

// A station that ends without closing the file (killed, or its power cut)
// leaves the mark of the last clean close, which its own writes have made
// stale: the next start reads the whole file. A file damaged after its clean
// close is met as any damaged file.
TEST_F(CleanClose, AStationThatDidNotCloseAndDamageAfterACleanCloseAreChecked) {
    bool checked = false;
    ASSERT_TRUE(Start(&checked).ok);
    CloseDataFiles();
    ASSERT_TRUE(ClosedCleanlyAsIs(dat()));

    // Open as a station does, write, and leave without closing: the mark is
    // not written again.
    QString error;
    ASSERT_TRUE(OpenDb(kDbMainConnection, dat(), &error)) << error.toStdString();
    dbtest::Exec(DbMain(), "INSERT INTO TBmitpall (ID, family) VALUES (5, 'פרץ')");
    EXPECT_FALSE(ClosedCleanlyAsIs(dat()));
    QSqlDatabase::database(kDbMainConnection, false).close();
    EXPECT_FALSE(ClosedCleanlyAsIs(dat()));
    CloseDataFiles();
    // (CloseDb of a closed connection marks nothing.)
    EXPECT_FALSE(ClosedCleanlyAsIs(dat()));
    ASSERT_TRUE(Start(&checked).ok);
    EXPECT_TRUE(checked);
    CloseDataFiles();

    // Pages overwritten after a clean close.
    ASSERT_TRUE(ClosedCleanlyAsIs(dat()));
    QByteArray bytes = testsupport::FileBytes(dat());
    ASSERT_GT(bytes.size(), 4096 * 6);
    for (qsizetype i = 4096 * 2; i < 4096 * 6; ++i)
        bytes[i] = char(0x5a);
    QFile f(dat());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write(bytes);
    f.close();
    QStringList asked;
    testsupport::OnEachBox closer([&asked](QMessageBox* box, QWidget*) {
        asked << box->text();
        QPointer<QMessageBox> target(box);
        QTimer::singleShot(0, box, [target] {
            if (target) target->close();
        });
    });
    const StartupResult r = Start(&checked);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(r.closed);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().contains("קובץ הנתונים פגום")) << asked.front().toStdString();
    EXPECT_EQ(testsupport::FileBytes(dat()), bytes);
}

} // namespace
