// The program leaves the keyboard with another application that has it.
// Its windows take the keyboard when they come up and give it back to the
// window beneath when they close (src/platform/activation.h); that is for
// when the program itself had the keyboard. Here a second application (a
// plain X client in a process of its own) takes the keyboard while the
// program's windows are up; then one of the program's windows closes and
// another comes up, and the keyboard must still be the other application's.
// Each case runs on an X server of the test's own, once with no window
// manager and once under openbox; without openbox installed the managed
// case skips, saying so (and fails under CI=1, where set-up installs it).
#include "layout/nowm/xserver.h"
#include "platform/activation.h"
#include "platform/msgbox.h"
#include "platform/waitline.h"
#include "support/guards.h"
#include "support/tools.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString& serverProblem() {
    static QString s;
    return s;
}
bool& xvfbAbsent() {
    static bool absent = false;
    return absent;
}

// What was asked of the server has reached it and the answers are in.
void settle(int ms = 300) {
    QApplication::sync();
    QTest::qWait(ms);
    QApplication::sync();
}

// Waits until the server gives the keyboard to `window` (long enough for a
// loaded machine: the wait ends as soon as it does).
bool focusComesTo(const nowm::XConnection& x, std::uint32_t window, int ms = 15000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (x.focus() == window) return true;
        QTest::qWait(20);
    }
    return x.focus() == window;
}

// Waits until the program hears that none of its windows has the keyboard.
bool noWindowActive(int ms = 15000) {
    QElapsedTimer t;
    t.start();
    while (QApplication::activeWindow() && t.elapsed() < ms)
        QTest::qWait(20);
    return !QApplication::activeWindow();
}

// The second application: started, its window up with the keyboard.
class OtherApplication {
public:
    bool start(bool managed, QString* why) {
        process_.setProgram(QCoreApplication::applicationFilePath());
        process_.setArguments({QString::fromLatin1(nowm::kHoldKeyboard),
                               managed ? QStringLiteral("managed") : QString()});
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        if (!process_.waitForStarted(10000)) {
            *why = QStringLiteral("the second application did not start");
            return false;
        }
        return readWindow(why);
    }
    // Takes the keyboard again, as a user's click into it does.
    bool takeKeyboard(QString* why) {
        process_.write("take\n");
        return readWindow(why);
    }
    std::uint32_t window() const { return window_; }
    ~OtherApplication() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(5000);
    }

private:
    bool readWindow(QString* why) {
        QElapsedTimer t;
        t.start();
        while (!process_.canReadLine() && t.elapsed() < 10000)
            process_.waitForReadyRead(100);
        if (!process_.canReadLine()) {
            *why = QStringLiteral("the second application did not show its window");
            return false;
        }
        window_ = process_.readLine().trimmed().toUInt();
        return window_ != 0;
    }
    QProcess process_;
    std::uint32_t window_ = 0;
};

struct Setting {
    const char* name;
    bool windowManager;
};
void PrintTo(const Setting& s, std::ostream* os) {
    *os << s.name;
}

class KeyboardOfAnotherApplication : public ::testing::TestWithParam<Setting> {
protected:
    void SetUp() override {
        REQUIRE_TOOL(!xvfbAbsent(), "Xvfb (Debian package xvfb)");
        ASSERT_TRUE(serverProblem().isEmpty()) << serverProblem().toStdString();
        ASSERT_TRUE(x_.ok());
        if (GetParam().windowManager) {
            REQUIRE_TOOL(!nowm::WindowManager::find().isEmpty(),
                         "openbox (Debian package openbox)");
            wm_ = std::make_unique<nowm::WindowManager>();
            QString why;
            ASSERT_TRUE(wm_->start(&why)) << why.toStdString();
        }
    }
    void TearDown() override {
        wm_.reset();
        settle(100);
    }

    // Shows a window of the program and waits until it has the keyboard;
    // where it does not get it, the keyboard is given to it as a user's
    // click into it gives it.
    bool showActive(QWidget* w) {
        // openbox on a loaded machine can pass over the map request of a
        // window shown while it is still starting (it stays unmapped for
        // good), so the window is shown again until it is up.
        QElapsedTimer waited;
        waited.start();
        bool exposed = false;
        while (!exposed && waited.elapsed() < 15000) {
            w->hide();
            w->show();
            exposed = QTest::qWaitForWindowExposed(w, 3000);
        }
        if (!exposed) return false;
        w->activateWindow();
        if (QTest::qWaitForWindowActive(w, 3000)) return true;
        // A click's focus given before the window manager has mapped its
        // frame is refused by the server, so it is given again until taken.
        waited.restart();
        while (waited.elapsed() < 15000) {
            x_.giveFocus(std::uint32_t(w->winId()));
            if (QTest::qWaitForWindowActive(w, 1000)) return true;
        }
        return false;
    }

