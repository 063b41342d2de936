// A data folder without room, and data files that fail in use: start-up on
// a full folder says so before anything is asked, in the data file's
// language; a new folder that cannot be made whole leaves nothing half made;
// a member save that fails for want of room names the file, the reason and
// that what was stored is as it was, and one on a damaged pictures file
// stores the member and says that his picture was not, in the window's
// language, with no SQLite or Qt text. Run with mounts of its own
// whoever runs the tests.
#include "app/frmtovel.h"
#include "app/startup.h"
#include "db/folderaccess.h"
#include "members/helpers.h"
#include "members/memberwindow.h"
#include "platform/ltr.h"
#include "seating/frmmappinggraphics.h"
#include "shellfixture.h"
#include "storingwindows.h"
#include "support/dbtestutil.h"
#include "support/files.h"
#include "support/longvalues.h"
#include "support/smalldisk.h"
#include "support/typetext.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <cstring>
#include <functional>
#include <memory>

using namespace tovel;
using testsupport::FileBytes;

namespace {

class FullFolder : public RealStartupFixture {
protected:
    StartupResult Start(const QString& where) {
        boxes.clear();
        questions.clear();
        FrmTovel window;
        return RunStartup(window, where);
    }
    // A small disk of its own mounted on the program folder `small`.
    std::unique_ptr<testsupport::SmallDisk> MountSmall(qint64 bytes) {
        EXPECT_TRUE(QDir().mkpath(small));
        return std::make_unique<testsupport::SmallDisk>(small, bytes);
    }
    const QString small = folder.file("small");
    const QString dat = QDir(small).filePath("Tovel.dat"), pic = QDir(small).filePath("Tovel.pic");
    void ExpectNoRawText(const QString& text) {
        for (const char* raw : {"database or disk is full", "Unable to fetch row",
                                "אין אפשרות להביא שורה", "malformed"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(raw))) << text.toStdString();
    }
};

const struct Language {
    int language;
    const char *startFull, *unchanged, *saveFull, *saveUnchanged, *pictureNotStored, *damaged;
} kLanguages[] = {
    {0, "אין מקום פנוי בכונן של תיקיית הנתונים:\n", "דבר לא שונה: קבצי הנתונים נשארו כפי שהיו.",
     "אין מקום פנוי בכונן של קובץ הנתונים:\n",
     "השינוי שלא ניתן היה לכתוב לא נעשה, וקובץ הנתונים נשאר כפי שהיה.",
     "הרשומה נשמרה, אך התמונה לא נשמרה: קובץ התמונות פגום או אינו ניתן לקריאה.",
     "קובץ התמונות פגום ואינו ניתן לקריאה:\n"},
    {1, "There is no room left on the drive of the data folder:\n",
     "Nothing was changed: the data files are as they were.",
     "There is no room left on the drive of the data file:\n",
     "The change that could not be written was not made: the data file is as it was.",
     "The member was saved, but his picture was not: the pictures file is damaged or cannot "
     "be read.",
     "The pictures file is damaged and cannot be read:\n"},
};

// An existing, up-to-date data file on a full disk: start-up ends before it
// asks or shows anything, says so in the program's words and leaves both
// files byte for byte as they were.
TEST_F(FullFolder, StartingOnAFullFolderSaysSoAndChangesNothing) {
    if (!testsupport::MountsHere()) return testsupport::RerunWithMounts();
    const auto disk = MountSmall(4 * 1024 * 1024);
    ASSERT_TRUE(disk->mounted());
    for (const Language& c : kLanguages) {
        SCOPED_TRACE(c.language);
        QFile::remove(QDir(small).filePath("fill"));
        ASSERT_TRUE(Start(small).ok);
        dbtest::Exec(DbMain(), "UPDATE TBcontrol SET Language = ? WHERE record = 1", {c.language});
        CloseDataFiles();
        testsupport::FillUp(small);
        const QByteArray datBefore = FileBytes(dat), picBefore = FileBytes(pic);
        const StartupResult r = Start(small);
        CloseDataFiles();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errorLanguage, c.language);
        EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(c.startFull) + PathText(small)))
            << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.unchanged))) << r.error.toStdString();
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(questions.empty());
        EXPECT_EQ(FileBytes(dat), datBefore);
        EXPECT_EQ(FileBytes(pic), picBefore);
    }
}

