// Pictures of what the program says when a data file fails it, for a person
// to look at: a damaged pictures file at start, a full data folder at start,
// a member save on a full disk and on a damaged pictures file, and a
// synagogue's name that cannot be stored; each in Hebrew and in English. A
// tool of the app folder (app_pictures), not a test: with TOVEL_SHOT_DIR set,
// under a display server (xvfb-run, QT_QPA_PLATFORM=xcb), as root or in a
// user namespace that may mount.
#include "app/frmtovel.h"
#include "app/startup.h"
#include "app/version.h"
#include "db/backup.h"
#include "members/helpers.h"
#include "members/memberwindow.h"
#include "shellfixture.h"
#include "support/dbtestutil.h"
#include "support/files.h"
#include "support/longvalues.h"
#include "support/smalldisk.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTimer>

using namespace tovel;
using testsupport::WriteFile;

namespace {

class FailurePictures : public RealStartupFixture {
protected:
    void SetUp() override {
        RealStartupFixture::SetUp();
        shots = qEnvironmentVariable("TOVEL_SHOT_DIR");
        ASSERT_FALSE(shots.isEmpty()) << "TOVEL_SHOT_DIR names the folder the pictures go to";
        QDir().mkpath(shots);
    }
    // The program's own box, shown and taken when its text holds `marker`;
    // other boxes are answered with `answer` (Yes for a yes-or-no question).
    void ShootBox(const QString& marker, const QString& name, int answer = vb::vbOK) {
        marker_ = marker;
        name_ = name;
        answer_ = answer;
        setMsgBoxHandler([this](const MsgBoxCall& call) { return Handle(call); });
    }
    // The handler only passes the call on: it is replaced while the box
    // stands, and put back once it is closed.
    int Handle(const MsgBoxCall call) {
        if (!call.prompt.contains(marker_))
            return (call.style & 0xF) == vb::vbYesNo ? vb::vbYes : answer_;
        setMsgBoxHandler({});
        const QString picture = QDir(shots).filePath(name_ + ".png");
        QTimer::singleShot(1500, [picture, this] {
            if (QGuiApplication::primaryScreen()->grabWindow(0).save(picture)) taken << picture;
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        MsgBox(call.prompt, call.style, call.title);
        marker_ = QStringLiteral("\x01none");
        setMsgBoxHandler([this](const MsgBoxCall& c) { return Handle(c); });
        return answer_;
    }
    void MakeDataFile(const QString& where, int language) {
        QString error;
        ASSERT_TRUE(OpenDataFiles(where, &error)) << error.toStdString();
        dbtest::Exec(DbMain(),
                     "UPDATE TBcontrol SET Language = ?, שם_בית_כנסת = 'אוהל משה' WHERE record = 1",
                     {language});
        dbtest::Exec(DbMain(),
                     "INSERT INTO TBmitpall (ID, family, privt) VALUES (1, 'כהן', 'דוד')");
        CloseDataFiles();
    }
    StartupResult Start(const QString& where) {
        FrmTovel window;
        return RunStartup(window, where);
    }
    QString shots;
    QStringList taken;
    QString marker_, name_;
    int answer_ = vb::vbOK;
};

TEST_F(FailurePictures, PicturesOfTheMessages) {
    const QString small = folder.file("small");
    ASSERT_TRUE(QDir().mkpath(small));
    testsupport::SmallDisk disk(small, 4 * 1024 * 1024);
    ASSERT_TRUE(disk.mounted()) << "run as root, or in a user namespace that may mount";
    const QString dat = QDir(small).filePath("Tovel.dat"), pic = QDir(small).filePath("Tovel.pic");
    auto clear = [&] {
        CloseDataFiles();
        for (const QString& f : QDir(small).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(QDir(small).filePath(f));
    };
    for (const int l : {0, 1}) {
        const QString lang = l == 1 ? "en" : "he";
        // A damaged pictures file at start (in English beside a dated copy).
        clear();
        MakeDataFile(small, l);
        if (l == 1)
            QFile::copy(pic, SetAsideName(small, QDateTime::currentDateTime().addDays(-1), ".pic"));
        WriteFile(pic, QByteArray(8192, 'x'));
        ShootBox(l == 1 ? "The pictures file is damaged" : "קובץ התמונות פגום", "pictures-" + lang,
                 l == 1 ? vb::vbYes : vb::vbOK);
        EXPECT_TRUE(Start(small).ok);
        // The member window's save on a full disk, then on a damaged pictures
        // file.
        ShootBox(l == 1 ? "no room" : "אין מקום", "save-full-" + lang);
        {
            testsupport::FillUp(small);
            members::FrmAlfonD w;
            membertest::Click(&w, "חדש");
            membertest::Edit(&w, "משפחה")->setText(testsupport::kLongestFamily);
            membertest::Edit(&w, "פרטי")->setText(testsupport::kLongestPrivt);
            membertest::Click(&w, "שמור");
            QFile::remove(QDir(small).filePath("fill"));
        }
        DamageUnderTheProgram(pic);
        ShootBox(l == 1 ? "damaged" : "פגום", "save-damaged-" + lang);
        {
            members::FrmAlfonD w;
            membertest::Click(&w, "חדש");
            membertest::Edit(&w, "משפחה")->setText("לוי");
            membertest::Edit(&w, "פרטי")->setText("אבי");
            membertest::Click(&w, "שמור");
        }
        // A full data folder at start.
        clear();
        MakeDataFile(small, l);
        testsupport::FillUp(small);
        const StartupResult full = Start(small);
        EXPECT_FALSE(full.ok);
        ShootBox(l == 1 ? "no room" : "אין מקום", "start-full-" + lang);
        // As the program shows it before it ends.
        MsgBox(full.error, vb::vbCritical + (l == 1 ? 0 : kMsgStyleDefault), AppTitle().trimmed());
        // A name that cannot be stored.
        clear();
        MakeDataFile(small, l);
        {
            QString error;
            ASSERT_TRUE(OpenDataFiles(small, &error));
            dbtest::Exec(DbMain(), "UPDATE TBcontrol SET שם_בית_כנסת = NULL WHERE record = 1");
            CloseDataFiles();
        }
        answer = testsupport::kLongestSynagogueName + " ובית המדרש";
        ShootBox(l == 1 ? "was not stored" : "לא נשמר", "name-" + lang);
        EXPECT_TRUE(Start(small).ok);
    }
    clear();
    EXPECT_EQ(taken.size(), 10) << taken.join(' ').toStdString();
}

} // namespace