    // Until the server and the program agree that `w` has the keyboard; a
    // window manager still busy with an earlier request may move it once
    // more, so it is given again, as a user's click gives it.
    bool keyboardStaysWith(QWidget* w) {
        const auto id = std::uint32_t(w->winId());
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 15000) {
            if (x_.focus() == id && QApplication::activeWindow() == w) {
                settle(300);
                if (x_.focus() == id && QApplication::activeWindow() == w) return true;
            }
            x_.giveFocus(id);
            QTest::qWait(200);
        }
        return false;
    }

    nowm::XConnection x_;
    std::unique_ptr<nowm::WindowManager> wm_;
};

TEST_P(KeyboardOfAnotherApplication, StaysThereAsTheProgramsWindowsCloseAndComeUp) {
    QWidget main;
    main.setWindowTitle(QStringLiteral("main"));
    main.setGeometry(50, 50, 400, 300);
    auto* line = new QLineEdit(&main);
    line->setGeometry(10, 10, 200, 30);
    ASSERT_TRUE(showActive(&main));

    // The control: while the program has the keyboard, a dialog that comes
    // up takes it and the window beneath takes it back when it closes.
    {
        QDialog dialog(&main);
        dialog.setGeometry(120, 120, 250, 150);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog, 15000))
            << "a dialog did not take the keys";
        dialog.hide();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main, 15000))
            << "the window beneath did not take the keys back";
    }

    QDialog shown(&main);
    shown.setGeometry(120, 120, 250, 150);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown, 15000));
    // Until its coming up has run its course: a window manager may hand it
    // the keyboard once more as it maps it.
    settle(1000);

    OtherApplication other;
    QString why;
    ASSERT_TRUE(other.start(GetParam().windowManager, &why)) << why.toStdString();
    ASSERT_TRUE(focusComesTo(x_, other.window())) << "the other application has no keyboard";
    // The program hears of it when the server tells it.
    ASSERT_TRUE(noWindowActive()) << "the program did not hear that it lost the keyboard";

    // A window of the program closes.
    shown.hide();
    settle(500);
    EXPECT_EQ(x_.focus(), other.window()) << "a window that closed took the keyboard";
    EXPECT_EQ(QApplication::activeWindow(), nullptr);

    // A window of the program comes up. Under a window manager it is the
    // manager's to say who gets the keyboard then, so this is checked
    // without one.
    if (!GetParam().windowManager) {
        ASSERT_TRUE(other.takeKeyboard(&why)) << why.toStdString();
        ASSERT_TRUE(focusComesTo(x_, other.window()));
        ASSERT_TRUE(noWindowActive());
        QWidget later;
        later.setWindowTitle(QStringLiteral("later"));
        later.setGeometry(200, 200, 300, 200);
        later.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&later, 15000));
        settle(500);
        EXPECT_EQ(x_.focus(), other.window()) << "a window that came up took the keyboard";
        EXPECT_EQ(QApplication::activeWindow(), nullptr);
    }
}

