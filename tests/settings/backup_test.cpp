// Backup, restore and compaction on real data files in a temporary folder,
// driven through the settings window's buttons with the file dialog and the
// message boxes answered by the test.
#include "db/backup.h"
#include "db/cleanclose.h"

#include "common/dbmain.h"
#include "common/lang.h"
#include "db/dataver.h"
#include "db/jetconvert.h"
#include "db/newdb.h"
#include "db/swap/swap.h"
#include "platform/ltr.h"
#include "platform/msgbox.h"
#include "settings/frmcontrol.h"
#include "support/boxes.h"
#include "support/dbtestutil.h"
#include "support/fakejet.h"
#include "support/files.h"
#include "support/jetfixture.h"
#include "support/linkguard.h"
#include "support/press.h"
#include "support/smalldisk.h"
#include "support/tempfolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using testsupport::FileBytes;

using namespace tovel;
using dbtest::Exec;
using dbtest::One;
using dbtest::Rows;

namespace {

// An SQLite file of someone else's.
void MakeForeign(const QString& path) {
    // The assertion can stand in this helper because it returns void. A failure leaves the helper
    // and not the calling test, which goes on to its own checks.
    ASSERT_TRUE(CreateDB(path));
    dbtest::Conn c(path);
    Exec(c.db(), "CREATE TABLE notes (x TEXT)");
    Exec(c.db(), "INSERT INTO notes VALUES ('mine')");
}

// Gives each test a real data file in a folder of its own and a settings window working on it. The
// window's questions and file dialogs go to handlers set here: a test puts the path to pick in
// chosen and the reply in answer, clicks a button, then reads boxes, requests and the two counters
// to see what the window asked, said and did.
class Backup : public ::testing::Test {
protected:
    void SetUp() override {
        ClearLangTables();
        QString error;
        ASSERT_TRUE(OpenDataFiles(folder.path(), &error)) << error.toStdString();
        // The path is taken after the data files are open, since DatFile then tells where the
        // opened file lies. The tests that compare contents read the file through this path.
        data = DatFile();
        QSqlDatabase db = DbMain();
        Exec(db, "INSERT INTO TBmitpall (ID, family, privt) VALUES (1, 'כהן', 'דוד')");
        // The doubled quote is SQL's way of writing one apostrophe, so the stored name holds a
        // quote character. A copy that pasted values into its statements unescaped would break on
        // this row.
        Exec(db, "INSERT INTO TBmitpall (ID, family, privt) VALUES (2, 'לוי', 'משה''ה')");
        // The sum has a fraction, so a copy that turned it into a whole number would show up when
        // the rows are compared.
        Exec(db, "INSERT INTO TBteromot (ID, IDחבר, סכום, שולם) VALUES (1, 1, 180.5, 1)");
        Exec(db, "INSERT INTO TBdoc (ID, כותרת, מכתב) VALUES (1, 'ברכה', 'שלום')");
        Exec(db, "INSERT INTO TBglobal (pic, strch, hid) VALUES ('a.jpg', 1, 0)");
        Exec(db, "INSERT INTO TBmail (Email) VALUES ('gabai@example.org')");
        Exec(db, "UPDATE TBcontrol SET שם_בית_כנסת = 'אוהל משה' WHERE record = 1");
        // The rows as the schema writer leaves them (it runs on every file the
        // actions touch).
        ASSERT_TRUE(NEW_DB(data, &error)) << error.toStdString();
        // The low four bits of the style say which buttons the box has; the higher bits hold icon
        // and default button. With Visual Basic's values, a yes/no box whose second button is the
        // default has style 4 + 256 = 260, and 260 & 0xF = 4, so it gets the test's answer. A box
        // with other buttons gets OK.
        setMsgBoxHandler([this](const MsgBoxCall& c) {
            boxes << c.prompt;
            return (c.style & 0xF) == vb::vbYesNo ? answer : vb::vbOK;
        });
        // The request is kept before the reply is given, so a test can check the dialog's title,
        // filter and direction even where the empty path stands for a cancelled dialog.
        setFileChooser([this](const FileRequest& r) {
            requests.push_back(r);
            return chosen;
        });
        // The hooks are given by position: the second counts reloads of the main menu and the
        // third counts requests to end the program. The program's end is thus a number to check
        // and does not stop the test run.
        window = std::make_unique<FrmControl>(
            FrmControlHooks{nullptr, [this] { ++menuLoads; }, [this] { ++programEnds; }, {}});
    }
    // The order matters. The window goes first, while the handlers and the open data files it
    // works with are still there. The handlers go next, because they point into this fixture and
    // would outlive it, and the data files are closed last.
    void TearDown() override {
        window.reset();
        setFileChooser({});
        setMsgBoxHandler({});
        CloseDataFiles();
    }

    // The rows of the listed tables, table by table.
    static QStringList Tables(const QString& path, const QStringList& tables) {
        dbtest::Conn c(path);
        QStringList out;
        // The table's name is put before each row, so equal rows in two tables stay distinct and a
        // mismatch tells where it is. Sorting by rowid makes the lists comparable, as SQLite
        // promises no order without it. The name is quoted into the text because SQL cannot bind a
        // table name as a parameter.
        for (const QString& t : tables)
            for (const QString& r :
                 Rows(c.db(), QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QuoteId(t))))
                out << t + u'>' + r;
        return out;
    }
    // Reads the whole file through a connection of its own and not through DbMain, so it sees what
    // has been committed to the file. Comparing two such lists is how the tests show that an
    // action changed nothing, or that a copy is complete.
    static QStringList Everything(const QString& path) {
        dbtest::Conn c(path);
        return dbtest::AllRows(c.db());
    }
    // Finds the kept copies by their names: fourteen digits of date and time, then .dat. So
    // 20240305070809.dat counts, while Tovel.dat and the work file prs.dat do not. An empty list
    // means that no copy was left behind.
    QStringList SetAsideFiles() const {
        return QDir(folder.path())
            .entryList({QStringLiteral("*.dat")}, QDir::Files)
            .filter(QRegularExpression(QStringLiteral("^\\d{14}\\.dat$")));
    }

    // Holds the data file and whatever the actions put beside it. Tests keep their own sources and
    // targets out of it, so that its listing shows the program's doing alone.
    TempFolder folder;
    // A second folder for the sources and targets that the tests choose, apart from the data
    // folder.
    TempFolder other;
    QString data;
    // The path the next file dialog returns. Empty, as at the start, it stands for a dialog the
    // user cancelled.
    QString chosen;
    // The reply to yes/no questions. It starts as Yes, so a test that wants a refusal must set No
    // before the click.
    int answer = vb::vbYes;
    // The texts of the boxes in the order they came, questions and reports alike. Nothing empties
    // the list between two actions, so a test that clicks more than once clears it first when it
    // counts or looks at the last one.
    QStringList boxes;
    std::vector<FileRequest> requests;
    int menuLoads = 0;
    int programEnds = 0;
    // Owned here, but a test whose action makes the window delete itself has to release the
    // pointer, or TearDown would delete the window a second time.
    std::unique_ptr<FrmControl> window;
};

TEST(BackupNames, SetAsideNameIsTheTimeAndNeverAnExistingFile) {
    TempFolder f;
    const QDateTime t(QDate(2024, 3, 5), QTime(7, 8, 9));
    EXPECT_EQ(SetAsideName(f.path(), t), f.file("20240305070809.dat"));
    // The names for 07:08:09 and 07:08:10 are taken, so the search moves on second by second and
    // ends at 07:08:11. The files are empty: that they exist is enough to rule their names out.
    QFile(f.file("20240305070809.dat")).open(QIODevice::WriteOnly);
    QFile(f.file("20240305070810.dat")).open(QIODevice::WriteOnly);
    EXPECT_EQ(SetAsideName(f.path(), t), f.file("20240305070811.dat"));
    // The work file has a fixed name beside the data file. Later tests use the same function to
    // check that none is left after an action.
    EXPECT_EQ(WorkFilePath(f.file("Tovel.dat")), f.file("prs.dat"));
}

