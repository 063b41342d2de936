// Start-up and the files a file swap or an earlier installation left in the
// program folder: a missing data file beside what a recorded restore or
// compaction left is finished or rolled back; one missing with no swap
// recorded is the user's choice, never put back from a dated copy unasked; a damaged pictures file
// of an earlier installation keeps nobody out; a conversion says what it did, and only the station
// that did it.
#include "app/frmmain.h"
#include "app/frmtovel.h"
#include "app/startup.h"
#include "db/backup.h"
#include "db/newdb.h"
#include "db/swap/swap.h"
#include "shellfixture.h"
#include "support/dbtestutil.h"
#include "support/files.h"
#include "support/jetfixture.h"
#include "support/stations.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <unistd.h>

using namespace tovel;

using testsupport::FileBytes;
using testsupport::WriteFile;

namespace {

class StartupFiles : public RealStartupFixture {
protected:
    // Removes every file of the program folder.
    void Empty() {
        CloseDataFiles();
        for (const QString& f : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(folder.file(f));
    }
    // One start; the member count of the data file it opened (-1: it failed).
    int Start(StartupResult* out = nullptr) {
        boxes.clear();
        questions.clear();
        FrmTovel window;
        const StartupResult r = RunStartup(window, folder.path());
        if (out) *out = r;
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        if (!r.ok) return -1;
        EXPECT_EQ(scalar("PRAGMA integrity_check").toString(), "ok");
        return scalar("SELECT count(*) FROM TBmitpall").toInt();
    }
    // The files of the program folder, but the stations' lock file, which
    // stays for good once a station has opened the data file, and the marks
    // of the data and pictures files' last clean close (db/cleanclose.h),
    // which every closed run leaves and its own test looks at.
    QStringList Files() const {
        QStringList out = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        out.removeAll(QStringLiteral("Tovel.dat.stations"));
        out.removeAll(QStringLiteral("Tovel.dat.closed"));
        out.removeAll(QStringLiteral("Tovel.pic.closed"));
        return out;
    }
    QString Prompts() const {
        QStringList p;
        for (const MsgBoxCall& b : boxes)
            p << b.prompt;
        return p.join(" | ");
    }
};

TEST_F(StartupFiles, AMissingDataFileIsSettledAsItsSwapRecordSaysOrAsTheUserChooses) {
    // The old data (two members) and a restored copy (three).
    TempFolder scratch;
    {
        QString error;
        ASSERT_TRUE(OpenDataFiles(scratch.path(), &error)) << error.toStdString();
        dbtest::Exec(DbMain(),
                     "INSERT INTO TBmitpall (ID, family, privt) VALUES (1, 'כהן', 'דוד')");
        dbtest::Exec(DbMain(),
                     "INSERT INTO TBmitpall (ID, family, privt) VALUES (2, 'לוי', 'משה')");
        dbtest::Exec(DbMain(), "UPDATE TBcontrol SET שם_בית_כנסת = 'אוהל משה' WHERE record = 1");
        CloseDataFiles();
    }
    const QByteArray old = FileBytes(scratch.file("Tovel.dat"));
    QByteArray restored;
    {
        ASSERT_TRUE(QFile::copy(scratch.file("Tovel.dat"), scratch.file("new.dat")));
        dbtest::Conn c(scratch.file("new.dat"));
        dbtest::Exec(c.db(), "INSERT INTO TBmitpall (ID, family, privt) VALUES (3, 'גל', 'רון')");
    }
    restored = FileBytes(scratch.file("new.dat"));
    const QString dat = folder.file("Tovel.dat");
    const QDateTime now = QDateTime::currentDateTime();
    const QString aside = SetAsideName(folder.path(), now.addSecs(-90));
    const QString oldAside = SetAsideName(folder.path(), now.addDays(-3));

    // The record a swap writes before it moves anything.
    auto record = [&](const char* action, const QString& newFile) {
        QString error;
        ASSERT_TRUE(WriteSwapRecord(
            dat, {action, QFileInfo(aside).fileName(), QFileInfo(newFile).fileName()}, &error))
            << error.toStdString();
    };

    struct Case {
        const char* what;
        std::function<void()> leave; // the files the interrupted action left
        int answer;                  // the answer to a question (vbOK: none asked)
        int members;                 // after the next start
        bool asked;                  // the synagogue's name asked, as on a new installation
        int told;                    // boxes: a message says what was found and done
        QStringList files;           // the program folder afterwards
    } cases[] = {
        {"a restore killed between its two moves",
         [&] {
             WriteFile(aside, old);
             WriteFile(dat + ".part", restored);
             record("restore", dat + ".part");
         },
         vb::vbOK,
         3,
         false,
         1,
         {QFileInfo(aside).fileName(), "Tovel.dat", "Tovel.pic"}},
        {"a restore whose new file is broken, the old file kept",
         [&] {
             WriteFile(aside, old);
             WriteFile(dat + ".part", restored.left(restored.size() / 2));
             record("restore", dat + ".part");
         },
         vb::vbOK,
         2,
         false,
         1,
         {"Tovel.dat", "Tovel.pic"}},
        {"a restore killed after its rename, only its record left",
         [&] {
             WriteFile(aside, old);
             WriteFile(dat, restored);
             record("restore", dat + ".part");
         },
         vb::vbOK,
         3,
         false,
         1,
         {QFileInfo(aside).fileName(), "Tovel.dat", "Tovel.pic"}},
        {"a compaction killed between its two moves",
         [&] {
             WriteFile(aside, old);
             WriteFile(folder.file("prs.dat"), old);
             record("compaction", folder.file("prs.dat"));
         },
         vb::vbOK,
         2,
         false,
         1,
         {QFileInfo(aside).fileName(), "Tovel.dat", "Tovel.pic"}},
        {"the data file in place beside a restore's leftovers",
         [&] {
             WriteFile(dat, old);
             WriteFile(dat + ".part", restored);
             std::filesystem::create_hard_link(dat.toStdString(), aside.toStdString());
             record("restore", dat + ".part");
         },
         vb::vbOK,
         2,
         false,
         1,
         {"Tovel.dat", "Tovel.pic"}},
        // No swap recorded: a dated copy is never put back by its name or
        // age; the user is asked.
        {"the data file removed by hand beside a backup's dated copy: a new file",
         [&] { WriteFile(aside, old); },
         vb::vbNo,
         0,
         true,
         1,
         {QFileInfo(aside).fileName(), "Tovel.dat", "Tovel.pic"}},
        {"the data file removed by hand beside a backup's dated copy: restored",
         [&] { WriteFile(aside, old); },
         vb::vbYes,
         2,
         false,
         2,
         {QFileInfo(aside).fileName(), "Tovel.dat", "Tovel.pic"}},
        {"the data file set aside days ago, and nothing else",
         [&] { WriteFile(oldAside, old); },
         vb::vbNo,
         0,
         true,
         1,
         {QFileInfo(oldAside).fileName(), "Tovel.dat", "Tovel.pic"}},
        {"a folder with nothing in it", [] {}, vb::vbOK, 0, true, 0, {"Tovel.dat", "Tovel.pic"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Empty();
        c.leave();
        setMsgBoxHandler([this, &c](const MsgBoxCall& call) {
            boxes.push_back(call);
            return (call.style & 0xF) == vb::vbYesNoCancel ? c.answer : vb::vbOK;
        });
        const int members = Start();
        EXPECT_EQ(members, c.members);
        EXPECT_EQ(questions.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(int(boxes.size()), c.told) << Prompts().toStdString();
        const bool question = c.answer != vb::vbOK;
        if (c.told > 0 && !boxes.empty()) {
            EXPECT_TRUE(boxes[0].prompt.contains(dat)) << Prompts().toStdString();
            EXPECT_EQ((boxes[0].style & 0xF) == vb::vbYesNoCancel, question)
                << Prompts().toStdString();
        }
        if (question && !boxes.empty()) {
            // The question names the dated copy it offers.
            const QString copy = QFileInfo(c.files.first()).fileName();
            EXPECT_TRUE(boxes[0].prompt.contains(copy)) << Prompts().toStdString();
        }
        if (c.answer == vb::vbYes && boxes.size() > 1) {
            EXPECT_TRUE(boxes[1].prompt.contains(folder.file(c.files.first())))
                << Prompts().toStdString();
        }
        CloseDataFiles();
        QStringList files = Files();
        EXPECT_EQ(files, c.files);
        // A second start finds nothing more to do.
        EXPECT_EQ(Start(), c.members);
        EXPECT_TRUE(boxes.empty()) << Prompts().toStdString();
        EXPECT_TRUE(questions.empty());
    }
}

TEST_F(StartupFiles, ADeliberateSetAsideStartsANewFileAndSaysSo) {
    ASSERT_GE(Start(), 0);
    dbtest::Exec(DbMain(), "INSERT INTO TBmitpall (ID, family) VALUES (1, 'כהן')");
    CloseDataFiles();
    const QString dat = folder.file("Tovel.dat");
    const QString aside = SetAsideName(folder.path(), QDateTime::currentDateTime());
    QString error;
    ASSERT_TRUE(SetDataFileAside(dat, aside, &error)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(dat));
    EXPECT_EQ(Start(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].prompt.contains(aside)) << Prompts().toStdString();
    EXPECT_EQ(questions.size(), 1u);
    CloseDataFiles();
    {
        dbtest::Conn c(aside);
        EXPECT_EQ(dbtest::One(c.db(), "SELECT family FROM TBmitpall"), "כהן");
    }
    EXPECT_EQ(Start(), 0);
    EXPECT_TRUE(boxes.empty()) << Prompts().toStdString();
}

// An Access data file with a pictures file that cannot be read at all: the
// data is converted, the pictures file set aside and a new one made, and the
// user told, on screen and in a text file; the next start just starts.
TEST_F(StartupFiles, ADamagedPicturesFileIsSetAsideAndTheUserGetsIn) {
    const QString nwind = jettest::NwindPath();
    ASSERT_FALSE(nwind.isEmpty()) << jettest::kNwindMissing;
    const QByteArray sample = FileBytes(nwind);
    std::mt19937 random(7);
    QByteArray noise(100 * 2048, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    const QByteArray damaged = sample.left(64) + noise;
    WriteFile(folder.file("Tovel.dat"), sample);
    WriteFile(folder.file("Tovel.pic"), damaged);

    StartupResult r;
    Start(&r);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM Customers").toInt(), 91);
    const QStringList picAside = QDir(folder.path()).entryList({"??????????????.pic"}, QDir::Files);
    ASSERT_EQ(picAside.size(), 1);
    EXPECT_EQ(FileBytes(folder.file(picAside[0])), damaged);
    EXPECT_TRUE(FileBytes(folder.file("Tovel.pic")).startsWith("SQLite format 3"));
    const QStringList datAside = QDir(folder.path()).entryList({"??????????????.dat"}, QDir::Files);
    ASSERT_EQ(datAside.size(), 1);
    EXPECT_EQ(FileBytes(folder.file(datAside[0])), sample);
    const QStringList notes =
        QDir(folder.path()).entryList({"Tovel-conversion-*.txt"}, QDir::Files);
    ASSERT_EQ(notes.size(), 1);
    const QString noteText = QString::fromUtf8(FileBytes(folder.file(notes[0])));
    EXPECT_TRUE(noteText.contains(folder.file("Tovel.pic"))) << noteText.toStdString();
    EXPECT_TRUE(noteText.contains(folder.file(picAside[0]))) << noteText.toStdString();
    ASSERT_EQ(boxes.size(), 1u) << Prompts().toStdString();
    for (const QString& named : {folder.file("Tovel.pic"), folder.file(picAside[0]),
                                 folder.file(datAside[0]), folder.file(notes[0])})
        EXPECT_TRUE(boxes[0].prompt.contains(named))
            << named.toStdString() << ": " << Prompts().toStdString();
    CloseDataFiles();
    // The next start: nothing to convert, nothing to tell.
    EXPECT_EQ(Start(), 0);
    EXPECT_TRUE(boxes.empty()) << Prompts().toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList({"??????????????.*"}, QDir::Files).size(), 2);
}

// An Access pictures file with a picture that cannot be read whole: the
// rest converts, and what was left out is named.
TEST_F(StartupFiles, APicturesFileWithALostPageKeepsWhatCanBeRead) {
    const QString nwind = jettest::NwindPath();
    ASSERT_FALSE(nwind.isEmpty()) << jettest::kNwindMissing;
    const QByteArray sample = FileBytes(nwind);
    WriteFile(folder.file("Tovel.dat"), sample);
    QByteArray lostPage = sample;
    lostPage.replace(100 * 2048, 2048, QByteArray(2048, '\0')); // in the first photo
    WriteFile(folder.file("Tovel.pic"), lostPage);
    StartupResult r;
    Start(&r);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    CloseDataFiles();
    {
        dbtest::Conn c(folder.file("Tovel.pic"));
        EXPECT_EQ(dbtest::One(c.db(), "SELECT count(*) FROM Customers"), "91");
        EXPECT_EQ(dbtest::One(c.db(), "SELECT count(*) FROM Employees WHERE Photo IS NULL"), "1");
    }
    ASSERT_EQ(boxes.size(), 1u);
    const QStringList notes =
        QDir(folder.path()).entryList({"Tovel-conversion-*.txt"}, QDir::Files);
    ASSERT_EQ(notes.size(), 1);
    const QString noteText = QString::fromUtf8(FileBytes(folder.file(notes[0])));
    const QString lost = QString::fromUtf8("טבלה Employees, רשומה 1, שדה Photo");
    EXPECT_TRUE(noteText.contains(lost)) << noteText.toStdString();
    EXPECT_TRUE(
        QString(boxes[0].prompt).remove(QRegularExpression("[\\x{2066}-\\x{2069}]")).contains(lost))
        << Prompts().toStdString();
    EXPECT_TRUE(boxes[0].prompt.contains(folder.file(notes[0]))) << Prompts().toStdString();
}

// A conversion tells the user where the originals are kept.
TEST_F(StartupFiles, AConversionSaysWhereTheOriginalsAreKept) {
    const QString nwind = jettest::NwindPath();
    ASSERT_FALSE(nwind.isEmpty()) << jettest::kNwindMissing;
    ASSERT_TRUE(QFile::copy(nwind, folder.file("Tovel.dat")));
    ASSERT_TRUE(QFile::copy(nwind, folder.file("Tovel.pic")));
    Start();
    const QStringList aside = QDir(folder.path()).entryList({"??????????????.*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 2);
    ASSERT_EQ(boxes.size(), 1u) << Prompts().toStdString();
    for (const QString& a : aside)
        EXPECT_TRUE(boxes[0].prompt.contains(folder.file(a))) << Prompts().toStdString();
    EXPECT_TRUE(QDir(folder.path()).entryList({"Tovel-conversion-*"}, QDir::Files).isEmpty());
}

QStringList* gLog = nullptr;
void Collect(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (gLog) *gLog << text;
}

// Two stations start on one Access file: the one that converts says so; the
// one that waited meanwhile converted nothing, and neither logs nor tells
// that it did.
TEST_F(StartupFiles, AStationThatConvertedNothingSaysNothingOfAConversion) {
    const QString nwind = jettest::NwindPath();
    ASSERT_FALSE(nwind.isEmpty()) << jettest::kNwindMissing;
    ASSERT_TRUE(QFile::copy(nwind, folder.file("Tovel.dat")));
    QProcess other;
    other.start(QStringLiteral(JET_CONVERT_PROBE), {folder.file("Tovel.dat"), "step"});
    ASSERT_TRUE(other.waitForStarted());
    // The other station holds the file from its first report on; then it
    // runs on by itself.
    ASSERT_TRUE(other.waitForReadyRead(30000));
    other.write(QByteArray(2000, '\n'));
    // Written now: this station waits without running the event loop.
    ASSERT_TRUE(other.waitForBytesWritten(30000));
    QStringList log;
    gLog = &log;
    const QtMessageHandler before = qInstallMessageHandler(Collect);
    StartupResult r;
    Start(&r);
    qInstallMessageHandler(before);
    gLog = nullptr;
    // The other station may have ended already while this one started.
    ASSERT_TRUE(other.state() == QProcess::NotRunning || other.waitForFinished(60000));
    EXPECT_TRUE(other.readAllStandardOutput().contains("done"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(scalar("SELECT count(*) FROM Customers").toInt(), 91);
    EXPECT_TRUE(boxes.empty()) << Prompts().toStdString();
    for (const QString& line : log)
        EXPECT_FALSE(line.contains("converted")) << line.toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList({"??????????????.dat"}, QDir::Files).size(), 1);
}

const char* const kReadOnlyVariable = "TOVEL_READONLY_STATION";

// A station on a folder it may not write: starts there and prints what
// start-up said.
class ReadOnlyStation : public RealStartupFixture {};

TEST_F(ReadOnlyStation, StartsAndPrintsWhatItSays) {
    const QString run = qEnvironmentVariable(kReadOnlyVariable);
    if (run.isEmpty()) GTEST_SKIP() << "runs as a station of the read-only test only";
    FrmTovel window;
    const StartupResult r = RunStartup(window, run);
    std::printf("ok=%d\nlanguage=%d\nerror=%s\n", r.ok ? 1 : 0, r.errorLanguage,
                r.error.toUtf8().constData());
    std::fflush(stdout);
}

// A data folder that cannot be written: start-up says so in the program's
// words and in the data file's language, naming the folder and why, and
// changes nothing. Run as a user who may not write there (this program is
// started again as "nobody" when the tests run as the administrator, who
// may write anywhere).
TEST_F(StartupFiles, AReadOnlyDataFolderIsNamedAndExplainedInTheFilesLanguage) {
    const struct {
        int language;
        const char* sentence;
        const char* reason;
    } cases[] = {
        {0, "לא ניתן לכתוב בתיקיית הנתונים", "אין לך הרשאה לכתוב בה"},
        {1, "The data folder cannot be written", "you have no permission to write to it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Empty();
        ASSERT_GE(Start(), 0);
        dbtest::Exec(DbMain(), "UPDATE TBcontrol SET Language = ? WHERE record = 1", {c.language});
        CloseDataFiles();
        const QByteArray before = FileBytes(folder.file("Tovel.dat"));
        const QStringList filesBefore = Files();
        const auto keep = QFile::permissions(folder.path());
        ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner |
                                                             QFile::ReadGroup | QFile::ExeGroup |
                                                             QFile::ReadOther | QFile::ExeOther));
        std::function<void()> asNobody;
        if (::geteuid() == 0)
            asNobody = [] {
                if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
            };
        auto p = testsupport::StartStation("ReadOnlyStation.StartsAndPrintsWhatItSays",
                                           kReadOnlyVariable, folder.path(),
                                           QProcess::SeparateChannels, asNobody);
        EXPECT_TRUE(p->waitForFinished(120000));
        QFile::setPermissions(folder.path(), keep);
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << QString::fromUtf8(p->readAllStandardError()).toStdString();
        EXPECT_TRUE(out.contains("ok=0")) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("language=%1").arg(c.language)))
            << out.toStdString();
        const QString error = out.section(QStringLiteral("error="), 1);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.sentence))) << out.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << out.toStdString();
        EXPECT_TRUE(error.contains(folder.path())) << out.toStdString();
        EXPECT_FALSE(error.contains("readonly database")) << out.toStdString();
        EXPECT_EQ(FileBytes(folder.file("Tovel.dat")), before);
        EXPECT_EQ(Files(), filesBefore);
    }
}

} // namespace
