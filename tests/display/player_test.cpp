// The player window: its page cycle, status bar, menu and Escape, driven
// through its named timers and controls with the display's clock fixed.
#include "fixture.h"

#include "display/editply.h"
#include "display/ply.h"
#include "display/prev.h"
#include "reports/engine/recordingtarget.h"
#include "support/menus.h"
#include "support/press.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace tovel::display;
using tovel::reports::DrawItem;
using tovel::reports::RecordingTarget;

namespace {

class PlayerTest : public DisplayTest {
protected:
    void TearDown() override {
        ply::setProgramCloser({});
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "ply" || w->objectName() == "FrmTovel") windows << w;
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        DisplayTest::TearDown();
    }
    // A player on the pages stored, its timers held still: the test ticks
    // them itself.
    ply* open() {
        auto* p = new ply;
        for (tovel::VbTimer* t : p->findChildren<tovel::VbTimer*>())
            t->setEnabled(false);
        p->resize(800, 600);
        p->show();
        p->Form_Load();
        return p;
    }
    static tovel::VbTimer* timer(ply* p, const char* name) {
        return p->findChild<tovel::VbTimer*>(QString::fromUtf8(name));
    }
    // Runs `inside` once the next modal window is up, then closes it.
    static QString whileModal(const std::function<void(QWidget*)>& inside,
                              const std::function<void()>& start) {
        // The check waits for the modal window: events also run while the
        // windows are built (each page drawing lets them run).
        auto shown = std::make_shared<QString>();
        auto over = std::make_shared<bool>(false);
        auto check = std::make_shared<std::function<void()>>();
        const std::weak_ptr<std::function<void()>> again = check;
        *check = [=] {
            if (*over) return;
            QWidget* w = QApplication::activeModalWidget();
            if (!w) {
                if (const auto next = again.lock()) QTimer::singleShot(0, *next);
                return;
            }
            *shown = w->objectName();
            if (inside) inside(w);
            w->close();
        };
        QTimer::singleShot(0, *check);
        start();
        *over = true;
        return *shown;
    }
};

} // namespace

TEST_F(PlayerTest, PagesOfTenZeroAndFiveSecondsCycle) {
    addPage(1, "עשר", 10, 1);
    addPage(2, "אפס", 0, 1);
    addPage(3, "חמש", 5, 1);
    ply* p = open();
    tovel::VbTimer* t = timer(p, "TimPly");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Interval(), 1000) << "the first page comes a second after opening";
    EXPECT_EQ(p->lop, 0);
    const int expectedPage[] = {1, 2, 3, 1, 2, 3};
    const int expectedInterval[] = {10000, 1, 5000, 10000, 1, 5000};
    for (int i = 0; i < 6; ++i) {
        emit t->Timer();
        EXPECT_EQ(p->lop, expectedPage[i]) << i;
        EXPECT_EQ(t->Interval(), expectedInterval[i]) << i;
    }
    // A page timer of interval 0 does nothing, and never runs.
    t->setEnabled(true);
    t->setInterval(0);
    EXPECT_FALSE(t->isRunning());
    emit t->Timer();
    EXPECT_EQ(p->lop, 3);
}

TEST_F(PlayerTest, TheBarOfAFiveSecondPageFillsInFiveStepsAndStartsAgain) {
    addPage(1, "יחידה", 5, 1);
    ply* p = open();
    now_ = QDateTime(QDate(2025, 1, 8), QTime(10, 0, 0));
    emit timer(p, "TimPly")->Timer();
    ASSERT_EQ(p->lop, 1);
    const int expected[] = {0, 1, 2, 3, 4, 0, 1};
    for (int i = 0; i < 7; ++i) {
        now_ = QDateTime(QDate(2025, 1, 8), QTime(10, 0, i));
        emit timer(p, "tim")->Timer();
        EXPECT_EQ(p->barElapsed(), expected[i]) << i;
    }
}