// SQLite itself finds a table whatever the case of its name, so tbmitpall would be found by a
// plain query. The function has to compare the name as written, and it answers false for a file
// that is not there.
TEST_F(Backup, TableExistsComparesTheExactName) {
    EXPECT_TRUE(טבלה_קיימת(data, "TBmitpall"));
    EXPECT_FALSE(טבלה_קיימת(data, "tbmitpall"));
    EXPECT_FALSE(טבלה_קיימת(data, "TBnothing"));
    EXPECT_FALSE(טבלה_קיימת(other.file("missing.dat"), "TBmitpall"));
    EXPECT_FALSE(QFile::exists(other.file("missing.dat"))); // looking creates nothing
}

TEST_F(Backup, InspectTellsDataFilesFromOthers) {
    QFile text(other.file("text.dat"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a database at all, just some text that is long enough");
    text.close();
    MakeForeign(other.file("foreign.dat"));
    const QString newer = other.file("newer.dat");
    // QFile::copy does not overwrite: it returns false when the target exists. Each copy in these
    // tests therefore needs a new name, and the assertion catches a name used twice.
    ASSERT_TRUE(QFile::copy(data, newer));
    {
        dbtest::Conn c(newer);
        // One above the program's own number is the smallest version that must count as newer. The
        // data file itself, at exactly VerNum(), is the other side of that limit in the table
        // below.
        Exec(c.db(), "UPDATE TBcontrol SET VER = ? WHERE record = 1", {VerNum() + 1});
    }
    struct Case {
        QString path;
        DataFileKind kind;
    } cases[] = {
        {data, DataFileKind::DataFile},
        {other.file("none.dat"), DataFileKind::Missing},
        {other.file("text.dat"), DataFileKind::NotDataFile},
        {other.file("foreign.dat"), DataFileKind::NotDataFile},
        {newer, DataFileKind::Newer},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InspectDataFile(c.path).kind, c.kind) << c.path.toStdString();
    // The version is reported along with the kind, since the refusal shown to the user names the
    // version that is needed.
    EXPECT_EQ(InspectDataFile(newer).version, VerNum() + 1);
}

// Clicks the whole-file backup and checks its two results, the copy at the chosen path and a
// second one under a time name beside the data file. Both must hold the rows read before the
// click, and the program must be working on its data file again afterwards.
TEST_F(Backup, WholeFileCopyLeavesTheChosenCopyAndASetAsideCopy) {
    const QStringList before = Everything(data);
    // Taken a second early, to leave room at the lower limit when the time in the file's name is
    // checked below.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
    chosen = other.file("copy.dat");
    window->גיבוי_Click(0);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].title, "בחר שם לעותק של קובץ הנתונים !!!");
    EXPECT_EQ(requests[0].filter, "Database (*.dat)");
    // Only the word of what was written where.
    ASSERT_EQ(boxes.size(), 1) << boxes.join("; ").toStdString();
    const QStringList aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(boxes[0].contains(PathText(chosen))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(PathText(folder.file(aside[0])))) << boxes[0].toStdString();
    // The first fourteen characters are the time, without the ending .dat. The name has whole
    // seconds, so the lower limit loses its milliseconds too: for a click at 10:00:05.300, start
    // is 10:00:04.300, cut to 10:00:04.000, and the name's 10:00:05 passes.
    const QDateTime named = QDateTime::fromString(aside[0].left(14), "yyyyMMddHHmmss");
    EXPECT_GE(named, start.addMSecs(-start.time().msec()));
    EXPECT_LE(named, QDateTime::currentDateTime());
    EXPECT_EQ(Everything(chosen), before);
    EXPECT_EQ(Everything(folder.file(aside[0])), before);
    // The data file is open again and the main menu was reloaded.
    EXPECT_EQ(One(DbMain(), "SELECT family FROM TBmitpall WHERE ID = 1"), "כהן");
    EXPECT_EQ(menuLoads, 1);
}

