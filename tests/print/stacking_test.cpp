// The label layout window opened over the report window, a second time and
// from a new report window too: it is the active window, it stands above the
// report window on the X server (without a window manager, where nothing
// else puts it there), and it takes the presses; once it is closed, the
// report window takes them again.
//
// The test runs its window checks on the platform it is given; on the
// offscreen platform it also runs itself once more under Xvfb with the xcb
// platform, where the X server's stacking order is read as well.
#include "printfixture.h"

#include "print/frmtyptags.h"
#include "print/print.h"
#include "reports/engine/reportregistry.h"
#include "support/press.h"
#include "support/tools.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <memory>

#ifdef TOVEL_HAVE_XCB
#include <xcb/xcb.h>
#endif

using namespace tovel::print;
using tovel::reports::report;

namespace {

bool onX() {
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

#ifdef TOVEL_HAVE_XCB
// The X server's view, through a connection of its own: the top-level
// windows from the bottom of the stack to its top, and which of them holds
// the keyboard.
class XServer {
public:
    XServer() : c_(xcb_connect(nullptr, nullptr)) {}
    ~XServer() { xcb_disconnect(c_); }
    bool ok() const { return !xcb_connection_has_error(c_); }
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root; }
    // The root's child that holds the window (a window manager's frame, or
    // the window itself).
    xcb_window_t topLevelOf(xcb_window_t w) const {
        while (w) {
            xcb_query_tree_reply_t* r = xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr);
            if (!r) return 0;
            const xcb_window_t parent = r->parent;
            free(r);
            if (parent == root()) return w;
            w = parent;
        }
        return 0;
    }
    QVector<xcb_window_t> stack() const {
        QVector<xcb_window_t> out;
        xcb_query_tree_reply_t* r = xcb_query_tree_reply(c_, xcb_query_tree(c_, root()), nullptr);
        if (!r) return out;
        const xcb_window_t* children = xcb_query_tree_children(r);
        for (int i = 0; i < xcb_query_tree_children_length(r); ++i)
            out << children[i];
        free(r);
        return out;
    }
    xcb_window_t focus() const {
        xcb_get_input_focus_reply_t* r =
            xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        const xcb_window_t w = r ? r->focus : 0;
        free(r);
        return w;
    }

private:
    xcb_connection_t* c_;
};
#endif

class LabelWindowOverTheReport : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        RegisterPrintReports();
        setSetting(QStringLiteral("דוח_מדבקות"),
                   QStringLiteral("0012          David0009000100000"));
        MakeTBtmp();
        for (int i = 1; i <= 30; ++i)
            AddTmpRow({{"ID", i}, {"family", QStringLiteral("כהן")}});
    }
    void TearDown() override {
        reports_.clear();
        tovel::reports::UnregisterReport(QStringLiteral("דוח_מדבקות"));
        tovel::reports::setLabelLayoutOpener({});
        PrintFixture::TearDown();
    }
    // A report window showing the label sheet, on screen and active.
    report* showReport() {
        auto rep = std::make_unique<report>();
        rep->שם_דוח->setText(QStringLiteral("דוח_מדבקות"));
        rep->הפעל_דוח(rep->הצג(), 1);
        rep->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(rep.get()));
        EXPECT_TRUE(activate(rep.get()));
        reports_.push_back(std::move(rep));
        return reports_.back().get();
    }
    // Presses "מאפיינים" of rep; inside runs with the label window once it
    // is open and must close it.
    void openLabels(report* rep, const std::function<void(FrmTypTags&)>& inside) {
        bool opened = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* f = dynamic_cast<FrmTypTags*>(QApplication::activeModalWidget());
            if (!f || !f->isVisible() || opened) return;
            opened = true;
            poll.stop();
            inside(*f);
        });
        poll.start(20);
        testsupport::Press(rep->מאפיינים);
        ASSERT_TRUE(opened) << "the label window did not open";
    }
    // What a user meets when the window is open: it is the active window,
    // above the report window, and it takes the presses.
    void checkOnTop(FrmTypTags& f, report* rep) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        // The keys go to it.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return QGuiApplication::focusWindow() == f.windowHandle(); }, 2000));
        EXPECT_EQ(QApplication::activeModalWidget(), &f);
#ifdef TOVEL_HAVE_XCB
        if (onX()) {
            QTest::qWait(100); // the X server has what Qt sent it
            XServer x;
            ASSERT_TRUE(x.ok());
            const QVector<xcb_window_t> stack = x.stack();
            const xcb_window_t label = x.topLevelOf(xcb_window_t(f.winId()));
            const xcb_window_t report = x.topLevelOf(xcb_window_t(rep->winId()));
            ASSERT_TRUE(stack.contains(label) && stack.contains(report));
            EXPECT_GT(stack.indexOf(label), stack.indexOf(report))
                << "the label window lies under the report window";
            EXPECT_EQ(x.topLevelOf(x.focus()), label) << "the keyboard is elsewhere";
        }
#else
        (void)rep;
#endif
        rep->setTag(QString());
        testsupport::Press(f.אישור[0]);
        EXPECT_EQ(rep->Tag(), "1"); // "אשר" acted
        testsupport::Press(f.Command2);
    }
    // Once the label window is closed the report window takes the presses.
    void checkReportTakesPresses(report* rep) {
        EXPECT_FALSE(CurrentFrmTypTags().isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        rep->zoom->setEditText(QStringLiteral("100"));
        testsupport::Press(rep->הגדל_הקטן[1]);
        EXPECT_EQ(rep->zoom->currentText(), "110");
    }
    std::vector<std::unique_ptr<report>> reports_;
};

TEST_F(LabelWindowOverTheReport, OpenedAgainItIsOnTopAndTakesThePresses) {
    for (const bool newReport : {false, true}) {
        SCOPED_TRACE(newReport ? "from a new report window" : "from the same report window");
        tovel::print::UnloadFrmTypTags();
        report* rep = showReport();
        openLabels(rep, [&](FrmTypTags& f) { checkOnTop(f, rep); });
        checkReportTakesPresses(rep);
        if (newReport) {
            reports_.clear();
            rep = showReport();
        }
        openLabels(rep, [&](FrmTypTags& f) { checkOnTop(f, rep); });
        checkReportTakesPresses(rep);
        // The label window outlives the report windows it opened over.
        reports_.clear();
        EXPECT_FALSE(CurrentFrmTypTags().isVisible());
        EXPECT_EQ(CurrentFrmTypTags().parentWidget(), nullptr);
    }
    if (onX() || !qEnvironmentVariableIsEmpty("TOVEL_NO_XVFB")) return;
    // Once more on an X server without a window manager.
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    REQUIRE_TOOL(!xvfbRun.isEmpty(), "xvfb-run (Debian package xvfb)");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    p.start(
        xvfbRun,
        {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
         QCoreApplication::applicationFilePath(),
         QStringLiteral("--gtest_filter=%1.%2")
             .arg(QString::fromUtf8(info->test_suite_name()), QString::fromUtf8(info->name()))});
    ASSERT_TRUE(p.waitForFinished(180000));
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

} // namespace