TEST(DisplayStatus, DateClockPlaceAndPageBox) {
    RecordingTarget bar(20000, 495), box(2595, 390);
    bar.setRightToLeft(true);
    box.setRightToLeft(true);
    StatusInput in;
    in.now = QDateTime(QDate(2025, 3, 5), QTime(13, 5, 9));
    in.page = 3;
    in.name = "שבת";
    in.seconds = 10;
    in.elapsed = 4;
    in.clock = 0;
    in.place = "ירושלים";
    DrawStatus(bar, box, in);
    const auto t = bar.texts();
    ASSERT_EQ(t.size(), 4);
    EXPECT_EQ(t[0].text, "05 ");
    EXPECT_EQ(t[1].text, "March");
    EXPECT_EQ(t[2].text, " 2025           1:5:9");
    EXPECT_EQ(t[0].fontName, "Arial");
    EXPECT_EQ(t[0].fontSize, 18);
    EXPECT_TRUE(t[0].bold);
    EXPECT_EQ(t[0].color, 0xFF8080);
    // Read from the right: day, month, year and clock, ending 2000 twips
    // from the left edge.
    EXPECT_NEAR(t[2].left, 2000, 0.01);
    EXPECT_NEAR(t[1].left, t[2].left + t[2].width, 0.01);
    EXPECT_NEAR(t[0].left, t[1].left + t[1].width, 0.01);
    EXPECT_EQ(t[3].text, "שעון חורף   בירושלים");
    EXPECT_EQ(t[3].x, 2000);
    for (const DrawItem& it : t)
        EXPECT_EQ(it.y, 0);

    const auto boxes = box.itemsOf(DrawItem::Box);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].filled);
    EXPECT_EQ(boxes[0].color, 0x00FFFF);
    EXPECT_DOUBLE_EQ(boxes[0].x2, 5 / 10.0 * 2595);
    EXPECT_EQ(boxes[0].y2, 390);
    const auto pt = box.texts();
    ASSERT_EQ(pt.size(), 1);
    EXPECT_EQ(pt[0].text, "3) שבת  10");
    EXPECT_EQ(pt[0].color, 0x00FF00);
    EXPECT_EQ(pt[0].fontName, "David");
    EXPECT_EQ(pt[0].fontSize, 12);
    EXPECT_DOUBLE_EQ(pt[0].x, (2595 - pt[0].width) / 2 - 10);

    // Summer with an offset of 1, and a page of 0 seconds: no bar.
    RecordingTarget bar2(20000, 495), box2(2595, 390);
    in.clock = 1;
    in.offset = 1;
    in.page = 2;
    in.seconds = 0;
    DrawStatus(bar2, box2, in);
    EXPECT_EQ(bar2.texts()[3].text, "שעה 1 בשעון קיץ   בירושלים");
    EXPECT_TRUE(box2.itemsOf(DrawItem::Box).isEmpty());
    EXPECT_EQ(box2.texts()[0].text, "2) שבת  0");
}