// Runs the three whole-file buttons with choices that must end without effect: nothing chosen, the
// data file itself, a file of another kind, a newer version, or the answer No. One loop checks
// them all against the same contents read beforehand.
TEST_F(Backup, WholeFileActionsRefuseBadChoices) {
    QFile text(other.file("text.dat"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("my letter, not a database");
    text.close();
    const QString newer = other.file("newer.dat");
    ASSERT_TRUE(QFile::copy(data, newer));
    {
        dbtest::Conn c(newer);
        // The version number is read in groups: the expected text turns 200000000 into 2.0.0. It
        // lies far above the program's own, so the file is refused as needing a newer program.
        Exec(c.db(), "UPDATE TBcontrol SET VER = 200000000 WHERE record = 1");
    }
    // An unchanged copy of the data file, so nothing about it is refused. Its two rows in the
    // table stop at the question, which is answered No.
    const QString older = other.file("older.dat");
    ASSERT_TRUE(QFile::copy(data, older));
    // Index 0 is the copy, 1 the setting aside and 2 the restore. The row with TOVEL.DAT differs
    // from the data file's path in case alone and must still count as the same file. An expected
    // message is compared as a beginning, since a path or more text may follow.
    struct Case {
        int index;
        QString chosen;
        int answer;
        QString message; // the start of the last box
    } cases[] = {
        {0, "", vb::vbYes, "לא נבחר קובץ יעד הנתונים!!!"},
        {0, QFileInfo(data).absolutePath() + "/TOVEL.DAT", vb::vbYes,
         "היעד והמקור חייבים להיות שונים זה מזה !!!"},
        {0, other.file("text.dat"), vb::vbYes, "לא ניתן לגבות נתונים ל"},
        {0, older, vb::vbNo, "הקובץ"},
        {1, "", vb::vbNo, "אשר מחיקת קובץ הנתונים"},
        {2, "", vb::vbYes, "לא נבחר קובץ מקור הנתונים!!!"},
        {2, data, vb::vbYes, "היעד והמקור חייבים להיות שונים זה מזה !!!"},
        {2, other.file("text.dat"), vb::vbYes, "לא ניתן לשחזר נתונים מ"},
        {2, newer, vb::vbYes,
         "ניתן לשחזר נתונים ממסד זה רק עם תוכנת מוקטרן מגירסה " + LtrIsolate("2.0.0") + " ומעלה"},
        {2, older, vb::vbNo, "אשר החלפת קובץ הנתונים"},
    };
    const QStringList before = Everything(data);
    const QByteArray textBytes = FileBytes(other.file("text.dat"));
    const QByteArray olderBytes = FileBytes(older);
    for (const Case& c : cases) {
        // Cleared for each row, because the last box is the one compared and a row that showed
        // nothing would otherwise pass on the box of the row before.
        boxes.clear();
        chosen = c.chosen;
        answer = c.answer;
        window->גיבוי_Click(c.index);
        ASSERT_FALSE(boxes.isEmpty()) << c.index << " " << c.chosen.toStdString();
        EXPECT_TRUE(boxes.last().startsWith(c.message)) << boxes.last().toStdString();
        EXPECT_EQ(Everything(data), before) << c.index << " " << c.chosen.toStdString();
        EXPECT_TRUE(SetAsideFiles().isEmpty()) << c.chosen.toStdString();
    }
    EXPECT_EQ(FileBytes(other.file("text.dat")), textBytes);
    EXPECT_EQ(FileBytes(older), olderBytes);
    // The row with index 1 answers No, so the setting aside must not have gone on to end the
    // program.
    EXPECT_EQ(programEnds, 0);
}

TEST_F(Backup, WholeFileRestoreKeepsThePreviousFileAndUpgradesTheCopy) {
    const QString copy = other.file("copy.dat");
    ASSERT_TRUE(QFile::copy(data, copy));
    {
        dbtest::Conn c(copy);
        // Removing a member makes the source differ from the data file, so the checks can tell
        // which of the two is in place after the restore.
        Exec(c.db(), "DELETE FROM TBmitpall WHERE ID = 2");
        // A number below the program's own, so the restored file has to be brought up to date.
        // After the restore the version must read VerNum() again.
        Exec(c.db(), "UPDATE TBcontrol SET VER = 100120000 WHERE record = 1");
    }
    const QStringList before = Everything(data);
    chosen = copy;
    window->גיבוי_Click(2);
    // The first box is the question, answered Yes by the fixture, and the second is the report.
    // The report names both the source and the kept copy of the previous file.
    ASSERT_EQ(boxes.size(), 2) << boxes.join("; ").toStdString();
    EXPECT_TRUE(boxes[0].startsWith("אשר החלפת קובץ הנתונים")) << boxes[0].toStdString();
    const QStringList aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(boxes[1].contains(PathText(copy))) << boxes[1].toStdString();
    EXPECT_TRUE(boxes[1].contains(PathText(folder.file(aside[0])))) << boxes[1].toStdString();
    EXPECT_EQ(Everything(folder.file(aside[0])), before);
    EXPECT_EQ(Rows(DbMain(), "SELECT ID FROM TBmitpall ORDER BY ID"), QStringList{"1"});
    EXPECT_EQ(One(DbMain(), "SELECT VER FROM TBcontrol WHERE record = 1"),
              QString::number(VerNum()));
    EXPECT_EQ(menuLoads, 1);
}

// A backup and a restore end by saying what was written where, in the
// window's language.
TEST_F(Backup, BackupAndRestoreSayWhatWasWrittenWhere) {
    const struct {
        int language;
        const char* written;
        const char* restored;
        const char* kept;
    } cases[] = {
        {0, "העותק של קובץ הנתונים נכתב אל:", "קובץ הנתונים שוחזר מהקובץ:",
         "קובץ הנתונים הקודם נשמר בשם:"},
        {1, "The copy of the data file was written to:", "The data file was restored from:",
         "The previous data file is kept as:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The window takes its language from the settings row of the open data file. The copy made
        // in this pass is taken after the change, so restoring it keeps the same language.
        Exec(DbMain(), "UPDATE TBcontrol SET Language = ? WHERE record = 1", {c.language});
        const QString copy = other.file(QStringLiteral("copy-%1.dat").arg(c.language));
        chosen = copy;
        boxes.clear();
        window->גיבוי_Click(0);
        ASSERT_EQ(boxes.size(), 1) << boxes.join("; ").toStdString();
        EXPECT_TRUE(boxes[0].startsWith(QString::fromUtf8(c.written))) << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains(PathText(copy))) << boxes[0].toStdString();
        // Backup and restore each leave a kept copy, so they pile up over the two passes. The
        // names present before the restore are taken out of the list afterwards: in the first pass
        // 2 - 1 = 1 remains, in the second 4 - 3 = 1, and that one is the restore's own.
        const QStringList before = SetAsideFiles();
        boxes.clear();
        window->גיבוי_Click(2);
        ASSERT_EQ(boxes.size(), 2) << boxes.join("; ").toStdString();
        QStringList aside = SetAsideFiles();
        for (const QString& b : before)
            aside.removeOne(b);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(boxes[1].startsWith(QString::fromUtf8(c.restored))) << boxes[1].toStdString();
        EXPECT_TRUE(boxes[1].contains(PathText(copy))) << boxes[1].toStdString();
        EXPECT_TRUE(boxes[1].contains(QString::fromUtf8(c.kept))) << boxes[1].toStdString();
        EXPECT_TRUE(boxes[1].contains(PathText(folder.file(aside[0])))) << boxes[1].toStdString();
    }
}

// A backup that cannot be written is told once the data file is closed for
// the copy: in the window's language all the same, by the file the user
// chose and the reason its write gave; the copy already kept beside the data
// file goes again, so that a failed backup leaves nothing new. Run with
// mounts of its own whoever runs the tests.
TEST_F(Backup, AFailedBackupIsToldInTheWindowsLanguage) {
    if (!testsupport::MountsHere()) return testsupport::RerunWithMounts();
    enum Folder { Missing, ReadOnly, Full };
    // Three states of the target folder, each in both languages. The language number is used
    // twice: it goes into the settings row and picks the opening words from the list of failures.
    const struct {
        Folder folder;
        int language;
        const char* reason;
    } cases[] = {{Missing, 0, "(התיקייה אינה קיימת)"},
                 {Missing, 1, "(the folder does not exist)"},
                 {ReadOnly, 0, "(התיקייה לקריאה בלבד)"},
                 {ReadOnly, 1, "(the folder is read-only)"},
                 {Full, 0, "(הדיסק מלא)"},
                 {Full, 1, "(the disk is full)"}};
    const char* failed[] = {"הפעולה נכשלה וקובץ הנתונים נשאר כפי שהיה:\nלא ניתן לכתוב את הקובץ ",
                            "The action failed and the data file was left as it was:\nThe file "
                            "cannot be written: "};
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        Exec(DbMain(), "UPDATE TBcontrol SET Language = ? WHERE record = 1", {c.language});
        // The counter is raised before use, giving target1 to target6. Each pass so has a folder
        // untouched by the others, and in the passes for a missing folder the path is never
        // created.
        const QString target = other.file(QStringLiteral("target%1").arg(++n));
        // Declared in the loop's body and not in the branch, so that the small disk stays in place
        // until the checks at the end of the pass are done.
        std::unique_ptr<testsupport::SmallDisk> disk;
        if (c.folder != Missing) {
            ASSERT_TRUE(QDir().mkpath(target));
            // Room for a part of the data file only, or none at all.
            disk = std::make_unique<testsupport::SmallDisk>(target, 8192);
            ASSERT_TRUE(disk->mounted());
            // A read-only disk is mounted like a full one and then switched, as the folder must
            // exist for its reason to differ from the missing folder's.
            if (c.folder == ReadOnly) {
                ASSERT_TRUE(disk->readOnly());
            }
        }
        const QStringList before = Everything(data);
        chosen = QDir(target).filePath(QStringLiteral("copy.dat"));
        boxes.clear();
        testsupport::Press(window->findChild<QPushButton*>(QStringLiteral("גיבוי(0)")));
        ASSERT_EQ(boxes.size(), 1) << boxes.join("; ").toStdString();
        // Compared whole and not by its beginning, so extra text would fail: the opening words,
        // the chosen path, a space and the reason in brackets.
        EXPECT_EQ(boxes[0], QString::fromUtf8(failed[c.language]) + PathText(chosen) + u' ' +
                                QString::fromUtf8(c.reason));
        EXPECT_FALSE(QFile::exists(chosen));
        EXPECT_EQ(Everything(data), before);
        EXPECT_TRUE(SetAsideFiles().isEmpty()) << SetAsideFiles().join(' ').toStdString();
        // Hidden files are listed too, so a half-written file under a temporary dotted name would
        // also be found. For a missing folder the list is empty anyway.
        EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

// The data folder's own disk is full: a backup to another disk is written
// all the same and says that no copy could be kept beside the data file, and
// why; a backup onto that disk, and a restore (whose new file is written
// beside the data file), fail naming the file the user chose and why, leave
// the data file as it was and nothing new in the folder. In both languages.
TEST_F(Backup, AFullDataFolderIsToldByTheFolderAndTheChosenFile) {
    if (!testsupport::MountsHere()) return testsupport::RerunWithMounts();
    // The fixture's window and data files are let go first, because this test moves the program to
    // a data folder on a small disk of its own. The window is built again once the new data file
    // is open.
    window.reset();
    CloseDataFiles();
    const QString small = other.file(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(small));
    testsupport::SmallDisk disk(small, 2 * 1024 * 1024);
    ASSERT_TRUE(disk.mounted());
    QString error;
    ASSERT_TRUE(OpenDataFiles(small, &error)) << error.toStdString();
    // From here on the path means the file on the small disk, so the comparisons below read that
    // one and not the fixture's first file.
    data = DatFile();
    Exec(DbMain(), "INSERT INTO TBmitpall (ID, family, privt) VALUES (1, 'כהן', 'דוד')");
    // The restore's source is made while there is room, and outside the small disk. The restore
    // then fails for want of space in the data folder and not because its source is unreadable.
    const QString source = other.file(QStringLiteral("source.dat"));
    ASSERT_TRUE(QFile::copy(data, source));
    window = std::make_unique<FrmControl>(
        FrmControlHooks{nullptr, [this] { ++menuLoads; }, [this] { ++programEnds; }, {}});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The disk filled to its last byte.
    const QString filler = QDir(small).filePath(QStringLiteral("fill"));
    const struct {
        int language;
        const char *written, *notKept, *full, *failed, *restoreFailed;
    } cases[] = {
        {0, "העותק של קובץ הנתונים נכתב אל:\n",
         "\nאך לא ניתן היה לשמור עותק נוסף ליד קובץ הנתונים, בתיקיית הנתונים:\n", "(הדיסק מלא)",
         "הפעולה נכשלה וקובץ הנתונים נשאר כפי שהיה:\nלא ניתן לכתוב את הקובץ ",
         "הפעולה נכשלה וקובץ הנתונים נשאר כפי שהיה:\nלא ניתן לכתוב את העותק של %1 בתיקיית "
         "הנתונים %2 "},
        {1, "The copy of the data file was written to:\n",
         "\nbut no other copy could be kept beside the data file, in the data folder:\n",
         "(the disk is full)",
         "The action failed and the data file was left as it was:\nThe file cannot be written: ",
         "The action failed and the data file was left as it was:\nThe copy of %1 cannot be "
         "written in the data folder %2 "},
    };
    // What follows the action's own word: at most the schema writer's
    // failure to bring the file up to date, told as no room too.
    auto onlyNoRoomAfter = [this](qsizetype from, int language) {
        // The parameter from is the number of boxes the caller checks itself. With from = 1, one
        // or two boxes pass: the second, if there is one, must begin with the words for no room
        // left. A third fails the size check.
        for (qsizetype i = from; i < boxes.size(); ++i)
            EXPECT_TRUE(boxes[i].startsWith(language == 1 ? QString("There is no room left")
                                                          : QString("אין מקום פנוי")))
                << boxes[i].toStdString();
        EXPECT_LE(boxes.size(), from + 1) << boxes.join("; ").toStdString();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Frees the room again before the next line writes the language into the data file, which
        // the full disk would not take. In the first pass there is nothing to remove, and the
        // result is not looked at.
        QFile::remove(filler);
        Exec(DbMain(), "UPDATE TBcontrol SET Language = ? WHERE record = 1", {c.language});
        testsupport::FillUp(small);
        // Listed after the disk was filled, so the filling itself belongs to the expected state.
        // At the end of the pass the same names must be there and no others.
        const QStringList files = QDir(small).entryList(QDir::Files | QDir::Hidden);
        const QStringList before = Everything(data);
        const QString elsewhere = other.file(QStringLiteral("copy-%1.dat").arg(c.language));
        chosen = elsewhere;
        boxes.clear();
        testsupport::Press(window->findChild<QPushButton*>(QStringLiteral("גיבוי(0)")));
        ASSERT_GE(boxes.size(), 1);
        onlyNoRoomAfter(1, c.language);
        // The backup itself succeeded, so its box begins as a success does and goes on to the copy
        // that could not be kept, with the folder and the reason.
        EXPECT_EQ(boxes[0], QString::fromUtf8(c.written) + PathText(elsewhere) +
                                QString::fromUtf8(c.notKept) + PathText(small) + u'\n' +
                                QString::fromUtf8(c.full));
        EXPECT_EQ(Everything(elsewhere), before);

        // The same button again, now with a target on the full disk. The backup cannot be written
        // at all, and the box tells the failure of the chosen file.
        chosen = QDir(small).filePath(QStringLiteral("copy.dat"));
        boxes.clear();
        testsupport::Press(window->findChild<QPushButton*>(QStringLiteral("גיבוי(0)")));
        ASSERT_GE(boxes.size(), 1);
        onlyNoRoomAfter(1, c.language);
        EXPECT_EQ(boxes[0], QString::fromUtf8(c.failed) + PathText(chosen) + u' ' +
                                QString::fromUtf8(c.full));

        chosen = source;
        boxes.clear();
        testsupport::Press(window->findChild<QPushButton*>(QStringLiteral("גיבוי(2)")));
        // The restore asks first, so box 0 is the question and box 1 the failure. The check for
        // further boxes therefore starts at 2.
        ASSERT_GE(boxes.size(), 2);
        onlyNoRoomAfter(2, c.language);
        // Both paths are given to one arg call, which fills %1 and %2 in a single pass. Two calls
        // in a row could take a percent sign within the first path for a place to fill.
        EXPECT_EQ(boxes[1],
                  QString::fromUtf8(c.restoreFailed).arg(PathText(source), PathText(small)) +
                      QString::fromUtf8(c.full));
        // Read once after all three actions, so neither the backups nor the failed restore may
        // have touched a row.
        EXPECT_EQ(Everything(data), before);
        EXPECT_EQ(QDir(small).entryList(QDir::Files | QDir::Hidden), files);
    }
    // Done here and not left to TearDown: the small disk is a local of this test and goes at its
    // end, before TearDown runs, while the window and the data file still use it.
    window.reset();
    CloseDataFiles();
}

// The answer is Yes from the fixture. The data file is moved and not copied, so its old path is
// empty and the earlier rows are looked for under the time name. The request to end the program is
// counted by the hook.
TEST_F(Backup, SetAsideAsksThenMovesTheFileAndEndsTheProgram) {
    const QStringList before = Everything(data);
    window->גיבוי_Click(1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("אשר מחיקת קובץ הנתונים")) << boxes[0].toStdString();
    EXPECT_FALSE(QFile::exists(data));
    const QStringList aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(Everything(folder.file(aside[0])), before);
    EXPECT_EQ(programEnds, 1);
}

TEST_F(Backup, TableBackupAndRestoreRoundTripRowForRow) {
    const QStringList tables = BackupTableList();
    ASSERT_EQ(tables.size(), 17);
    // The rows as they were before the backup serve twice: the backup file must match them, and so
    // must the data file after it was changed and restored.
    const QStringList original = Tables(data, tables);

    // Backup into a new file name: created with the full structure.
    chosen = other.file("tables.dat");
    window->גיבוי_שיחזור_Click(0);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "בחר קובץ יעד הנתונים !!!");
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last(), "אשר גיבוי נתונים ל... " + PathText(chosen));
    EXPECT_EQ(Tables(chosen, tables), original);
    EXPECT_EQ(menuLoads, 1);

    // The data file changes; the restore brings back every row, and leaves
    // the tables outside the list alone.
    Exec(DbMain(), "DELETE FROM TBmitpall");
    Exec(DbMain(), "UPDATE TBteromot SET סכום = 1");
    // This table is not in the list, so the restore must neither remove the new row nor take the
    // old state of the table from the backup. Both addresses are expected at the end.
    Exec(DbMain(), "INSERT INTO TBmail (Email) VALUES ('second@example.org')");
    boxes.clear();
    window = std::make_unique<FrmControl>(
        FrmControlHooks{nullptr, [this] { ++menuLoads; }, [this] { ++programEnds; }, {}});
    window->גיבוי_שיחזור_Click(1);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last(), "אשר שחזור נתונים מ... " + PathText(chosen));
    EXPECT_EQ(Tables(data, tables), original);
    EXPECT_EQ(Rows(DbMain(), "SELECT Email FROM TBmail ORDER BY rowid"),
              (QStringList{"gabai@example.org", "second@example.org"}));
}