// A data folder on a share this user may only read, with no pictures folder
// yet: start-up says why it cannot work there, in the data file's language,
// before it asks or shows anything.
TEST_F(FullFolder, AReadOnlyFolderWithoutItsPicturesFolderSaysWhy) {
    if (!testsupport::MountsHere()) return testsupport::RerunWithMounts();
    const struct {
        int language;
        const char* says;
    } cases[] = {{0, "לא ניתן לכתוב בתיקיית הנתונים:\n"},
                 {1, "The data folder cannot be written:\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const auto disk = MountSmall(4 * 1024 * 1024);
        ASSERT_TRUE(disk->mounted());
        ASSERT_TRUE(Start(small).ok);
        dbtest::Exec(DbMain(), "UPDATE TBcontrol SET Language = ? WHERE record = 1", {c.language});
        CloseDataFiles();
        ASSERT_TRUE(QDir(QDir(small).filePath("pic")).removeRecursively());
        ASSERT_TRUE(disk->readOnly());
        const StartupResult r = Start(small);
        CloseDataFiles();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errorLanguage, c.language);
        EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(c.says) + PathText(small)))
            << r.error.toStdString();
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(questions.empty());
    }
}

// A new folder whose disk has room for a little but not for the new files:
// start-up says why, and no file of the two is left, empty or half made.
TEST_F(FullFolder, ANewFolderThatCannotBeMadeLeavesNothing) {
    if (!testsupport::MountsHere()) return testsupport::RerunWithMounts();
    const auto disk = MountSmall(64 * 1024);
    ASSERT_TRUE(disk->mounted());
    const StartupResult r = Start(small);
    CloseDataFiles();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("אין מקום פנוי בכונן של קובץ הנתונים:\n")))
        << r.error.toStdString();
    ExpectNoRawText(r.error);
    EXPECT_EQ(QDir(small).entryList({"Tovel*"}, QDir::Files | QDir::Hidden), QStringList())
        << QDir(small).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
}