TEST_F(PlayerTest, RightClickOpensTheMenuOnThePageButNotOnTheStatusBar) {
    addPage(1, "א", 5, 1);
    ply* p = open();
    QMenu* m = p->mnu();
    ASSERT_NE(m, nullptr);
    QStringList names;
    for (QAction* a : m->actions())
        names << a->objectName();
    EXPECT_EQ(names, QStringList({"edt", "kezvShow", "סגור"}));
    EXPECT_EQ(m->actions()[0]->text(), "ערוך מצגת");
    EXPECT_EQ(m->actions()[2]->text(), "סגור");
    testsupport::Press(p->stt(), Qt::RightButton);
    EXPECT_FALSE(m->isVisible());
    testsupport::Press(p, Qt::RightButton, {}, QPoint(100, 100));
    EXPECT_TRUE(m->isVisible());
    m->hide();
    // Close from the menu: the player goes, the rest of the program stays.
    const QPointer<ply> guard(p);
    testsupport::ChooseMenuItem(m->actions()[2], p, QPoint(100, 100));
    // The menu's events may have deleted it already; else it is hidden.
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(PlayerTest, EscapeOnTheStatusBarClosesTheProgramThroughTheMainWindow) {
    addPage(1, "א", 5, 1);
    auto* main = new QWidget;
    main->setObjectName("FrmTovel");
    main->show();
    ply* p = open();
    p->stt()->setFocus();
    QTest::keyClick(p->stt(), Qt::Key_Escape);
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(p->isVisible());
}

TEST_F(PlayerTest, EscapeUsesTheProgramsCloser) {
    addPage(1, "א", 5, 1);
    int closes = 0;
    ply::setProgramCloser([&] { ++closes; });
    ply* p = open();
    QTest::keyClick(p, Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    QTest::keyClick(p, Qt::Key_A);
    EXPECT_EQ(closes, 1);
}

TEST_F(PlayerTest, AnEmptyFileOpensTheEditorAndPlayStartsAtPageOneAfterIt) {
    ply* p = nullptr;
    const QString shown = whileModal(
        [](QWidget* editor) {
            // A page added in the editor plays once the editor is closed.
            testsupport::Press(editor->findChild<QPushButton*>("AddViz"));
        },
        [&] {
            p = new ply;
            for (tovel::VbTimer* t : p->findChildren<tovel::VbTimer*>())
                t->setEnabled(false);
            p->show();
            p->Form_Load();
        });
    EXPECT_EQ(shown, "EditPly");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    ASSERT_EQ(boxes.size(), 1) << "closing with an unsaved page asks";
    EXPECT_EQ(boxes[0].prompt, "האם ברצונך לשמור שינויים!!!");
    EXPECT_EQ(PageCount(PlyPages()), 1) << "the answer No keeps the edits in memory";
    EXPECT_EQ(p->lop, 1);
    EXPECT_EQ(timer(p, "TimPly")->Interval(), 5000);
    ASSERT_NE(p->preview(), nullptr);
    EXPECT_FALSE(p->preview()->isVisible());
}

TEST_F(PlayerTest, APreviewRedrawLeavesThePlayersTimerAndPlayRestartsAtPageOne) {
    addPage(1, "א", 10, 1);
    addPage(2, "ב", 7, 1);
    ply* p = open();
    tovel::VbTimer* t = timer(p, "TimPly");
    emit t->Timer();
    emit t->Timer();
    ASSERT_EQ(p->lop, 2);
    ASSERT_EQ(t->Interval(), 7000);
    int during = -1;
    bool previewShown = false, playerHidden = false;
    const QString shown = whileModal(
        [&](QWidget* editor) {
            previewShown = p->preview()->isVisible();
            playerHidden = !p->isVisible();
            // The page on screen is chosen; its seconds go to 0 and it is
            // redrawn on the preview.
            auto* tims = editor->findChild<QLineEdit*>("tims");
            tims->selectAll();
            QTest::keyClicks(tims, "0");
            during = t->Interval();
        },
        [&] { testsupport::ChooseMenuItem(p->findChild<QAction*>("edt"), p, QPoint(100, 100)); });
    EXPECT_EQ(shown, "EditPly");
    EXPECT_TRUE(previewShown);
    EXPECT_TRUE(playerHidden);
    EXPECT_EQ(during, 7000) << "the preview never sets the player's page timer";
    EXPECT_EQ(PlyPages()[2].Sply, 0);
    EXPECT_EQ(p->lop, 1);
    EXPECT_EQ(t->Interval(), 10000);
    EXPECT_TRUE(p->isVisible());
}

namespace {
// Counts the paint events a window gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};
} // namespace

TEST_F(PlayerTest, AShownPageReachesTheScreenWithinItsStep) {
    addPage(1, "א", 10, 1);
    ply* p = open();
    QCoreApplication::processEvents();
    PaintCounter counter(p);
    bool ran = false;
    QMetaObject::invokeMethod(
        qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    emit timer(p, "TimPly")->Timer();
    ASSERT_EQ(p->lop, 1);
    EXPECT_TRUE(ran) << "waiting events run before the step ends";
    EXPECT_GE(counter.paints, 1) << "the page is painted before the step ends";
}

TEST_F(PlayerTest, TheStatusTickLetsWaitingEventsRun) {
    addPage(1, "א", 10, 1);
    ply* p = open();
    bool ran = false;
    QMetaObject::invokeMethod(
        qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    emit timer(p, "tim")->Timer();
    EXPECT_TRUE(ran);
}

TEST_F(PlayerTest, ACycleOfSkippedPagesLeavesTheWindowAsItIs) {
    addPage(1, "מוסתר", 10, 1);
    addPage(2, "אפס", 0, 1);
    exec("UPDATE TBplys SET hid = 1 WHERE id = 1");
    ply* p = open();
    tovel::VbTimer* t = timer(p, "TimPly");
    emit t->Timer();
    ASSERT_EQ(t->Interval(), 1);
    QCoreApplication::processEvents();
    const quint64 changes = p->image().changes();
    const QImage before = p->image().image();
    PaintCounter counter(p);
    for (int i = 0; i < 20; ++i) {
        emit t->Timer();
        EXPECT_EQ(t->Interval(), 1) << i;
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(p->lop, 1);
    EXPECT_EQ(p->image().changes(), changes) << "an image already clear is not cleared again";
    EXPECT_EQ(counter.paints, 0) << "an unchanged image is not painted again";
    EXPECT_EQ(p->image().image(), before);
    // A shown page changes the window again, and the next skip clears it.
    exec("UPDATE TBplys SET hid = 0 WHERE id = 1");
    p->SetTyps();
    emit t->Timer();
    ASSERT_EQ(p->lop, 2);
    emit t->Timer();
    ASSERT_EQ(p->lop, 1);
    ASSERT_EQ(t->Interval(), 10000);
    EXPECT_NE(p->image().image(), before);
    emit t->Timer();
    ASSERT_EQ(p->lop, 2);
    EXPECT_EQ(p->image().image().pixelColor(5, 5), QColor(Qt::white)) << "cleared in its colour";
}

// The player takes the keyboard whenever it comes up: started from the main
// menu's button, and shown again when its editor is closed with "סגור". A
// key then goes to it at once, with no click on the screen first, and
// Escape ends the program.
TEST_F(PlayerTest, ThePlayerTakesTheKeyboardWhenItComesUp) {
    addPage(1, "א", 5, 1);
    int closes = 0;
    ply::setProgramCloser([&] { ++closes; });
    // Another window has the keyboard before, as the main menu has.
    auto* menu = new QWidget;
    menu->setObjectName("FrmTovel");
    auto* button = new QPushButton("מצגת", menu);
    menu->resize(300, 200);
    menu->show();
    menu->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(menu));
    QObject::connect(button, &QPushButton::clicked, [menu] { ShowPly(menu); });
    // What has the keyboard, once the windows have settled.
    auto keyboard = [] {
        QApplication::processEvents();
        QWidget* active = QApplication::activeWindow();
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus : active;
    };
    auto sendEscape = [&] {
        QWidget* to = keyboard();
        ASSERT_NE(to, nullptr) << "no window has the keyboard";
        QTest::keyClick(to, Qt::Key_Escape);
    };

    testsupport::Press(button);
    ply* p = OpenPlayer();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p));
    for (tovel::VbTimer* t : p->findChildren<tovel::VbTimer*>())
        t->setEnabled(false);
    EXPECT_TRUE(QTest::qWaitForWindowActive(p, 1000)) << "the player is not the active window";
    EXPECT_TRUE(p->isAncestorOf(keyboard()) || keyboard() == p)
        << "the keyboard is with " << testsupport::WidgetName(keyboard()).toStdString();
    sendEscape();
    EXPECT_EQ(closes, 1);

    // From the editor: its "סגור" pressed, the player is back and has the keys.
    const QString shown = whileModal(
        [](QWidget* editor) { testsupport::Press(editor->findChild<QPushButton*>("clos")); },
        [&] { testsupport::ChooseMenuItem(p->findChild<QAction*>("edt"), p, QPoint(100, 100)); });
    EXPECT_EQ(shown, "EditPly");
    ASSERT_TRUE(p->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(p, 1000)) << "the player is not the active window";
    EXPECT_TRUE(p->isAncestorOf(keyboard()) || keyboard() == p)
        << "the keyboard is with " << testsupport::WidgetName(keyboard()).toStdString();
    sendEscape();
    EXPECT_EQ(closes, 2);
}