TEST_F(Backup, BackupIntoAnExistingFileRefillsOnlyTheListedTables) {
    const QString target = other.file("old.dat");
    ASSERT_TRUE(QFile::copy(data, target));
    {
        dbtest::Conn c(target);
        // A member the data file does not have. After the backup the target's members must equal
        // the data file's, so this row has to be gone: the table is refilled and not added to.
        Exec(c.db(), "INSERT INTO TBmitpall (ID, family) VALUES (9, 'זר')");
        // A row in a table that the backup does not touch. It must still be there afterwards, next
        // to the address that came with the file when it was copied.
        Exec(c.db(), "INSERT INTO TBmail (Email) VALUES ('kept@example.org')");
    }
    chosen = target;
    window->גיבוי_שיחזור_Click(2); // members only
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last(), "אשר גיבוי נתוני מתפללים בלבד ל... " + PathText(target));
    EXPECT_EQ(Tables(target, {"TBmitpall"}), Tables(data, {"TBmitpall"}));
    dbtest::Conn c(target);
    EXPECT_EQ(Rows(c.db(), "SELECT Email FROM TBmail ORDER BY rowid"),
              (QStringList{"gabai@example.org", "kept@example.org"}));
}

// The same idea as for the whole-file buttons, for the buttons that work table by table. Besides
// the data file, the refused files themselves must keep their bytes, and no work file or menu
// reload may be left as a trace.
TEST_F(Backup, TableActionsRefuseBadFilesAndChangeNothing) {
    // Broken on purpose: the bad files' lines name members they do not hold.
    testsupport::BreaksRuleOnPurpose("line-member");
    QFile text(other.file("text.dat"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("my letter, not a database");
    text.close();
    MakeForeign(other.file("foreign.dat"));
    const QString newer = other.file("newer.dat");
    ASSERT_TRUE(QFile::copy(data, newer));
    {
        dbtest::Conn c(newer);
        // With its members gone, this source would change the data file if the restore went ahead,
        // so a missing refusal shows up in the comparison of contents.
        Exec(c.db(), "DELETE FROM TBmitpall");
        // The number 100122003 is expected in the message as 1.122.3: the leading 1, then 122,
        // then the last three digits 003 without their zeros.
        Exec(c.db(), "UPDATE TBcontrol SET VER = 100122003 WHERE record = 1");
    }
    // Nothing is wrong with this file; it is the answer No that stops its restore. Its members are
    // removed so that a restore done in spite of the answer would be seen.
    const QString good = other.file("good.dat");
    ASSERT_TRUE(QFile::copy(data, good));
    {
        dbtest::Conn c(good);
        Exec(c.db(), "DELETE FROM TBmitpall");
    }
    const QString upper = QFileInfo(data).absolutePath() + "/TOVEL.DAT";
    // Index 0 is the table backup, 1 the table restore, 3 the deletion of all data and 4 the
    // compaction. The last two choose no file, so their rows leave the path empty and rely on the
    // answer No.
    struct Case {
        int index;
        QString chosen;
        int answer;
        QString message;
    } cases[] = {
        {0, "", vb::vbYes, "לא נבחר קובץ יעד הנתונים!!!"},
        {0, upper, vb::vbYes, "היעד והמקור חייבים להיות שונים זה מזה !!!"},
        {0, other.file("text.dat"), vb::vbYes,
         "לא ניתן לגבות נתונים ל" + PathText(other.file("text.dat"))},
        {0, other.file("foreign.dat"), vb::vbYes, "לא ניתן לגבות נתונים ל"},
        {0, newer, vb::vbYes, "לא ניתן לגבות נתונים ל"},
        {1, "", vb::vbYes, "לא נבחר קובץ מקור הנתונים!!!"},
        {1, data, vb::vbYes, "היעד והמקור חייבים להיות שונים זה מזה !!!"},
        {1, other.file("text.dat"), vb::vbYes,
         "לא ניתן לשחזר נתונים מ" + PathText(other.file("text.dat")) + "מקור הנתונים לא תקין !!!"},
        {1, other.file("foreign.dat"), vb::vbYes, "לא ניתן לשחזר נתונים מ"},
        {1, newer, vb::vbYes,
         "ניתן לשחזר נתונים ממסד זה רק עם תוכנת מוקטרן מגירסה " + LtrIsolate("1.122.3") +
             " ומעלה בלבד!!!"},
        {1, good, vb::vbNo, "אשר שחזור נתונים מ... "},
        {3, "", vb::vbNo, "אשר מחיקת נתונים ל... "},
        {4, "", vb::vbNo, "אשר דחיסת נתונים!!!"},
    };
    const QStringList before = Everything(data);
    const QByteArray textBytes = FileBytes(other.file("text.dat"));
    const QByteArray foreignBytes = FileBytes(other.file("foreign.dat"));
    const QByteArray newerBytes = FileBytes(newer);
    for (const Case& c : cases) {
        boxes.clear();
        chosen = c.chosen;
        answer = c.answer;
        window->גיבוי_שיחזור_Click(c.index);
        ASSERT_FALSE(boxes.isEmpty()) << c.index << " " << c.chosen.toStdString();
        EXPECT_TRUE(boxes.last().startsWith(c.message))
            << c.index << ": " << boxes.last().toStdString();
        EXPECT_EQ(Everything(data), before) << c.index << " " << c.chosen.toStdString();
    }
    EXPECT_EQ(FileBytes(other.file("text.dat")), textBytes);
    EXPECT_EQ(FileBytes(other.file("foreign.dat")), foreignBytes);
    EXPECT_EQ(FileBytes(newer), newerBytes);
    EXPECT_FALSE(QFile::exists(WorkFilePath(data)));
    // The menu is reloaded after an action that was carried out, so the count must still be zero
    // after all these refusals.
    EXPECT_EQ(menuLoads, 0);
}

// A source that cannot serve is refused with the reason, in the windows'
// language, by both restore buttons.
TEST_F(Backup, ARefusedSourceSaysWhyInTheWindowsLanguage) {
    QFile text(other.file("text.dat"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("my letter, not a database");
    text.close();
    MakeForeign(other.file("foreign.dat"));
    const QString noMembers = other.file("nomembers.dat");
    ASSERT_TRUE(QFile::copy(data, noMembers));
    {
        dbtest::Conn c(noMembers);
        // Just the members table is dropped. The settings table is still there, so the file passes
        // that check and is refused for the later reason.
        Exec(c.db(), "DROP TABLE TBmitpall");
    }
    // Each file fails at another point: not a database, no settings table, no members table, not
    // there at all. The reason shown must match that point, so one general refusal for all would
    // not pass.
    struct Case {
        QString path;
        QString hebrew, english; // the reason
    } cases[] = {
        {other.file("text.dat"), "הקובץ אינו מסד נתונים",
         "The file is no data file of the program."},
        {other.file("foreign.dat"), "אין בקובץ טבלת הגדרות של התוכנה",
         "The file has no settings table"},
        {noMembers, "אין בקובץ טבלת מתפללים", "The file has no members table"},
        {other.file("none.dat"), "הקובץ לא נמצא", "The file was not found."},
    };
    const QStringList before = Everything(data);
    // Two languages, four files and two buttons make sixteen refusals. The button's name is used
    // in the trace too, so a failure tells which of them it was.
    for (const int language : {0, 1}) {
        Exec(DbMain(), "UPDATE TBcontrol SET Language = ? WHERE record = 1", {language});
        for (const Case& c : cases)
            for (const char* button : {"גיבוי(2)", "גיבוי_שיחזור(1)"}) {
                SCOPED_TRACE(std::string(button) + " " + c.path.toStdString() + " " +
                             std::to_string(language));
                boxes.clear();
                chosen = c.path;
                if (QString::fromUtf8(button) == "גיבוי(2)")
                    window->גיבוי_Click(2);
                else
                    window->גיבוי_שיחזור_Click(1);
                // One box means that the source was refused before the question was asked; a
                // confirmed restore shows the question first.
                ASSERT_EQ(boxes.size(), 1) << boxes.join("; ").toStdString();
                const QString& box = boxes[0];
                EXPECT_TRUE(box.contains(PathText(c.path))) << box.toStdString();
                // The reason, on a line of its own at the end.
                EXPECT_TRUE(box.section(u'\n', -1).startsWith(language ? c.english : c.hebrew))
                    << box.toStdString();
                if (language)
                    EXPECT_TRUE(box.startsWith("The data cannot be restored from "))
                        << box.toStdString();
                else
                    EXPECT_TRUE(box.startsWith("לא ניתן לשחזר נתונים מ")) << box.toStdString();
            }
    }
    // The loop left a language in the settings row. Setting it back to NULL, as it was when the
    // contents were read, lets the whole file be compared without this row standing out.
    Exec(DbMain(), "UPDATE TBcontrol SET Language = NULL WHERE record = 1");
    EXPECT_EQ(Everything(data), before);
    EXPECT_EQ(programEnds, 0);
}

// The restore dialogs list the Access files of earlier installations beside
// this program's data files; the backup dialogs write data files only.
TEST_F(Backup, TheRestoreDialogsOfferTheAccessFileEndings) {
    // With nothing chosen, all four actions end at their dialog and change nothing. The same
    // window can so be clicked four times, and the requests lie in click order: 0 and 1 from the
    // restores, 2 and 3 from the backups.
    chosen = "";
    window->גיבוי_Click(2);
    window->גיבוי_שיחזור_Click(1);
    window->גיבוי_Click(0);
    window->גיבוי_שיחזור_Click(0);
    ASSERT_EQ(requests.size(), 4u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(requests[i].save);
        for (const char* ending : {"*.dat", "*.mdb", "*.accdb"})
            EXPECT_TRUE(requests[i].filter.contains(ending)) << requests[i].filter.toStdString();
    }
    for (int i = 2; i < 4; ++i) {
        EXPECT_TRUE(requests[i].save);
        EXPECT_EQ(requests[i].filter, "Database (*.dat)");
    }
}

TEST_F(Backup, AFailureInTheMiddleOfARestoreLeavesTheDataFileAsItWas) {
    // The source's letters table (13th of 17) holds a title longer than the
    // data file's field takes, so its insert fails after twelve tables.
    const QString source = other.file("broken.dat");
    ASSERT_TRUE(QFile::copy(data, source));
    {
        dbtest::Conn c(source);
        // The first tables in the source differ from the data file. They are copied before the
        // failure, so the unchanged data file afterwards proves that finished tables are undone
        // too, and not just the one that failed.
        Exec(c.db(), "DELETE FROM TBmitpall");
        Exec(c.db(), "DELETE FROM TBteromot");
        // The table is made anew with plain text fields, because the program's own form of it
        // would refuse the long title already here. The 60 letters are then stored in the source
        // and fail when they reach the data file.
        Exec(c.db(), "DROP TABLE TBdoc");
        Exec(c.db(), "CREATE TABLE TBdoc (ID INTEGER, כותרת TEXT, מכתב TEXT)");
        Exec(c.db(), "INSERT INTO TBdoc VALUES (1, ?, 'x')", {QString(60, u'א')});
    }
    const QStringList before = Everything(data);
    chosen = source;
    window->גיבוי_שיחזור_Click(1);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.last().startsWith("הפעולה נכשלה")) << boxes.last().toStdString();
    // The refusal in the program's words, naming the data file.
    EXPECT_TRUE(boxes.last().contains("קובץ הנתונים לא קיבל את הפעולה:\n" + PathText(data)))
        << boxes.last().toStdString();
    EXPECT_EQ(Everything(data), before);
    // An action that failed does not reload the menu.
    EXPECT_EQ(menuLoads, 0);
    // The copy routine itself: attached file detached again, data unchanged.
    QString error;
    EXPECT_FALSE(CopyTables(DbMain(), source, false, BackupTableList(), true, {}, &error));
    EXPECT_EQ(Everything(data), before);
    // (The connection's own temp schema, read by the window's watch for
    // other stations' changes, is no attached file.)
    EXPECT_EQ(Rows(DbMain(), "SELECT name FROM pragma_database_list WHERE name <> 'temp' "
                             "ORDER BY seq"),
              QStringList{"main"});
}

// Deletion has two sides here. The listed tables are emptied, while TBmail and TBglobal keep their
// rows. The settings table is not left empty: it gets a new row without the synagogue's name.
TEST_F(Backup, DeleteAllEmptiesTheListedTablesAndSeedsANewSettingsRow) {
    window->גיבוי_שיחזור_Click(3);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last(), "אשר מחיקת נתונים ל... " + PathText(data));
    EXPECT_EQ(One(DbMain(), "SELECT count(*) FROM TBmitpall"), "0");
    EXPECT_EQ(One(DbMain(), "SELECT count(*) FROM TBteromot"), "0");
    EXPECT_EQ(One(DbMain(), "SELECT count(*) FROM TBdoc"), "0");
    // A NULL joined into the text would be hard to tell from an empty name, so coalesce gives it a
    // visible mark. The fixture had set a name, so the mark shows that the old row is gone.
    EXPECT_EQ(One(DbMain(), "SELECT coalesce(שם_בית_כנסת, '<null>'), city, clk FROM TBcontrol"),
              "<null>|0|0");
    EXPECT_EQ(One(DbMain(), "SELECT count(*) FROM TBtypealiot"), "9");
    EXPECT_EQ(One(DbMain(), "SELECT Email FROM TBmail"), "gabai@example.org");
    EXPECT_EQ(One(DbMain(), "SELECT pic FROM TBglobal"), "a.jpg");
    EXPECT_EQ(menuLoads, 1);
}

TEST_F(Backup, CompactionKeepsEveryTableAndRow) {
    // A table the program's own structure does not know. Compaction has to carry it over as well,
    // so it cannot work from the fixed list of tables.
    Exec(DbMain(), "CREATE TABLE notes (x TEXT)");
    Exec(DbMain(), "INSERT INTO notes VALUES ('kept')");
    // Two hundred rows are added and then deleted, which leaves unused space in the file for the
    // compaction to work on. The condition rowid > 1 spares the fixture's own address.
    for (int i = 0; i < 200; ++i)
        Exec(DbMain(), "INSERT INTO TBmail (Email) VALUES (?)", {QString(40, u'm')});
    Exec(DbMain(), "DELETE FROM TBmail WHERE rowid > 1");
    const QStringList before = Everything(data);
    window->גיבוי_שיחזור_Click(4);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last(), "אשר דחיסת נתונים!!!");
    EXPECT_EQ(Everything(data), before);
    EXPECT_EQ(One(DbMain(), "SELECT x FROM notes"), "kept");
    // SQLite's own check of the file's structure answers with the single word ok when it finds
    // nothing wrong. Equal rows alone would not show a damaged index.
    EXPECT_EQ(One(DbMain(), "PRAGMA integrity_check"), "ok");
    EXPECT_FALSE(QFile::exists(WorkFilePath(data)));
    const QStringList aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(Everything(folder.file(aside[0])), before);
    EXPECT_EQ(menuLoads, 1);
}

TEST_F(Backup, VerifyCopyFindsAMissingRow) {
    const QString copy = other.file("copy.dat");
    QString error;
    ASSERT_TRUE(CompactInto(DbMain(), copy, &error)) << error.toStdString();
    // The fresh copy must pass first. Without this, a check that always failed would look right in
    // the second half of the test.
    EXPECT_TRUE(VerifyCopy(data, copy, &error));
    {
        dbtest::Conn c(copy);
        // The table held one row, so the copy now has an empty table where the data file has one
        // entry. The error must name that table.
        Exec(c.db(), "DELETE FROM TBmail");
    }
    EXPECT_FALSE(VerifyCopy(data, copy, &error));
    EXPECT_TRUE(error.contains("TBmail")) << error.toStdString();
}

} // namespace

