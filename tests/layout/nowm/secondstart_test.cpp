// A second start of the program while the first start on a new folder asks
// its first question (the synagogue's name): the second copy ends showing
// nothing, and the first copy's question is what comes to the front, on top
// of its main window and with the keyboard, so that the user can answer it.
// Both copies are the program itself, two processes on an X server of the
// test's own; once with no window manager and once under openbox (which
// skips, saying so, where it is not installed, and fails under CI=1).
#include "layout/nowm/xserver.h"
#include "support/tempfolder.h"
#include "support/tools.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSize>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>

namespace {

// The windows the server shows on the screen, from the bottom of the stack
// to its top (a window manager's own off the screen left out).
QList<nowm::XWindow> Viewable(const nowm::XConnection& x) {
    QList<nowm::XWindow> out;
    const QRect screen = x.screen();
    for (const nowm::XWindow& w : x.stack())
        if (w.viewable && w.rect.intersects(screen)) out << w;
    return out;
}

QString Describe(const QList<nowm::XWindow>& shown) {
    QStringList out;
    for (const nowm::XWindow& w : shown)
        out << QStringLiteral("%1 %2x%3+%4+%5")
                   .arg(w.id)
                   .arg(w.rect.width())
                   .arg(w.rect.height())
                   .arg(w.rect.x())
                   .arg(w.rect.y());
    return out.join(QStringLiteral(", "));
}

// A first start and the question it asks: on a new folder the synagogue's
// name, over the main menu; on a folder whose data file is empty, what to do
// with it, before the main window is shown.
struct FirstStart {
    const char* name;
    bool emptyDataFile;
    int windows; // shown while it asks: the question, and the main window
};
const FirstStart kFirstStarts[] = {
    {"NewFolder", false, 2},
    {"EmptyDataFile", true, 1},
};

// The question is up: `windows` windows shown, the top one smaller than
// the main window (800 x 600 pixels) every way.
bool QuestionUp(const QList<nowm::XWindow>& shown, int windows) {
    return shown.size() == windows && shown.last().rect.width() < 700 &&
           shown.last().rect.height() < 500;
}

class SecondStart : public ::testing::TestWithParam<std::tuple<bool, int>> {
protected:
    void SetUp() override {
        const QString xvfb = nowm::FindXvfb();
        REQUIRE_TOOL(!xvfb.isEmpty(), "Xvfb (Debian package xvfb)");
        ASSERT_TRUE(QFileInfo::exists(QStringLiteral(TOVEL_PROGRAM)));
        // A server of each case's own: nothing a window manager of an
        // earlier case left on it.
        QString why;
        ASSERT_TRUE(server.start(xvfb, QSize(1024, 768), &why)) << why.toStdString();
        qputenv("DISPLAY", server.display());
        if (std::get<0>(GetParam())) {
            REQUIRE_TOOL(!nowm::WindowManager::find().isEmpty(),
                         "openbox (Debian package openbox)");
            wm = std::make_unique<nowm::WindowManager>();
            QString why;
            ASSERT_TRUE(wm->start(&why)) << why.toStdString();
        }
        start = kFirstStarts[std::get<1>(GetParam())];
        if (start.emptyDataFile) QFile(folder.file("Tovel.dat")).open(QIODevice::WriteOnly);
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // The copies' single-copy lock and socket in a folder of this test's.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.remove(QStringLiteral("TOVEL_FOLDER"));
    }
    void TearDown() override {
        for (QProcess* p : {&second, &first}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->kill();
            p->waitForFinished(5000);
        }
        wm.reset();
    }
    void Start(QProcess& p) {
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStringLiteral(TOVEL_PROGRAM), {QStringLiteral("--folder"), folder.path()});
        ASSERT_TRUE(p.waitForStarted(5000));
    }

    FirstStart start{};
    nowm::XServer server;
    TempFolder folder;
    TempFolder runtime;
    QProcessEnvironment env;
    std::unique_ptr<nowm::WindowManager> wm;
    QProcess first;
    QProcess second;
};

TEST_P(SecondStart, BringsTheFirstStartsQuestionToTheFront) {
    const nowm::XConnection x;
    ASSERT_TRUE(x.ok());
    Start(first);
    QDeadlineTimer asked(60000);
    while (!QuestionUp(Viewable(x), start.windows) && !asked.hasExpired() &&
           first.state() == QProcess::Running)
        QThread::msleep(50);
    // (Let the window manager, where there is one, settle the question's
    // frame and focus.)
    QThread::msleep(500);
    const QList<nowm::XWindow> before = Viewable(x);
    ASSERT_TRUE(QuestionUp(before, start.windows)) << Describe(before).toStdString();
    const std::uint32_t question = before.last().id;
    QSet<std::uint32_t> known;
    for (const nowm::XWindow& w : before)
        known << w.id;

    // The second start: whatever it shows while it runs is seen here.
    Start(second);
    QStringList shownBySecond;
    while (second.state() == QProcess::Running && !second.waitForFinished(20))
        for (const nowm::XWindow& w : Viewable(x))
            if (!known.contains(w.id)) {
                shownBySecond << Describe({w});
                known << w.id;
            }
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(shownBySecond.isEmpty()) << shownBySecond.join("; ").toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    // The first copy has been asked to come to the front by then; what it
    // did reaches the server within moments. The same windows show, no
    // empty main window among them, the question on top with the keyboard.
    QThread::msleep(1500);
    const QList<nowm::XWindow> after = Viewable(x);
    ASSERT_FALSE(after.isEmpty());
    QStringList ids, idsBefore;
    for (const nowm::XWindow& w : after)
        ids << QString::number(w.id);
    for (const nowm::XWindow& w : before)
        idsBefore << QString::number(w.id);
    std::sort(ids.begin(), ids.end());
    std::sort(idsBefore.begin(), idsBefore.end());
    EXPECT_EQ(ids.join(u' ').toStdString(), idsBefore.join(u' ').toStdString())
        << Describe(after).toStdString();
    EXPECT_EQ(after.last().id, question) << Describe(after).toStdString();
    EXPECT_EQ(x.topOf(x.focus()), question)
        << "focus " << x.focus() << " in " << Describe(after).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Both, SecondStart,
                         ::testing::Combine(::testing::Bool(), ::testing::Range(0, 2)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, int>>& i) {
                             return std::string(std::get<0>(i.param) ? "Openbox_"
                                                                     : "NoWindowManager_") +
                                    kFirstStarts[std::get<1>(i.param)].name;
                         });

} // namespace
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The test itself shows no window: its own application needs no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
