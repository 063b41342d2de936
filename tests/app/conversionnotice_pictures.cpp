// Pictures of the conversion message, for a person to look at: a tool of
// the app folder (app_pictures, run by scripts/pictures.sh), not a test.
#include "conversionnotice.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTimer>

using testsupport::WriteFile;

using namespace tovel;
using namespace conversiontest;

namespace {

// Pictures of the message as start-up shows it, in Hebrew and in English,
// for a person to look at: with TOVEL_SHOT_DIR set, under a display server
// (xvfb-run, QT_QPA_PLATFORM=xcb), the screen is taken while the box stands.
TEST_F(ConversionNotice, PicturesOfTheMessage) {
    const QString shots = qEnvironmentVariable("TOVEL_SHOT_DIR");
    ASSERT_FALSE(shots.isEmpty()) << "TOVEL_SHOT_DIR names the folder the pictures go to";
    ASSERT_FALSE(jettest::NwindPath().isEmpty()) << jettest::kNwindMissing;
    QDir().mkpath(shots);
    for (const bool english : {false, true}) {
        CloseDataFiles();
        for (const QString& f : QDir(folder.path()).entryList(QDir::Files))
            QFile::remove(folder.file(f));
        if (english) {
            ASSERT_TRUE(QFile::copy(jettest::NwindPath(), folder.file("Tovel.dat")));
            jet::setJetOpener(EnglishFileOpener());
        } else {
            WriteFile(folder.file("Tovel.dat"), SampleWithTwoOrdersLost());
            jet::setJetOpener({});
        }
        const QString picture =
            QDir(shots).filePath(english ? "conversion-en.png" : "conversion-he.png");
        bool shown = false;
        // The program's own box, shown once the handler is gone (the handler
        // only passes the call on: it is destroyed while the box stands).
        auto show = [&picture, &shown](const MsgBoxCall call) {
            setMsgBoxHandler({});
            QTimer::singleShot(1500, [&picture, &shown] {
                shown = QGuiApplication::primaryScreen()->grabWindow(0).save(picture);
                if (QWidget* box = QApplication::activeModalWidget()) box->close();
            });
            return MsgBox(call.prompt, call.style, call.title);
        };
        setMsgBoxHandler([&show](const MsgBoxCall& call) { return show(call); });
        FrmTovel window;
        const StartupResult r = RunStartup(window, folder.path());
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_TRUE(shown) << picture.toStdString();
    }
}

} // namespace