// An Access file of an earlier installation chosen as a source: the file
// carries a Jet header and its tables come through a fake reader.
class BackupFromAccess : public Backup {
protected:
    // The base part runs first, as it builds the window and opens the data files. The Access file
    // goes into the other folder, and its bytes are kept so that tests can show it was only read.
    void SetUp() override {
        Backup::SetUp();
        access = other.file("old.dat");
        QFile f(access);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length 20 is given because the text contains zero bytes, at which a plain string
        // would end: 4 bytes, the 15 letters of the name and a closing zero. With 2028 zeros after
        // it the file is 2048 bytes long and holds no readable table.
        f.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2028, '\0'));
        f.close();
        original = FileBytes(access);
        // The path is ignored and a new reader is made at each call, so the tables come from
        // OldTables and not from the file. A test that wants the real reader clears this opener
        // first.
        jet::setJetOpener([](const QString&, QString*) {
            return std::make_unique<jettest::FakeReader>(OldTables());
        });
        window->show();
    }
    // The opener is global, so it is taken away here; the tests that follow would otherwise read
    // their Access files through the fake.
    void TearDown() override {
        jet::setJetOpener({});
        Backup::TearDown();
    }
    // Builds the two tables that a source needs to be accepted, settings and members. The settings
    // row carries the program's own version, so the file is not refused as newer, and one member
    // has no first name, to show that a missing value stays NULL.
    static QList<jettest::FakeTable> OldTables() {
        using jettest::F;
        using T = jet::FieldType;
        jettest::FakeTable control;
        control.table.name = "TBcontrol";
        control.table.fields = {F("record", T::Integer), F("VER", T::Long),
                                F("שם_בית_כנסת", T::Text, 50)};
        control.rows = {{qint64(1), qint64(VerNum()), QString("היכל שלמה")}};
        jettest::FakeTable members;
        members.table.name = "TBmitpall";
        members.table.fields = {F("ID", T::Integer), F("family", T::Text, 50),
                                F("privt", T::Text, 50)};
        members.rows = {{qint64(7), QString("אברהמי"), QString("יצחק")},
                        {qint64(8), QString("ברק"), QVariant()}};
        return {control, members};
    }
    // Finds a button by its object name, which holds the index in brackets. The result is null if
    // the window has no such button.
    QPushButton* button(const char* name) const {
        return window->findChild<QPushButton*>(QString::fromUtf8(name));
    }
    QString access;
    QByteArray original;
};

