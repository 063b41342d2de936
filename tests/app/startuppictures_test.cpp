// Start-up on a pictures file that cannot serve: its first bytes spoiled,
// or pages in its middle overwritten. It is named and kept aside untouched
// under a dated name of its own; the user is offered the newest dated copy
// of the pictures file or a new, empty one, in the data file's language; the
// members' data is not touched, and a member is saved afterwards.
#include "app/frmtovel.h"
#include "app/startup.h"
#include "db/backup.h"
#include "members/memberstore.h"
#include "platform/ltr.h"
#include "shellfixture.h"
#include "support/dbtestutil.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>

using namespace tovel;
using testsupport::FileBytes;
using testsupport::WriteFile;

namespace {

class StartupPictures : public RealStartupFixture {
protected:
    // The two files of this program, three members in the data file (in
    // `language`), and member 1's picture of `pictureBytes` bytes.
    void MakeFiles(int language, int pictureBytes, QByteArray* dat, QByteArray* pic) {
        TempFolder scratch;
        QString error;
        ASSERT_TRUE(OpenDataFiles(scratch.path(), &error)) << error.toStdString();
        for (int i = 1; i <= 3; ++i)
            dbtest::Exec(DbMain(),
                         "INSERT INTO TBmitpall (ID, family, privt) VALUES (?, 'כהן', 'דוד')", {i});
        dbtest::Exec(DbMain(),
                     "UPDATE TBcontrol SET Language = ?, שם_בית_כנסת = 'אוהל משה' "
                     "WHERE record = 1",
                     {language});
        QByteArray picture(pictureBytes, '\0');
        for (int i = 0; i < picture.size(); ++i)
            picture[i] = char(i * 7 + i / 251);
        dbtest::Exec(PicDB(), "INSERT INTO TBmitpall (ID, תמונה) VALUES (1, ?)", {picture});
        CloseDataFiles();
        *dat = FileBytes(scratch.file("Tovel.dat"));
        *pic = FileBytes(scratch.file("Tovel.pic"));
    }
    StartupResult Start() {
        boxes.clear();
        questions.clear();
        FrmTovel window;
        return RunStartup(window, folder.path());
    }
};

// The first bytes spoiled: neither an SQLite nor an Access file any more.
QByteArray SpoiledHeader(QByteArray bytes) {
    for (int i = 0; i < 16; ++i)
        bytes[i] = char(bytes[i] ^ 0x5a);
    return bytes;
}

// Pages in the middle overwritten: SQLite's quick check fails.
QByteArray BrokenPages(QByteArray bytes) {
    for (qsizetype i = 4096; i < bytes.size() - 4096; ++i)
        bytes[i] = char(0x5a);
    return bytes;
}

TEST_F(StartupPictures, ADamagedPicturesFileIsKeptAsideAndTheNewestCopyOrANewFileOffered) {
    QByteArray dat, pic, datEnglish, picOther;
    MakeFiles(0, 40000, &dat, &pic);
    MakeFiles(1, 30000, &datEnglish, &picOther);
    const struct Case {
        const char* what;
        bool english;       // the data file's language
        bool spoiledHeader; // else broken pages
        bool copy;          // a dated copy of the pictures file beside it
        int answer;
        const char* problem;
        const char* kept;
    } cases[] = {
        {"a spoiled header, alone, a new file", false, true, false, vb::vbOK,
         "קובץ התמונות פגום ואינו ניתן לקריאה", "נתוני החברים שבקובץ הנתונים אינם משתנים"},
        {"broken pages, alone, a new file", false, false, false, vb::vbOK,
         "קובץ התמונות פגום ואינו ניתן לקריאה", "קובץ התמונות הפגום נשמר כפי שהיה בשם:"},
        {"broken pages, restored from the copy", true, false, true, vb::vbYes,
         "The pictures file is damaged and cannot be read",
         "The members' data in the data file is not changed either way."},
        {"a spoiled header, beside a copy, a new file", true, true, true, vb::vbNo,
         "The pictures file is damaged and cannot be read", "A new, empty pictures file is made"},
    };
    const QDateTime now = QDateTime::currentDateTime();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CloseDataFiles();
        for (const QString& f : Files())
            QFile::remove(folder.file(f));
        const QByteArray data = c.english ? datEnglish : dat;
        const QByteArray damaged = c.spoiledHeader ? SpoiledHeader(pic) : BrokenPages(pic);
        WriteFile(folder.file("Tovel.dat"), data);
        WriteFile(folder.file("Tovel.pic"), damaged);
        const QString copy = SetAsideName(folder.path(), now.addDays(-1), ".pic");
        if (c.copy) WriteFile(copy, picOther);
        setMsgBoxHandler([this, &c](const MsgBoxCall& call) {
            boxes.push_back(call);
            return (call.style & 0xF) == vb::vbOKOnly ? vb::vbOK : c.answer;
        });
        StartupResult r = Start();
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_EQ(boxes.size(), 2u) << Prompts().toStdString();
        EXPECT_EQ(boxes[0].style & 0xF, c.copy ? vb::vbYesNoCancel : vb::vbOKCancel);
        EXPECT_TRUE(boxes[0].prompt.startsWith(QString::fromUtf8(c.problem)))
            << Prompts().toStdString();
        EXPECT_TRUE(boxes[0].prompt.contains(PathText(folder.file("Tovel.pic"))))
            << Prompts().toStdString();
        if (c.copy) {
            EXPECT_TRUE(boxes[0].prompt.contains(QFileInfo(copy).fileName()))
                << Prompts().toStdString();
        }
        EXPECT_TRUE(Prompts().contains(QString::fromUtf8(c.kept))) << Prompts().toStdString();
        // Kept aside byte for byte, and named in the question and the word
        // after it.
        const QStringList aside =
            QDir(folder.path()).entryList({"Tovel-damaged-??????????????.pic"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << Files().join(' ').toStdString();
        EXPECT_EQ(FileBytes(folder.file(aside[0])), damaged);
        EXPECT_TRUE(boxes[0].prompt.contains(folder.file(aside[0]))) << Prompts().toStdString();
        EXPECT_TRUE(boxes[1].prompt.contains(folder.file(aside[0]))) << Prompts().toStdString();
        // The members are all there, and member 1's picture is the copy's
        // when it was restored, else none.
        EXPECT_EQ(scalar("SELECT count(*) FROM TBmitpall").toInt(), 3);
        EXPECT_EQ(members::ReadPicture(1).size(), c.answer == vb::vbYes ? 30000 : 0);
        if (c.copy) {
            EXPECT_EQ(FileBytes(copy), picOther);
        }
        // A member is saved, without a picture and with one.
        const members::Outcome saved =
            members::SaveMember(0, {{"family", "לוי"}, {"privt", "אבי"}}, {}, std::nullopt);
        EXPECT_TRUE(saved.ok) << saved.error.toStdString();
        const members::Outcome withPicture =
            members::SaveMember(2, {{"family", "כהן"}}, QByteArray(5000, 'p'), std::nullopt);
        EXPECT_TRUE(withPicture.ok) << withPicture.error.toStdString();
        EXPECT_EQ(members::ReadPicture(2).size(), 5000);
        // The next start just starts.
        CloseDataFiles();
        r = Start();
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_TRUE(boxes.empty()) << Prompts().toStdString();
    }
}

// Cancelled, the question about the pictures file closes the program and
// changes nothing: both files stay as they were.
TEST_F(StartupPictures, CancellingThePicturesQuestionChangesNothing) {
    QByteArray dat, pic;
    MakeFiles(0, 40000, &dat, &pic);
    WriteFile(folder.file("Tovel.dat"), dat);
    WriteFile(folder.file("Tovel.pic"), BrokenPages(pic));
    setMsgBoxHandler([this](const MsgBoxCall& call) {
        boxes.push_back(call);
        return vb::vbCancel;
    });
    const QStringList files = Files();
    const StartupResult r = Start();
    EXPECT_TRUE(r.closed) << r.error.toStdString();
    ASSERT_EQ(boxes.size(), 1u) << Prompts().toStdString();
    CloseDataFiles();
    EXPECT_EQ(Files(), files);
    EXPECT_EQ(FileBytes(folder.file("Tovel.dat")), dat);
    EXPECT_EQ(FileBytes(folder.file("Tovel.pic")), BrokenPages(pic));
}

} // namespace
