// Every window of the program on a 1024x768 X screen with no window manager,
// in Hebrew and in English: nobody frames, moves, raises or enlarges a
// window there, so each stands where and as large as the program opens it.
// The test starts its own Xvfb (no extra step is needed to run it) and
// skips, saying so, only where Xvfb is not installed. For each window of the
// layout table (tests/layout/windowtable.h) it checks what the X server and
// the screen's pixels show:
//   "off screen"    the window (its frame, where one is drawn) leaves the
//                   screen, or an inner window leaves the area it lies in
//   "under"         the window is not on top of the windows open before it
//                   (the stacking order the server keeps, and the pixels
//                   on the screen where it lies)
//   "no keys"       the window is not the active one: keys typed do not
//                   reach it as its own and no control shows the focus
//   "out of sight"  an enabled control it shows lies, wholly or in part,
//                   outside the window or the screen, or is cut by a parent
//                   (subject: what cuts it); a control in a scrolled area
//                   counts as in sight, since the area scrolls to it
// Faults still open are listed in tests/layout/nowm/known_faults.txt, one
// line each as the test prints it (matched by all but the numbers); a listed
// fault that is gone fails the test too, so that its line is deleted.
// With TOVEL_SCREENSHOT_DIR set, a picture of the whole screen with the
// window checked goes to <folder>/<file>_<lang>.png.
#include "layout/nowm/xserver.h"
#include "layout/windowtable.h"
#include "platform/activation.h"
#include "platform/enterbuttons.h"
#include "platform/fonts.h"
#include "support/guards.h"
#include "support/layoutcheck.h"
#include "support/tools.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTextStream>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace layouttest;

namespace {

const QSize kScreen(1024, 768);

// Set by main(): why there is no server to test on (empty when there is
// one), and whether that is because Xvfb is not installed.
QString& serverProblem() {
    static QString s;
    return s;
}
bool& xvfbAbsent() {
    static bool b = false;
    return b;
}

QString name(const QWidget* w) {
    if (!w) return QStringLiteral("<nothing>");
    if (!w->objectName().isEmpty()) return w->objectName();
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    text = text.simplified().remove(u'&');
    return text.isEmpty() ? cls : cls + u'"' + text + u'"';
}

// What was asked of the server has reached it and been drawn.
void settle() {
    QApplication::sync();
    QTest::qWait(100);
    QApplication::sync();
}

QString rectText(const QRect& r) {
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// A control a user works with, taken as one piece (what lies inside it is
// its own).
bool control(const QWidget* w) {
    if (qobject_cast<const QLineEdit*>(w))
        return !qobject_cast<const QComboBox*>(w->parentWidget()) &&
               !qobject_cast<const QAbstractSpinBox*>(w->parentWidget());
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) ||
           (qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QMdiArea*>(w)) ||
           qobject_cast<const QSlider*>(w) || qobject_cast<const QScrollBar*>(w) ||
           qobject_cast<const QTabBar*>(w) || qobject_cast<const QCalendarWidget*>(w) ||
           qobject_cast<const QProgressBar*>(w);
}

bool scrolledArea(const QWidget* viewport) {
    auto* area = qobject_cast<const QScrollArea*>(viewport->parentWidget());
    return area && area->viewport() == viewport;
}

// The faults of the shown window `w` as the X server and the screen show
// it (see the kinds above), each line "label | control | kind | subject |
// numbers".
class ScreenCheck {
public:
    ScreenCheck(const nowm::XConnection& x, QString label) : x_(x), label_(std::move(label)) {}

    QStringList run(QWidget* w) {
        checkOnScreen(w);
        checkOnTop(w);
        checkActive(w);
        checkControls(w);
        return faults_;
    }

private:
    void add(const QString& control, const QString& kind, const QString& subject,
             const QString& numbers) {
        faults_ << QStringList{label_, control, kind, subject, numbers}.join(QStringLiteral(" | "));
    }

    // The window (and its frame) on the screen.
    void checkOnScreen(QWidget* w) {
        QWidget* top = w->window();
        const QRect screen = x_.screen();
        const QRect outer = x_.rectOf(x_.topOf(std::uint32_t(top->winId())));
        if (!screen.contains(outer))
            add(name(top), QStringLiteral("off screen"), QStringLiteral("screen"),
                rectText(outer) + QStringLiteral(" on ") + rectText(screen));
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
            const QRect area = sub->parentWidget()->rect();
            if (!area.contains(sub->geometry()))
                add(name(w), QStringLiteral("off screen"), name(sub->mdiArea()),
                    rectText(sub->geometry()) + QStringLiteral(" in ") + rectText(area));
        }
    }