// A box that comes up at the end of a wait (a save that waited for another
// station and gave up), and windows the program shows on a timer, while the
// user has gone on to another application: the keyboard stays with it, and
// keys typed there go on going there. The user goes there as a user does:
// the program has the keyboard when the wait starts, and the user clicks
// into the other application while the program waits. Until the user comes
// back to the box, the program's other windows take no input.
TEST_P(KeyboardOfAnotherApplication, ABoxAfterAWaitAndAWindowOnATimerLeaveIt) {
    QWidget main;
    main.setWindowTitle(QStringLiteral("main"));
    main.setGeometry(50, 50, 400, 300);
    auto* save = new QPushButton(QStringLiteral("שמור"), &main);
    save->setGeometry(10, 10, 100, 30);
    int saves = 0;
    QObject::connect(save, &QPushButton::clicked, [&] { ++saves; });

    // The other application is up; the user works in the program.
    ASSERT_TRUE(showActive(&main));
    settle(1000);
    OtherApplication other;
    QString why;
    ASSERT_TRUE(other.start(GetParam().windowManager, &why)) << why.toStdString();
    ASSERT_TRUE(focusComesTo(x_, other.window())) << "the other application has no keyboard";
    ASSERT_TRUE(keyboardStaysWith(&main)) << "the program has no keyboard when the wait starts";

    // The wait: the busy pointer and the waiting line for two seconds, then
    // the box that says the record was not saved. Half a second into it the
    // user clicks into the other application, and goes on waiting there.
    // The box lives on the stack of the call that shows it: a guarded
    // pointer, null once it is gone.
    QPointer<QMessageBox> shownBox;
    bool boxCameUp = false;
    bool movedDuringWait = false;
    bool keptWhileUp = false;
    bool otherWindowsHeld = false;
    // Looks for the box once it is up (the wait holds timers back).
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) shownBox = b;
        if (!shownBox) return;
        boxCameUp = true;
        poll.stop();
        if (!QTest::qWaitForWindowExposed(shownBox, 15000)) return;
        settle(1500);
        keptWhileUp = x_.focus() == other.window() && !QApplication::activeWindow();
        // A press on the window beneath does nothing there while the box
        // is up.
        QTest::mouseClick(save, Qt::LeftButton);
        QApplication::processEvents();
        otherWindowsHeld = saves == 0;
        shownBox->done(QMessageBox::Ok);
    });
    QString moveProblem;
    QTimer::singleShot(0, [&] {
        poll.start();
        QElapsedTimer waited;
        waited.start();
        bool moved = false;
        while (waited.elapsed() < 2000) {
            tovel::WaitStep(waited.elapsed(), QStringLiteral("ממתין לתחנה אחרת"));
            if (!moved && waited.elapsed() >= 500) {
                moved = true;
                if (!other.takeKeyboard(&moveProblem)) break;
            }
            if (moved && x_.focus() == other.window()) movedDuringWait = true;
        }
        tovel::EndWaitSigns();
        tovel::MsgBox(QStringLiteral("הרשומה לא נשמרה!!!\r\nהקובץ תפוס בתחנה אחרת"),
                      vb::vbOKOnly + kMsgStyleDefault);
    });
    QElapsedTimer t;
    t.start();
    while (!boxCameUp && t.elapsed() < 20000)
        QTest::qWait(50);
    ASSERT_TRUE(moveProblem.isEmpty()) << moveProblem.toStdString();
    ASSERT_TRUE(boxCameUp) << "the box did not come up";
    while (shownBox && shownBox->isVisible() && t.elapsed() < 40000)
        QTest::qWait(50);
    ASSERT_TRUE(movedDuringWait) << "the other application did not get the keyboard in the wait";
    EXPECT_TRUE(keptWhileUp) << "the box took the keyboard (it is with " << x_.focus()
                             << ", the other application's is " << other.window() << ")";
    EXPECT_TRUE(otherWindowsHeld) << "a press on the window beneath acted while the box was up";

    // The user, back with the box, answered it; once the program has passed
    // the keyboard on, they go to the other application again. A modal
    // window shown on a timer, and a plain one.
    settle(1500);
    ASSERT_TRUE(other.takeKeyboard(&why)) << why.toStdString();
    ASSERT_TRUE(focusComesTo(x_, other.window()));
    ASSERT_TRUE(noWindowActive());
    {
        QDialog dialog(&main);
        dialog.setGeometry(120, 120, 250, 150);
        bool up = false;
        std::uint32_t focus = 0;
        QTimer::singleShot(2000, &dialog, [&] {
            up = dialog.isVisible();
            focus = x_.focus();
            dialog.reject();
        });
        QTimer::singleShot(100, &dialog, [&] { dialog.exec(); });
        QTest::qWait(2500);
        ASSERT_TRUE(up) << "the modal window did not come up";
        EXPECT_EQ(focus, other.window()) << "a modal window shown on a timer took the keyboard";
    }
    settle(300);
    EXPECT_EQ(x_.focus(), other.window()) << "the keyboard moved when the modal window went";
    QWidget later;
    later.setGeometry(200, 200, 300, 200);
    QTimer::singleShot(100, &later, [&] { later.show(); });
    QTest::qWait(200);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&later, 15000));
    settle(500);
    EXPECT_EQ(x_.focus(), other.window()) << "a window shown on a timer took the keyboard";
    EXPECT_EQ(QApplication::activeWindow(), nullptr);
}

// Under openbox first: it gives the keyboard to the first window it sees come up.
const Setting kSettings[] = {{"Openbox", true}, {"NoWindowManager", false}};

INSTANTIATE_TEST_SUITE_P(Both, KeyboardOfAnotherApplication, ::testing::ValuesIn(kSettings),
                         [](const ::testing::TestParamInfo<Setting>& i) {
                             return std::string(i.param.name);
                         });

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], nowm::kHoldKeyboard) == 0)
            return nowm::HoldKeyboard(i + 1 < argc && std::strcmp(argv[i + 1], "managed") == 0);
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    std::unique_ptr<nowm::XServer> server;
    const QString xvfb = nowm::FindXvfb();
    if (xvfb.isEmpty()) {
        xvfbAbsent() = true;
        serverProblem() = QStringLiteral("Xvfb is not installed (scripts/setup.sh installs it)");
    } else {
        server = std::make_unique<nowm::XServer>();
        QString why;
        if (server->start(xvfb, QSize(1024, 768), &why))
            qputenv("DISPLAY", server->display());
        else
            serverProblem() = why;
    }
    qputenv("QT_QPA_PLATFORM", serverProblem().isEmpty() ? "xcb" : "offscreen");
    int result = 0;
    {
        QApplication app(argc, argv);
        tovel::UseWindowActivation();
        // The guards of every other test program.
        testsupport::GuardEveryTest();
        result = RUN_ALL_TESTS();
    }
    return result;
}