TEST_F(BackupFromAccess, WholeFileRestoreTakesTheConvertedFile) {
    const QStringList before = Everything(data);
    chosen = access;
    testsupport::Press(button("גיבוי(2)"));
    ASSERT_EQ(boxes.size(), 2) << boxes.join("; ").toStdString();
    EXPECT_TRUE(boxes[1].contains(PathText(access))) << boxes[1].toStdString();
    // The question names the Access file the user picked, not the converted file that really takes
    // the data file's place.
    EXPECT_TRUE(boxes[0].startsWith("אשר החלפת קובץ הנתונים בקובץ:\n" + PathText(access) + "\n"))
        << boxes[0].toStdString();
    EXPECT_EQ(Rows(DbMain(), "SELECT ID, family, privt FROM TBmitpall ORDER BY ID"),
              (QStringList{"7|אברהמי|יצחק", "8|ברק|<null>"}));
    EXPECT_EQ(One(DbMain(), "SELECT שם_בית_כנסת FROM TBcontrol WHERE record = 1"), "היכל שלמה");
    EXPECT_EQ(FileBytes(access), original);
    const QStringList aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(Everything(folder.file(aside[0])), before);
    // The source's folder holds the Access file and nothing else, so the conversion leaves no file
    // of its own there.
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files), QStringList{"old.dat"});
    // Nothing of the conversion is left beside the data file (the stations'
    // lock file stays for good; the mark of the old file's clean close,
    // db/cleanclose.h, no longer matches the file in its place).
    QStringList beside = QDir(folder.path()).entryList({"Tovel.dat*"}, QDir::Files);
    // The mark of the clean close may be there or not, so it is taken out before the names are
    // compared. What it says is checked separately below.
    beside.removeAll(QStringLiteral("Tovel.dat.closed"));
    EXPECT_EQ(beside, (QStringList{"Tovel.dat", "Tovel.dat.stations"}));
    EXPECT_FALSE(ClosedCleanlyAsIs(folder.file("Tovel.dat")));
}