    // Above every window open before it, by the server's stacking order and
    // by what the screen shows where it lies.
    void checkOnTop(QWidget* w) {
        QWidget* top = w->window();
        const std::uint32_t mine = x_.topOf(std::uint32_t(top->winId()));
        const QRect outer = x_.rectOf(mine);
        QStringList above;
        bool seen = false;
        for (const nowm::XWindow& s : x_.stack()) {
            if (s.id == mine) {
                seen = true;
                continue;
            }
            if (!seen || !s.viewable || !s.rect.intersects(outer)) continue;
            QWidget* other = QWidget::find(WId(s.id));
            above << (other ? name(other) : QStringLiteral("window %1").arg(s.id));
        }
        if (!seen)
            add(name(top), QStringLiteral("under"), QStringLiteral("not shown"), QString());
        else if (!above.isEmpty())
            add(name(top), QStringLiteral("under"), above.join(u','),
                QStringLiteral("in the server's stacking order"));
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        if (sub) {
            const QList<QMdiSubWindow*> order =
                sub->mdiArea()->subWindowList(QMdiArea::StackingOrder);
            if (order.isEmpty() || order.last() != sub)
                add(name(w), QStringLiteral("under"),
                    order.isEmpty() ? QStringLiteral("nothing") : name(order.last()->widget()),
                    QStringLiteral("in its area"));
        }
        // The pixels: the screen where the window lies shows what it draws.
        const QPoint origin = x_.rectOf(std::uint32_t(top->winId())).topLeft();
        const QPoint at = w->mapTo(top, QPoint(0, 0));
        QRect onScreen = QRect(origin + at, w->size()) & x_.screen();
        if (sub)
            onScreen &= QRect(origin + sub->parentWidget()->mapTo(top, QPoint(0, 0)),
                              sub->parentWidget()->size());
        if (onScreen.isEmpty()) return;
        const QImage shown =
            QGuiApplication::primaryScreen()
                ->grabWindow(0, onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        const QImage drawn = w->grab(QRect(onScreen.topLeft() - origin - at, onScreen.size()))
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        if (shown.isNull() || shown.size() != drawn.size()) {
            add(name(w), QStringLiteral("under"), QStringLiteral("the screen cannot be read"),
                rectText(onScreen));
            return;
        }
        long same = 0;
        for (int y = 0; y < shown.height(); ++y) {
            const QRgb* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
            const QRgb* b = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
            for (int i = 0; i < shown.width(); ++i)
                if (std::abs(qRed(a[i]) - qRed(b[i])) + std::abs(qGreen(a[i]) - qGreen(b[i])) +
                        std::abs(qBlue(a[i]) - qBlue(b[i])) <=
                    24)
                    ++same;
        }
        const long all = long(shown.width()) * shown.height();
        // A caret that blinks, a focus frame: a few pixels may differ.
        if (same * 10 < all * 9)
            add(name(w), QStringLiteral("under"),
                QStringLiteral("the screen shows another picture"),
                QStringLiteral("%1% of its pixels as it draws them").arg(same * 100 / all));
    }

    // The window has the keyboard: keys typed reach it and its controls show
    // the focus.
    void checkActive(QWidget* w) {
        QWidget* top = w->window();
        QWidget* active = QApplication::activeWindow();
        if (active != top)
            add(name(top), QStringLiteral("no keys"),
                active ? name(active) : QStringLiteral("no window is active"), QString());
    }

    // Every enabled control it shows lies in sight whole.
    void checkControls(QWidget* w) {
        QWidget* top = w->window();
        const QPoint origin = x_.rectOf(std::uint32_t(top->winId())).topLeft();
        walk(w, top, x_.screen().translated(-origin));
    }

    void walk(QWidget* parent, QWidget* top, const QRect& screen) {
        for (QObject* o : parent->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (!c || c->isWindow() || !c->isVisible()) continue;
            if (!control(c)) {
                walk(c, top, screen);
                continue;
            }
            if (!c->isEnabled()) continue;
            const QRect whole(c->mapTo(top, QPoint(0, 0)), c->size());
            QRect sight = whole;
            const QWidget* cutter = nullptr;
            for (const QWidget* p = c->parentWidget(); p; p = p->parentWidget()) {
                if (scrolledArea(p)) break;
                const QRect r(p->mapTo(top, QPoint(0, 0)), p->size());
                if (!r.contains(sight) && !cutter) cutter = p;
                sight &= r;
                if (p == top) break;
            }
            const bool offScreen = !screen.contains(sight);
            sight &= screen;
            if (sight == whole) continue;
            const QString by = offScreen && (!cutter || cutter == top) ? QStringLiteral("screen")
                               : cutter == top                         ? QStringLiteral("window")
                                                                       : name(cutter);
            add(name(c), QStringLiteral("out of sight"), by,
                QStringLiteral("in sight %1 of %2")
                    .arg(sight.isEmpty() ? QStringLiteral("nothing") : rectText(sight))
                    .arg(rectText(whole)));
        }
    }

    const nowm::XConnection& x_;
    QString label_;
    QStringList faults_;
};

// Skips where there is no Xvfb to test on (fails under CI=1).
#define REQUIRE_SCREEN()                                                                           \
    do {                                                                                           \
        REQUIRE_TOOL(!xvfbAbsent(), "Xvfb (Debian package xvfb)");                                 \
        ASSERT_TRUE(serverProblem().isEmpty()) << serverProblem().toStdString();                   \
    } while (false)

class NoWindowManager : public ProgramFixture {
protected:
    void SetUp() override {
        REQUIRE_SCREEN();
        ProgramFixture::SetUp();
    }
};

QString knownFaultsFile() {
    return QDir(qEnvironmentVariable("TOVEL_SOURCE_DIR"))
        .filePath(QStringLiteral("tests/layout/nowm/known_faults.txt"));
}

QStringList knownFaults(const QString& window) {
    QStringList out;
    QFile f(knownFaultsFile());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.section(QStringLiteral(" | "), 0, 0) == window) out << line;
    }
    return out;
}