// A member save pressed in the member window while the disk filled
// meanwhile: the window's words name the file and the reason and say that
// what was stored is as it was; while the pictures file was damaged
// meanwhile: the member is stored and the window says that his picture was
// not. In the window's language, with no SQLite or Qt text.
TEST_F(FullFolder, AFailedMemberSaveNamesTheFileAndTheReason) {
    if (!testsupport::MountsHere()) return testsupport::RerunWithMounts();
    const auto disk = MountSmall(4 * 1024 * 1024);
    ASSERT_TRUE(disk->mounted());
    setMsgBoxHandler([this](const MsgBoxCall& c) {
        boxes.push_back(c);
        return (c.style & 0xF) == vb::vbYesNo ? vb::vbYes : vb::vbOK;
    });
    // A new member typed and saved in the member window: what it said.
    auto save = [this](const QString& family) {
        members::FrmAlfonD w;
        EXPECT_TRUE(testsupport::Activate(&w));
        membertest::Click(&w, QStringLiteral("חדש"));
        for (const auto& [box, text] :
             {std::pair{"משפחה", family}, std::pair{"פרטי", testsupport::kLongestPrivt}}) {
            QLineEdit* e = membertest::Edit(&w, QString::fromUtf8(box));
            testsupport::Press(e);
            testsupport::TypeText(e, text);
        }
        boxes.clear();
        membertest::Click(&w, QStringLiteral("שמור"));
        QStringList said;
        for (const MsgBoxCall& b : boxes)
            said << b.prompt;
        return said.join(u'|');
    };
    for (const Language& c : kLanguages) {
        SCOPED_TRACE(c.language);
        QFile::remove(QDir(small).filePath("fill"));
        ASSERT_TRUE(Start(small).ok);
        dbtest::Exec(DbMain(), "UPDATE TBcontrol SET Language = ? WHERE record = 1", {c.language});
        const QString notSaved = c.language == 1 ? QStringLiteral("The record was not saved!!!\r\n")
                                                 : QStringLiteral("הרשומה לא נשמרה!!!\r\n");
        testsupport::FillUp(small);
        const QString full = save(testsupport::kLongestFamily);
        EXPECT_TRUE(full.startsWith(notSaved + QString::fromUtf8(c.saveFull) + PathText(dat)))
            << full.toStdString();
        EXPECT_TRUE(full.contains(QString::fromUtf8(c.saveUnchanged))) << full.toStdString();
        ExpectNoRawText(full);
        EXPECT_EQ(scalar("SELECT count(*) FROM TBmitpall").toInt(), 0);
        QFile::remove(QDir(small).filePath("fill"));
        ASSERT_EQ(save(QStringLiteral("כהן")), QString());
        ASSERT_EQ(scalar("SELECT count(*) FROM TBmitpall").toInt(), 1);

        // The pictures file damaged under the running program.
        DamageUnderTheProgram(pic);
        const QString damaged = save(QStringLiteral("לוי"));
        EXPECT_EQ(damaged, QString::fromUtf8(c.pictureNotStored)) << damaged.toStdString();
        ExpectNoRawText(damaged);
        EXPECT_EQ(scalar("SELECT count(*) FROM TBmitpall").toInt(), 2);
        CloseDataFiles();
        for (const QString& f : QDir(small).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(QDir(small).filePath(f));
    }
}

// Each window that stores, saving on a full disk and with a damaged
// pictures file, in both languages: what it says is the program's words
// (the guard on every box refuses the driver's), naming the file and the
// reason and that what was stored is as it was; and nothing is half stored.
TEST_F(FullFolder, EveryStoringWindowTellsAFailedSaveInTheProgramsWords) {
    using namespace storingwindows;
    if (!testsupport::MountsHere()) return testsupport::RerunWithMounts();
    const auto disk = MountSmall(4 * 1024 * 1024);
    ASSERT_TRUE(disk->mounted());
    setMsgBoxHandler([this](const MsgBoxCall& c) {
        boxes.push_back(c);
        return (c.style & 0xF) == vb::vbYesNo || (c.style & 0xF) == vb::vbYesNoCancel ? vb::vbYes
                                                                                      : vb::vbOK;
    });
    auto said = [this] {
        QStringList out;
        for (const MsgBoxCall& b : boxes)
            out << b.prompt;
        return out.join(u'|');
    };
    for (const StoringWindow& row : StoringWindows()) {
        for (const Language& c : kLanguages) {
            SCOPED_TRACE(std::string(row.name) + " language " + std::to_string(c.language));
            for (const QString& f : QDir(small).entryList(QDir::Files | QDir::Hidden))
                QFile::remove(QDir(small).filePath(f));
            ASSERT_TRUE(Start(small).ok);
            dbtest::Exec(DbMain(), "UPDATE TBcontrol SET Language = ? WHERE record = 1",
                         {c.language});
            dbtest::Exec(
                DbMain(),
                "INSERT INTO TBmitpall (ID, family, privt, status, tariff, min) VALUES (1, "
                "'כהן', 'משה', 'חבר', 1, 1)");
            if (row.seed) dbtest::Exec(DbMain(), row.seed);
            const Language& words = row.hebrewOnly ? kLanguages[0] : c;
            const QString before = scalar(QString::fromUtf8(row.stored)).toString();

            // The disk full: nothing is stored, and the window says why.
            testsupport::FillUp(small);
            boxes.clear();
            {
                const std::shared_ptr<QWidget> w = row.open();
                row.typeAndSave(w.get());
            }
            const QString full = said();
            EXPECT_TRUE(full.contains(QString::fromUtf8(words.saveFull) + PathText(dat)))
                << full.toStdString();
            EXPECT_TRUE(full.contains(QString::fromUtf8(words.saveUnchanged)))
                << full.toStdString();
            ExpectNoRawText(full);
            EXPECT_EQ(scalar(QString::fromUtf8(row.stored)).toString(), before);
            QFile::remove(QDir(small).filePath("fill"));

            // The pictures file damaged under the running program: the save
            // is stored whole, or told in the program's words and not at all.
            DamageUnderTheProgram(pic);
            boxes.clear();
            {
                const std::shared_ptr<QWidget> w = row.open();
                row.typeAndSave(w.get());
            }
            const QString damaged = said();
            ExpectNoRawText(damaged);
            if (scalar(QString::fromUtf8(row.stored)).toString() == before) {
                EXPECT_TRUE(damaged.contains(QString::fromUtf8(words.damaged) + PathText(pic)))
                    << damaged.toStdString();
            }
            EXPECT_EQ(scalar("PRAGMA main.integrity_check").toString(), "ok");
            CloseDataFiles();
        }
    }
}

// The first hall of an empty seating plan named on a full disk: the editor
// says why in the program's words and asks again with the name typed
// proposed, so the typing is not lost; giving up then closes it, as ever.
TEST_F(FullFolder, TheSeatingEditorAsksAgainForAFirstHallTheFileRefused) {
    if (!testsupport::MountsHere()) return testsupport::RerunWithMounts();
    const auto disk = MountSmall(4 * 1024 * 1024);
    ASSERT_TRUE(disk->mounted());
    ASSERT_TRUE(Start(small).ok);
    setMsgBoxHandler([this](const MsgBoxCall& c) {
        boxes.push_back(c);
        return vb::vbOK;
    });
    QList<InputBoxCall> asked;
    setInputBoxHandler([&asked](const InputBoxCall& c) -> std::optional<QString> {
        asked << c;
        if (asked.size() == 1) return QStringLiteral("אולם נשים");
        return std::nullopt;
    });
    boxes.clear();
    testsupport::FillUp(small);
    seating::FrmMappingGraphics editor;
    EXPECT_FALSE(editor.Form_Load());
    setInputBoxHandler({});
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].defaultText, "אולם תפילה");
    EXPECT_EQ(asked[1].defaultText, "אולם נשים");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].prompt.contains(QString::fromUtf8(kLanguages[0].saveFull) + PathText(dat)))
        << boxes[0].prompt.toStdString();
    ExpectNoRawText(boxes[0].prompt);
    EXPECT_EQ(scalar("SELECT count(*) FROM TBezormap").toInt(), 0);
    CloseDataFiles();
}

} // namespace