TEST_F(BackupFromAccess, TableRestoreTakesTheConvertedFile) {
    chosen = access;
    QPushButton* restore = button("גיבוי_שיחזור(1)");
    restore->show(); // the row is hidden in the window's design
    // Turns null by itself when the window is destroyed, which the unique_ptr cannot do. It tells
    // whether the fixture's pointer still refers to a live window and so has to be released
    // without deleting.
    const QPointer<FrmControl> alive(window.get());
    testsupport::Press(restore);
    // The action ends by closing the window, which deletes itself.
    EXPECT_TRUE(alive.isNull());
    if (!alive) (void)window.release();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last(), "אשר שחזור נתונים מ... " + PathText(access));
    EXPECT_EQ(Rows(DbMain(), "SELECT ID, family, privt FROM TBmitpall ORDER BY ID"),
              (QStringList{"7|אברהמי|יצחק", "8|ברק|<null>"}));
    EXPECT_EQ(FileBytes(access), original);
}

TEST_F(BackupFromAccess, AnAccessFileThatCannotServeIsRefusedAndNothingChanges) {
    const QStringList before = Everything(data);
    // A Jet header with nothing readable after it, read by libmdb itself.
    jet::setJetOpener({});
    chosen = access;
    testsupport::Press(button("גיבוי(2)"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QDir::toNativeSeparators(access))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("פגום")) << boxes[0].toStdString();
    EXPECT_EQ(Everything(data), before);
    EXPECT_EQ(FileBytes(access), original);
    EXPECT_TRUE(SetAsideFiles().isEmpty());
    // The public sample file reads well but holds none of this program's
    // tables: refused as any foreign data file is.
    const QString nwind = jettest::NwindPath();
    ASSERT_FALSE(nwind.isEmpty()) << jettest::kNwindMissing;
    boxes.clear();
    chosen = nwind;
    testsupport::Press(button("גיבוי(2)"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "לא ניתן לשחזר נתונים מ" + PathText(nwind) + "מקור הנתונים לא תקין !!!\n" +
                            "אין בקובץ טבלת הגדרות של התוכנה " + LtrIsolate("(TBcontrol)"));
    EXPECT_EQ(Everything(data), before);
    // Compared without the allowance made after a successful restore: beside the data file and the
    // stations' lock file nothing may be there, the mark of a clean close included.
    EXPECT_EQ(QDir(folder.path()).entryList({"Tovel.dat*"}, QDir::Files),
              (QStringList{"Tovel.dat", "Tovel.dat.stations"}));
}

// Access files can be read but not written. The target is refused as no database, before any
// question, and its bytes stay as they were.
TEST_F(BackupFromAccess, ABackupNeverWritesIntoAnAccessFile) {
    chosen = access;
    QPushButton* backup = button("גיבוי_שיחזור(0)");
    backup->show(); // the row is hidden in the window's design
    testsupport::Press(backup);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "לא ניתן לגבות נתונים ל" + PathText(access) + "יעד הנתונים לא תקין !!!\n" +
                            "הקובץ אינו מסד נתונים");
    EXPECT_EQ(FileBytes(access), original);
}

