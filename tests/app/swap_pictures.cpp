// Pictures of the messages of the file swaps, as the user sees them, in
// Hebrew and in English: run with TOVEL_SWAP_PICTURES=DIR under a virtual
// screen (xvfb-run -s '-screen 0 1024x768x24'); each message box is taken
// whole from the screen into DIR and answered (Yes where it asks).
#include "app/frmtovel.h"
#include "app/startup.h"
#include "app/version.h"
#include "common/dbmain.h"
#include "db/backup.h"
#include "db/folderaccess.h"
#include "db/newdb.h"
#include "db/swap/swap.h"
#include "platform/msgbox.h"
#include "settings/frmcontrol.h"
#include "shellfixture.h"
#include "support/dbtestutil.h"
#include "support/press.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

using namespace tovel;

namespace {

// Takes every message box that comes up, then answers it.
class BoxTaker {
public:
    BoxTaker(QString dir, QString prefix) : dir_(std::move(dir)), prefix_(std::move(prefix)) {
        timer_.setInterval(150);
        QObject::connect(&timer_, &QTimer::timeout, [this] { take(); });
        timer_.start();
    }
    int taken() const { return n_; }

private:
    void take() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        // Taken once the screen has drawn it.
        if (box != seen_) {
            seen_ = box;
            ticks_ = 0;
        }
        if (++ticks_ < 4) return;
        seen_ = nullptr;
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        shot.save(QDir(dir_).filePath(QStringLiteral("%1-%2.png").arg(prefix_).arg(++n_)));
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        QAbstractButton* press = yes ? yes : ok ? ok : box->buttons().value(0);
        if (press) press->click();
    }
    QString dir_, prefix_;
    QMessageBox* seen_ = nullptr;
    int ticks_ = 0;
    int n_ = 0;
    QTimer timer_;
};

class SwapPictures : public RealStartupFixture {};

TEST_F(SwapPictures, TakesTheMessagesOfTheFileSwaps) {
    const QString dir = qEnvironmentVariable("TOVEL_SWAP_PICTURES");
    ASSERT_FALSE(dir.isEmpty()) << "TOVEL_SWAP_PICTURES names the folder the pictures go to";
    QDir().mkpath(dir);
    setMsgBoxHandler({});
    setInputBoxHandler([](const InputBoxCall&) { return QString("בית יוסף"); });
    for (int lang : {0, 1}) {
        const QString l = lang == 1 ? QStringLiteral("en") : QStringLiteral("he");
        const QString run = folder.file("run-" + l);
        QDir().mkpath(run);
        QString error;
        ASSERT_TRUE(OpenDataFiles(run, &error)) << error.toStdString();
        dbtest::Exec(DbMain(),
                     "UPDATE TBcontrol SET Language = ?, שם_בית_כנסת = 'אוהל משה' "
                     "WHERE record = 1",
                     {lang});
        const QString dat = DatFile();
        const QString source = folder.file("copy-" + l + ".dat");
        QFile::copy(dat, source);
        setFileChooser([source](const FileRequest& r) {
            return r.save ? QFileInfo(source).absolutePath() + "/backup.dat" : source;
        });
        // Backup, then restore, through the settings window's buttons.
        for (const char* button : {"גיבוי(0)", "גיבוי(2)"}) {
            BoxTaker taker(dir, l + "-" + QString::fromUtf8(button).right(2).left(1));
            QPointer<FrmControl> w = new FrmControl(FrmControlHooks{nullptr, [] {}, [] {}, {}});
            w->show();
            testsupport::Press(w->findChild<QPushButton*>(QString::fromUtf8(button)));
            delete w.data();
            EXPECT_GE(taker.taken(), 1);
        }
        // Another station's presence row, its counter moving: the restore is
        // refused.
        dbtest::Exec(DbMain(), "INSERT INTO TBcompuser (comp, use, tim, station, tick) VALUES "
                               "('עזרת-נשים-2', 'גבאי ראשון', strftime('%Y-%m-%d %H:%M:%S', 'now', "
                               "'localtime'), 'other-station', 1)");
        {
            std::atomic<bool> stop{false};
            std::thread other([&stop, dat] {
                sqlite3* h = nullptr;
                sqlite3_open(QFile::encodeName(dat).constData(), &h);
                sqlite3_busy_timeout(h, 1000);
                while (!stop) {
                    sqlite3_exec(h,
                                 "UPDATE TBcompuser SET tick = tick + 1 WHERE station = "
                                 "'other-station'",
                                 nullptr, nullptr, nullptr);
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                sqlite3_close(h);
            });
            BoxTaker taker(dir, l + "-refused");
            QPointer<FrmControl> w = new FrmControl(FrmControlHooks{nullptr, [] {}, [] {}, {}});
            w->show();
            testsupport::Press(w->findChild<QPushButton*>(QStringLiteral("גיבוי(2)")));
            delete w.data();
            stop = true;
            other.join();
        }
        CloseDataFiles();
        // The messages that end or begin a run.
        {
            // A folder of a read-only file system stands for one the user
            // may not write.
            const QString text = UnwritableFolderText(QStringLiteral("/sys/fs/Tovel.dat"), lang);
            EXPECT_FALSE(text.isEmpty());
            BoxTaker taker(dir, l + "-readonly");
            if (!text.isEmpty())
                MsgBox(text, vb::vbCritical + (lang == 1 ? 0 : kMsgStyleDefault),
                       AppTitle().trimmed());
        }
        {
            BoxTaker taker(dir, l + "-replaced");
            MsgBox(DataFileReplacedText(dat, lang),
                   vb::vbCritical + (lang == 1 ? 0 : kMsgStyleDefault), AppTitle().trimmed());
        }
        // The data file removed by hand beside dated copies: the question.
        QFile::remove(dat);
        {
            BoxTaker taker(dir, l + "-missing");
            FrmTovel window;
            const StartupResult r = RunStartup(window, run);
            EXPECT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_GE(taker.taken(), 2);
        }
        CloseDataFiles();
    }
    setFileChooser({});
}

} // namespace