TEST_P(NoWindowManager, EachWindowFitsTheScreenOnTopWithEveryControlInSight) {
    const WindowRow& row = WindowRows()[GetParam().row];
    const QString lang = LangName(GetParam());
    const QString label = QString::fromUtf8(row.name) + u'/' + lang;
    nowm::XConnection x;
    ASSERT_TRUE(x.ok()) << "no connection to " << qgetenv("DISPLAY").toStdString();
    ASSERT_EQ(x.screen().size(), kScreen);
    QStringList faults;
    const bool opened = openAndCheck(row, [&](QWidget* w) {
        settle();
        faults = ScreenCheck(x, label).run(w);
        if (const QString shots = qEnvironmentVariable("TOVEL_SCREENSHOT_DIR"); !shots.isEmpty())
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QDir(shots).filePath(QString::fromUtf8(row.file) + u'_' + lang + ".png"));
    });
    ASSERT_TRUE(opened) << row.name << " did not open; messages: "
                        << messages.join(QStringLiteral(" / ")).toStdString();

    const auto [unlisted, listed] = testsupport::MatchKnownFaults(faults, knownFaults(label));
    EXPECT_TRUE(unlisted.isEmpty())
        << "faults without a window manager not in " << knownFaultsFile().toStdString() << ":\n"
        << unlisted.join(u'\n').toStdString();
    EXPECT_TRUE(listed.isEmpty()) << "listed in " << knownFaultsFile().toStdString()
                                  << " but no longer found (delete these lines):\n"
                                  << listed.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, NoWindowManager, ::testing::ValuesIn(AllCases()), CaseName);

// The member record windows on the longest record (InsertLongestRecord), its
// memorial rows shown: each on the screen with every control in sight, and
// every figure it shows (the civil and Hebrew dates, the memorials'
// numbers) painted whole, clear of the borders and of the window's edge.
using LongestRecordWithoutWindowManager = NoWindowManager;

// A case's row: its place in LongestRecordRows past the rows of the
// windows' table.
constexpr int kFirstRecordRow = 3000;

TEST_P(LongestRecordWithoutWindowManager, FitsTheScreenWithEveryFigureWhole) {
    const WindowRow& row = LongestRecordRows()[GetParam().row - kFirstRecordRow];
    const QString label = QString::fromUtf8(row.file) + u'/' + LangName(GetParam());
    nowm::XConnection x;
    ASSERT_TRUE(x.ok()) << "no connection to " << qgetenv("DISPLAY").toStdString();
    ASSERT_EQ(x.screen().size(), kScreen);
    QStringList faults;
    const bool opened = openAndCheck(row, [&](QWidget* w) {
        settle();
        faults = ScreenCheck(x, label).run(w) + FiguresLayoutFaults(w, label);
        if (const QString shots = qEnvironmentVariable("TOVEL_SCREENSHOT_DIR"); !shots.isEmpty())
            QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(shots).filePath(
                QString::fromUtf8(row.file) + "_longest_" + LangName(GetParam()) + ".png"));
    });
    ASSERT_TRUE(opened) << row.name << " did not open; messages: "
                        << messages.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