namespace {

// A text with its word joiners and direction marks taken out, as a reader
// sees it.
QString Shown(const QString& text) {
    // The text is copied first because remove changes the string it is called on. Taken out are
    // the word joiner, U+2060, and the isolating direction marks U+2066 to U+2069, which take no
    // visible place but would spoil a comparison with a plain path.
    return QString(text).remove(
        QRegularExpression(QStringLiteral("[\\x{2060}\\x{2066}-\\x{2069}]")));
}

// The settings window in English: a cancelled dialog is told in English, the
// dialogs' titles are English, and a restore of a Hebrew file keeps the
// windows English, so that the next question (the deletion's) is English.
TEST_F(Backup, AnEnglishWindowSpeaksEnglishAlongTheBackupPath) {
    Exec(DbMain(), "UPDATE TBcontrol SET Language = 1 WHERE record = 1");
    const QString hebrew = other.file(QStringLiteral("hebrew.dat"));
    ASSERT_TRUE(QFile::copy(data, hebrew));
    {
        dbtest::Conn c(hebrew);
        // The copy is set to Hebrew while the open data file is English, so the restore brings in
        // a file whose language differs from the window's.
        Exec(c.db(), "UPDATE TBcontrol SET Language = 0 WHERE record = 1");
    }
    QList<int> told;
    // The listener writes into a local list, so it has to be cleared at the end of the test,
    // before that list is gone.
    setLanguageListener([&told](int l) { told << l; });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto press = [this](const char* name) {
        testsupport::Press(window->findChild<QPushButton*>(QString::fromUtf8(name)));
    };
    chosen.clear();
    press("גיבוי(0)");
    press("גיבוי(2)");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].title, "Choose a name for the copy of the data file !!!");
    EXPECT_EQ(requests[1].title, "Choose the source file of the data !!!");
    EXPECT_EQ(boxes, QStringList({"No target file for the data was chosen!!!",
                                  "No source file for the data was chosen!!!"}));
    boxes.clear();
    chosen = hebrew;
    answer = vb::vbYes;
    press("גיבוי(2)");
    ASSERT_EQ(boxes.size(), 2) << boxes.join("; ").toStdString();
    EXPECT_TRUE(boxes[1].startsWith("The data file was restored from:")) << boxes[1].toStdString();
    // The restored file said 0, yet the language read after the restore is 1: the window's
    // language was carried over into the new data file.
    EXPECT_EQ(GetLang(-1), 1);
    // The language the windows speak was told again, for Qt's own texts.
    EXPECT_EQ(told, QList<int>{1});
    boxes.clear();
    // Answered No, so that the deletion's question is shown and checked but the data file stays.
    answer = vb::vbNo;
    press("גיבוי(1)");
    ASSERT_EQ(boxes.size(), 1) << boxes.join("; ").toStdString();
    EXPECT_TRUE(boxes[0].startsWith("Confirm deleting the data file:")) << boxes[0].toStdString();
    setLanguageListener({});
}

// The restore and deletion questions put each path whole on a line of its
// own, on the real box: the box is as wide as a long path.
TEST_F(Backup, TheQuestionsKeepEachLongPathWholeOnItsOwnLine) {
    // The folder's name is long on purpose: with a short path the box would be wide enough anyway,
    // and the test would show nothing.
    const QString deep = other.file(QStringLiteral("backups-of-the-synagogue/members-and-fees/bk"));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString copy = QDir(deep).filePath(QStringLiteral("fee-members.dat"));
    ASSERT_TRUE(QFile::copy(data, copy));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Takes the place of the fixture's chooser and returns the long path each time. TearDown
    // clears it together with the message handler.
    setFileChooser([&copy](const FileRequest&) { return copy; });
    QStringList lines; // the box's lines, as shown
    QList<bool> fits;  // each line no wider than the box's text
    testsupport::OnEachBox look([&](QMessageBox* box, QWidget* keys) {
        // This is the object name Qt gives to the label that holds a message box's text.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        const QFontMetrics fm(label->font());
        for (const QString& line : label->text().split(u'\n')) {
            lines << Shown(line);
            // Measured on the line as the label holds it, marks included, against the width the
            // label really has. The list beside it keeps the line without marks, so both lists
            // share one index.
            fits << (fm.horizontalAdvance(line) <= label->contentsRect().width());
        }
        // Answered with Enter where the keyboard is: the default, No.
        QPointer<QWidget> focus(keys);
        // The key is sent once the box's own event loop runs, not from within this callback. The
        // guarded pointer covers the case that the widget has gone by then.
        QTimer::singleShot(0, box, [focus] {
            if (focus) QTest::keyClick(focus, Qt::Key_Return);
        });
    });
    // The restore comes first and the deletion second. Both are answered No, so the second
    // question still finds the data file in place, which is checked again after the loop.
    for (const char* button : {"גיבוי(2)", "גיבוי(1)"}) {
        SCOPED_TRACE(button);
        lines.clear();
        fits.clear();
        testsupport::Press(window->findChild<QPushButton*>(QString::fromUtf8(button)));
        ASSERT_FALSE(lines.isEmpty());
        const QString path = QString::fromUtf8(button) == "גיבוי(2)" ? copy : data;
        // The search wants a line equal to the path. A path broken over two lines, or sharing its
        // line with other words, gives -1 and fails the next check.
        const qsizetype at = lines.indexOf(path);
        ASSERT_GE(at, 0) << lines.join(" | ").toStdString();
        EXPECT_TRUE(fits[at]) << lines[at].toStdString();
        // The set-aside name on its line too.
        bool aside = false;
        // Looks for a line that is a full path ending in a time name, such as
        // /x/20240305070809.dat, and takes over whether that line fits. If no line matches, the
        // value stays false and the check below fails.
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (QRegularExpression(QStringLiteral("^/.*/\\d{14}\\.dat$"))
                    .match(lines[i])
                    .hasMatch())
                aside = fits[i];
        EXPECT_TRUE(aside) << lines.join(" | ").toStdString();
    }
    EXPECT_TRUE(QFile::exists(data));
    EXPECT_TRUE(SetAsideFiles().isEmpty());
}

} // namespace
