// Start-up on a data file that cannot serve as it stands: a damaged or empty
// file is kept aside untouched and the newest dated copy offered, as for a
// missing file; closing that question closes the program and makes nothing;
// a disk without room is told in the program's words. And two first starts
// on one new folder at once: the first name given stands, and both stations
// show it.
#include "app/frmmain.h"
#include "app/frmtovel.h"
#include "app/startup.h"
#include "db/backup.h"
#include "platform/ltr.h"
#include "shellfixture.h"
#include "support/boxes.h"
#include "support/dbtestutil.h"
#include "support/files.h"
#include "support/smalldisk.h"
#include "support/stations.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>

using namespace tovel;

using testsupport::FileBytes;
using testsupport::WaitForFile;
using testsupport::WriteFile;

namespace {

class StartupDataFile : public RealStartupFixture {
protected:
    // A data file of this program with `members` members, in `language`.
    QByteArray DataFile(int members, int language) {
        TempFolder scratch;
        QString error;
        EXPECT_TRUE(OpenDataFiles(scratch.path(), &error)) << error.toStdString();
        for (int i = 1; i <= members; ++i)
            dbtest::Exec(DbMain(),
                         "INSERT INTO TBmitpall (ID, family, privt) VALUES (?, 'כהן', 'דוד')", {i});
        dbtest::Exec(DbMain(),
                     "UPDATE TBcontrol SET Language = ?, שם_בית_כנסת = 'אוהל משה' "
                     "WHERE record = 1",
                     {language});
        CloseDataFiles();
        return FileBytes(scratch.file("Tovel.dat"));
    }
    StartupResult Start() {
        boxes.clear();
        questions.clear();
        FrmTovel window;
        return RunStartup(window, folder.path());
    }
};

// A data file whose schema is broken: SQLite names the table it cannot read.
QByteArray BrokenSchema(const QByteArray& good) {
    TempFolder scratch;
    WriteFile(scratch.file("x.dat"), good);
    {
        dbtest::Conn c(scratch.file("x.dat"));
        dbtest::Exec(c.db(), "PRAGMA writable_schema = ON");
        dbtest::Exec(
            c.db(),
            "UPDATE sqlite_master SET sql = 'CREATE TABLE TBcontrol (' WHERE name = 'TBcontrol'");
    }
    return FileBytes(scratch.file("x.dat"));
}

// A data file with pages overwritten in its middle.
QByteArray BrokenPages(const QByteArray& good) {
    QByteArray bad = good;
    for (qsizetype i = 4096 * 2; i < qMin<qsizetype>(bad.size(), 4096 * 6); ++i)
        bad[i] = char(0x5a);
    return bad;
}

// A damaged or empty data file, beside a dated copy or alone: the user is
// told what is wrong and that the file is kept aside untouched, and chooses;
// the file is kept under its own name byte for byte, and the next start just
// starts.
TEST_F(StartupDataFile, ADamagedOrEmptyDataFileIsKeptAsideAndTheNewestCopyOffered) {
    const QByteArray good = DataFile(3, 0);
    const QByteArray english = DataFile(2, 1);
    const QDateTime now = QDateTime::currentDateTime();
    const struct Case {
        const char* what;
        QByteArray bytes;
        bool copy;  // a dated copy (two members, English) beside it
        int answer; // Yes: restore it; No: a new file; OK (alone): a new file
        int members;
        const char* problem;
    } cases[] = {
        {"a broken schema, restored", BrokenSchema(good), true, vb::vbYes, 2,
         "The data file is damaged and cannot be read"},
        {"a broken schema, a new file", BrokenSchema(good), true, vb::vbNo, 0,
         "The data file is damaged and cannot be read"},
        {"broken pages, restored", BrokenPages(good), true, vb::vbYes, 2,
         "The data file is damaged and cannot be read"},
        {"an empty file, restored", QByteArray(), true, vb::vbYes, 2, "The data file is empty"},
        {"an empty file, a new file", QByteArray(), true, vb::vbNo, 0, "The data file is empty"},
        {"a broken schema, no copy", BrokenSchema(good), false, vb::vbOK, 0,
         "קובץ הנתונים פגום ואינו ניתן לקריאה"},
        {"an empty file, no copy", QByteArray(), false, vb::vbOK, 0, "קובץ הנתונים ריק"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CloseDataFiles();
        for (const QString& f : Files())
            QFile::remove(folder.file(f));
        const QString copy = SetAsideName(folder.path(), now.addDays(-1));
        if (c.copy) WriteFile(copy, english);
        WriteFile(folder.file("Tovel.dat"), c.bytes);
        setMsgBoxHandler([this, &c](const MsgBoxCall& call) {
            boxes.push_back(call);
            return (call.style & 0xF) == vb::vbOKOnly ? vb::vbOK : c.answer;
        });
        StartupResult r = Start();
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_GE(boxes.size(), 2u) << Prompts().toStdString();
        const int buttons = boxes[0].style & 0xF;
        EXPECT_EQ(buttons, c.copy ? vb::vbYesNoCancel : vb::vbOKCancel);
        EXPECT_TRUE(boxes[0].prompt.startsWith(QString::fromUtf8(c.problem)))
            << Prompts().toStdString();
        EXPECT_TRUE(boxes[0].prompt.contains(folder.file("Tovel.dat"))) << Prompts().toStdString();
        if (c.copy) {
            EXPECT_TRUE(boxes[0].prompt.contains(QFileInfo(copy).fileName()))
                << Prompts().toStdString();
        }
        const QStringList aside =
            QDir(folder.path()).entryList({"Tovel-damaged-??????????????.dat"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << Files().join(' ').toStdString();
        EXPECT_EQ(FileBytes(folder.file(aside[0])), c.bytes);
        // The question said where it is kept, and so does the word after it.
        EXPECT_TRUE(boxes[0].prompt.contains(folder.file(aside[0]))) << Prompts().toStdString();
        EXPECT_TRUE(boxes[1].prompt.contains(folder.file(aside[0]))) << Prompts().toStdString();
        EXPECT_EQ(scalar("SELECT count(*) FROM TBmitpall").toInt(), c.members);
        EXPECT_EQ(questions.size(), c.members == 0 ? 1u : 0u);
        if (c.copy) {
            EXPECT_EQ(FileBytes(copy), english);
        }
        CloseDataFiles();
        r = Start();
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_TRUE(boxes.empty()) << Prompts().toStdString();
    }
}

// Closed at its title bar (or left with Escape), the question about a
// missing, damaged or empty data file closes the program and makes nothing;
// the next start asks again.
TEST_F(StartupDataFile, ClosingTheDataFileQuestionClosesTheProgramAndMakesNothing) {
    const QByteArray good = DataFile(3, 0);
    const QString copy = SetAsideName(folder.path(), QDateTime::currentDateTime().addDays(-1));
    const struct Case {
        const char* what;
        bool present;
        QByteArray bytes;
        bool copy;
        bool escape; // Escape, else the title bar's close button
    } cases[] = {
        {"missing, beside a dated copy", false, {}, true, false},
        {"damaged, beside a dated copy", true, BrokenSchema(good), true, false},
        {"empty, beside a dated copy", true, QByteArray(), true, true},
        {"damaged, alone", true, BrokenPages(good), false, false},
        {"empty, alone", true, QByteArray(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CloseDataFiles();
        for (const QString& f : Files())
            QFile::remove(folder.file(f));
        if (c.copy) WriteFile(copy, good);
        if (c.present) WriteFile(folder.file("Tovel.dat"), c.bytes);
        const QStringList files = Files();
        QStringList asked;
        const bool escape = c.escape;
        testsupport::OnEachBox closer([&asked, escape](QMessageBox* box, QWidget* keys) {
            asked << box->text();
            QPointer<QMessageBox> target(box);
            QPointer<QWidget> focus(keys);
            QTimer::singleShot(0, box, [target, focus, escape] {
                if (escape && focus) QTest::keyClick(focus, Qt::Key_Escape);
                // The title bar's close button: the window is asked to close.
                else if (target)
                    target->close();
            });
        });
        StartupResult r;
        {
            FrmTovel window;
            r = RunStartup(window, folder.path());
        }
        EXPECT_EQ(asked.size(), 1);
        EXPECT_TRUE(r.closed) << r.error.toStdString();
        EXPECT_FALSE(r.ok);
        CloseDataFiles();
        EXPECT_EQ(Files(), files);
        if (c.present) {
            EXPECT_EQ(FileBytes(folder.file("Tovel.dat")), c.bytes);
        }
        if (c.copy) {
            EXPECT_EQ(FileBytes(copy), good);
        }
    }
}

// The data folder's disk full at start-up: the program says so in its own
// words, in the data file's language, names the data folder, says the data
// files are as they were and ends; the file is byte for byte what it was. Run with
// mounts of its own whoever runs the tests.
TEST_F(StartupDataFile, AFullDiskAtStartIsToldInTheProgramsWords) {
    if (!testsupport::MountsHere()) return testsupport::RerunWithMounts();
    const QString small = folder.file("small");
    ASSERT_TRUE(QDir().mkpath(small));
    testsupport::SmallDisk disk(small, 4 * 1024 * 1024);
    ASSERT_TRUE(disk.mounted());
    const QString dat = QDir(small).filePath("Tovel.dat");
    const QString filler = QDir(small).filePath("fill");
    const struct {
        int language;
        const char *room, *unchanged;
    } cases[] = {
        {0, "אין מקום פנוי בכונן של תיקיית הנתונים:\n",
         "דבר לא שונה: קבצי הנתונים נשארו כפי שהיו."},
        {1, "There is no room left on the drive of the data folder:\n",
         "Nothing was changed: the data files are as they were."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        QFile::remove(filler);
        {
            FrmTovel window;
            const StartupResult r = RunStartup(window, small);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
        }
        // Rows that start-up clears, so that it must write.
        dbtest::Exec(DbMain(), "UPDATE TBcontrol SET Language = ? WHERE record = 1", {c.language});
        for (int i = 0; i < 200; ++i)
            dbtest::Exec(DbMain(), "INSERT INTO TBmitpall (ID, family) VALUES (?, '')", {1000 + i});
        CloseDataFiles();
        testsupport::FillUp(small);
        const QByteArray before = FileBytes(dat);
        StartupResult r;
        {
            FrmTovel window;
            r = RunStartup(window, small);
        }
        CloseDataFiles();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errorLanguage, c.language);
        EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(c.room) + PathText(small)))
            << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.unchanged))) << r.error.toStdString();
        EXPECT_FALSE(r.error.contains("database or disk is full")) << r.error.toStdString();
        EXPECT_EQ(FileBytes(dat), before);
    }
}

// Two first starts on one new folder at once, each asked the synagogue's
// name: the first answer is stored; the second station, answering after it,
// is told the stored name, and both show the stored name, never one that is
// not stored. Each station a process of its own.
const char* const kNameVariable = "TOVEL_FIRST_NAME_STATION";
// Between the parts of what a station writes.
const QChar kApart(0x1e);

// One station: folder, its answer, the file it writes once asked, the file
// it waits for before it answers, and the file it writes its title and what
// it was told into.
class FirstNameStation : public RealStartupFixture {};

TEST_F(FirstNameStation, AnswersTheNameQuestion) {
    const QStringList task = qEnvironmentVariable(kNameVariable).split(u'|');
    if (task.size() != 6) GTEST_SKIP() << "runs as a station of the two first starts only";
    const QString program = task[0], name = task[1], asked = task[2], wait = task[3],
                  done = task[4], go = task[5];
    testsupport::WaitForGo(go);
    setInputBoxHandler([&](const InputBoxCall&) -> std::optional<QString> {
        testsupport::WriteStationFile(asked, QStringLiteral("asked"));
        EXPECT_TRUE(WaitForFile(wait));
        return name;
    });
    FrmTovel window;
    const StartupResult r = RunStartup(window, program);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    auto* title = window.mainMenu()->findChild<QLineEdit*>(QStringLiteral("שם_בית_כנסת"));
    ASSERT_NE(title, nullptr);
    QStringList told;
    for (const MsgBoxCall& b : boxes)
        told << b.prompt;
    CloseDataFiles();
    testsupport::WriteStationFile(done, title->text() + kApart + told.join(kApart));
}

TEST_F(StartupDataFile, TwoFirstStartsAtOnceKeepTheFirstNameAndShowIt) {
    const QString first = QStringLiteral("אוהל משה"), second = QStringLiteral("בית יוסף");
    auto f = [this](const char* n) { return folder.file(QString::fromLatin1(n)); };
    const QString program = f("program");
    ASSERT_TRUE(QDir().mkpath(program));
    // The first answers once the second is asked too; the second answers once
    // the first has started all through, its answer stored.
    const QStringList tasks = {
        QStringList{program, first, f("asked1"), f("asked2"), f("done1"), f("go")}.join(u'|'),
        QStringList{program, second, f("asked2"), f("done1"), f("done2"), f("go")}.join(u'|')};
    auto stations = testsupport::StartStationsTogether("FirstNameStation.AnswersTheNameQuestion",
                                                       kNameVariable, tasks, f("go"));
    testsupport::ExpectStationsSucceed(stations);
    const QStringList one = testsupport::ReadStationFile(f("done1")).split(kApart);
    const QStringList two = testsupport::ReadStationFile(f("done2")).split(kApart);
    ASSERT_EQ(one.size(), 2) << one.join(" | ").toStdString();
    ASSERT_EQ(two.size(), 2) << two.join(" | ").toStdString();
    QString stored;
    {
        dbtest::Conn c(QDir(program).filePath("Tovel.dat"));
        stored = dbtest::One(c.db(), "SELECT שם_בית_כנסת FROM TBcontrol WHERE record = 1");
    }
    EXPECT_EQ(stored, first);
    EXPECT_TRUE(one[0].contains(stored)) << one[0].toStdString();
    EXPECT_TRUE(two[0].contains(stored)) << two[0].toStdString();
    EXPECT_FALSE(two[0].contains(second)) << two[0].toStdString();
    EXPECT_TRUE(one[1].isEmpty()) << one[1].toStdString();
    EXPECT_TRUE(two[1].contains(QStringLiteral("בינתיים נשמר בתחנה אחרת שם בית הכנסת:\n") + first))
        << two[1].toStdString();
}

} // namespace