std::vector<Case> longestRecordCases() {
    std::vector<Case> out;
    for (int i = 0; i < int(LongestRecordRows().size()); ++i)
        for (int lang : {0, 1})
            out.push_back({kFirstRecordRow + i, lang});
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    EveryWindowOfFigures, LongestRecordWithoutWindowManager,
    ::testing::ValuesIn(longestRecordCases()), [](const ::testing::TestParamInfo<Case>& info) {
        return std::string(LongestRecordRows()[info.param.row - kFirstRecordRow].file) +
               (info.param.lang ? "_en" : "_he");
    });

// The check itself, on two plain windows arranged to show each fault: the
// window checked (`front`, 300x200) and one opened before it (`back`).
struct Arranged {
    const char* what;
    std::function<void(QWidget& back, QWidget& front)> arrange;
    const char* kind;    // the fault the check finds; nullptr: none
    const char* subject; // its subject
};

TEST(ScreenCheckFinds, EachFaultOnWindowsMadeToShowIt) {
    REQUIRE_SCREEN();
    const Arranged cases[] = {
        {"a window on top, its button inside it", [](QWidget&, QWidget&) {}, nullptr, nullptr},
        {"a window that runs off the screen's right edge",
         [](QWidget&, QWidget& front) { front.move(kScreen.width() - 200, 100); }, "off screen",
         "screen"},
        {"a window under the one opened before it", [](QWidget& back, QWidget&) { back.raise(); },
         "under", "back"},
        {"a window that does not have the keyboard",
         [](QWidget& back, QWidget&) {
             back.activateWindow();
             QTest::qWait(50);
         },
         "no keys", "back"},
        {"a button beyond its window's edge",
         [](QWidget&, QWidget& front) {
             auto* b = new QPushButton(QStringLiteral("חזור"), &front);
             b->setObjectName(QStringLiteral("beyond"));
             b->setGeometry(260, 10, 80, 30);
             b->show();
         },
         "out of sight", "window"},
        {"a button its frame cuts",
         [](QWidget&, QWidget& front) {
             auto* f = new QFrame(&front);
             f->setObjectName(QStringLiteral("frame"));
             f->setGeometry(10, 100, 100, 50);
             auto* b = new QPushButton(QStringLiteral("חזור"), f);
             b->setGeometry(60, 10, 80, 30);
             f->show();
         },
         "out of sight", "frame"},
    };
    nowm::XConnection x;
    ASSERT_TRUE(x.ok());
    for (const Arranged& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget back, front;
        back.setObjectName(QStringLiteral("back"));
        front.setObjectName(QStringLiteral("front"));
        back.setGeometry(100, 100, 300, 200);
        front.setGeometry(150, 150, 300, 200);
        auto* inside = new QPushButton(QStringLiteral("אישור"), &front);
        inside->setGeometry(10, 10, 80, 30);
        back.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&back));
        front.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&front));
        c.arrange(back, front);
        settle();
        const QStringList faults = ScreenCheck(x, QStringLiteral("made")).run(&front);
        if (!c.kind) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            continue;
        }
        const QString wanted = QStringLiteral(" | %1 | %2")
                                   .arg(QString::fromUtf8(c.kind), QString::fromUtf8(c.subject));
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                                [&](const QString& f) { return f.contains(wanted); }))
            << "wanted" << wanted.toStdString() << " in:\n"
            << faults.join(u'\n').toStdString();
    }
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no screen.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    // The windows go to that server; a run without one still starts, to say
    // why each test did not run.
    const std::unique_ptr<nowm::XServer> server =
        nowm::StartTestScreen(kScreen, &serverProblem(), &xvfbAbsent());
    int result = 0;
    {
        QApplication app(argc, argv);
        // The windows draw with the program's faces and take the keys as in
        // the program.
        tovel::UseProgramFonts();
        tovel::UseEnterOnButtons();
        tovel::UseWindowActivation();
        // The guards of every other test program.
        testsupport::GuardEveryTest();
        result = RUN_ALL_TESTS();
    }
    return result;
}
