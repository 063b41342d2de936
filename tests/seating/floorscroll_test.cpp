// The floor of a hall larger than the editor, moved as a user moves it: the
// scroll bars' arrows and troughs pressed at their places, the floor dragged
// with the mouse, a mark drawn towards the window's edge, the wheel and the
// keys. After each, what the window shows is the part of the floor the
// scroll bars say, and every tile stays in their reach.
#include "app/frmmain.h"
#include "app/frmtovel.h"
#include "app/qttranslations.h"
#include "common/lang.h"
#include "editor.h"
#include "platform/captiondirection.h"
#include "support/press.h"

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QTranslator>
#include <QWheelEvent>

using namespace tovel::seating;

namespace {

// Where the style draws one part of a scroll bar (an arrow, a trough).
QRect partOf(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider o;
    o.initFrom(bar);
    o.subControls = QStyle::SC_All;
    o.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal) o.state |= QStyle::State_Horizontal;
    o.minimum = bar->minimum();
    o.maximum = bar->maximum();
    o.sliderPosition = bar->sliderPosition();
    o.sliderValue = bar->value();
    o.singleStep = bar->singleStep();
    o.pageStep = bar->pageStep();
    o.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, part, bar);
}

// A turn of the wheel at a place of a widget, sent to its window as the
// window system sends it, so that Qt finds the widget under the pointer and
// passes the turn up to what scrolls.
void Wheel(QWidget* at, QPoint pos, QPoint angle) {
    QWindow* handle = at->window()->windowHandle();
    ASSERT_NE(handle, nullptr);
    const QPointF local = QPointF(at->mapTo(at->window(), pos));
    QWheelEvent e(local, handle->mapToGlobal(local), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    // Sent past sendEvent, which would take the window system's mark off.
    QApplication::instance()->notify(handle, &e);
    QApplication::processEvents();
}

// The floor's top-left corner in the editor's view.
QPoint floorInView(const FrmMappingGraphics& w) {
    return w.ריצפה->mapTo(w.floorScroll->viewport(), QPoint(0, 0));
}

// What the editor shows of the floor, against the floor's own picture of
// that part: the two must be the same pixels.
::testing::AssertionResult screenShowsTheFloor(FrmMappingGraphics& w) {
    QWidget* view = w.floorScroll->viewport();
    const QRect shown = view->rect() & QRect(floorInView(w), w.ריצפה->size());
    if (shown.isEmpty()) return ::testing::AssertionFailure() << "no floor in the view";
    const QImage screen = w.grab(QRect(view->mapTo(&w, shown.topLeft()), shown.size()))
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    const QImage floor = w.ריצפה->grab(shown.translated(-floorInView(w)))
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (screen != floor)
        return ::testing::AssertionFailure()
               << "the window shows other pixels than the floor's part at " << -floorInView(w).x()
               << "," << -floorInView(w).y();
    return ::testing::AssertionSuccess();
}

class FloorScroll : public EditorTest {
protected:
    // The editor on one hall of width x length metres, its hall panel closed
    // by its "-" button so that the floor shows whole.
    FrmMappingGraphics& openHall(double width, double length) {
        addHall(1, "א", width, length);
        FrmMappingGraphics& w = open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::processEvents();
        testsupport::Press(w.Command1);
        EXPECT_FALSE(w.מסגרת_בחירה->isVisible());
        return w;
    }
    QScrollBar* bar(Qt::Orientation o) const {
        return o == Qt::Horizontal ? editor->floorScroll->horizontalScrollBar()
                                   : editor->floorScroll->verticalScrollBar();
    }
    QPoint floorInView() const { return ::floorInView(*editor); }
    // True when the centre of tile i lies in the view, on the floor's
    // visible part.
    bool tileInView(int i) const {
        const QPoint c = editor->ריצפה->tileCentre(i);
        return editor->floorScroll->viewport()->rect().contains(
                   editor->ריצפה->mapTo(editor->floorScroll->viewport(), c)) &&
               editor->ריצפה->visibleRegion().contains(c);
    }
    ::testing::AssertionResult screenShowsTheFloor() const {
        return ::screenShowsTheFloor(*editor);
    }
    // Drags the floor from tile `from` by `by` pixels of the window with the
    // left button, in four moves.
    void drag(int from, QPoint by) {
        FloorWidget* f = editor->ריצפה;
        const QPoint start = f->mapTo(editor.get(), f->tileCentre(from));
        QTest::mousePress(f, Qt::LeftButton, {}, f->mapFrom(editor.get(), start));
        for (int k = 1; k <= 4; ++k)
            QTest::mouseMove(f, f->mapFrom(editor.get(), start + by * k / 4));
        QTest::mouseRelease(f, Qt::LeftButton, {}, f->mapFrom(editor.get(), start + by));
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(FloorScroll, ArrowsAndTroughsMoveTheFloorBothWays) {
    struct Case {
        double width, length; // metres
        Qt::Orientation side;
        QStyle::SubControl part;
        bool fromEnd; // pressed with the bar at its far end
        bool page;    // a page step rather than a single step
    };
    const Case cases[] = {
        {60, 5, Qt::Horizontal, QStyle::SC_ScrollBarAddLine, false, false},
        {60, 5, Qt::Horizontal, QStyle::SC_ScrollBarAddPage, false, true},
        {60, 5, Qt::Horizontal, QStyle::SC_ScrollBarSubLine, true, false},
        {60, 5, Qt::Horizontal, QStyle::SC_ScrollBarSubPage, true, true},
        {5, 60, Qt::Vertical, QStyle::SC_ScrollBarAddLine, false, false},
        {5, 60, Qt::Vertical, QStyle::SC_ScrollBarAddPage, false, true},
        {5, 60, Qt::Vertical, QStyle::SC_ScrollBarSubLine, true, false},
        {5, 60, Qt::Vertical, QStyle::SC_ScrollBarSubPage, true, true},
        {40, 40, Qt::Horizontal, QStyle::SC_ScrollBarAddPage, false, true},
        {40, 40, Qt::Vertical, QStyle::SC_ScrollBarAddLine, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.length << " part " << int(c.part)
                                        << (c.side == Qt::Horizontal ? " across" : " down"));
        openHall(c.width, c.length);
        QScrollBar* b = bar(c.side);
        ASSERT_TRUE(b->isVisible());
        ASSERT_GT(b->maximum(), b->pageStep());
        if (c.fromEnd) b->setValue(b->maximum());
        const int before = b->value();
        const QPoint floorBefore = floorInView();
        testsupport::Press(b, Qt::LeftButton, {}, partOf(b, c.part).center());
        const int step = (c.page ? b->pageStep() : b->singleStep()) * (c.fromEnd ? -1 : 1);
        EXPECT_EQ(b->value(), before + step);
        // The floor moved by the step in the view, along that side only.
        const QPoint moved = floorInView() - floorBefore;
        EXPECT_EQ(c.side == Qt::Horizontal ? moved.x() : moved.y(), -step);
        EXPECT_EQ(c.side == Qt::Horizontal ? moved.y() : moved.x(), 0);
        EXPECT_TRUE(screenShowsTheFloor());
        editor.reset();
        exec("DELETE FROM TBezormap");
    }
}

TEST_F(FloorScroll, ADraggedFloorKeepsEveryTileInReachOfTheScrollBars) {
    FrmMappingGraphics& w = openHall(60, 40);
    QScrollBar* across = bar(Qt::Horizontal);
    QScrollBar* down = bar(Qt::Vertical);
    const int last = w.columns() * w.rows() - 1;
    across->setValue(300);
    down->setValue(200);
    // Dragged right and down: the view scrolls back by as much, the floor
    // follows the pointer, and the scroll bars say where it stands.
    drag(w.columns() * 20 + 25, QPoint(120, 80));
    EXPECT_EQ(across->value(), 180);
    EXPECT_EQ(down->value(), 120);
    EXPECT_EQ(floorInView(), QPoint(-180, -120));
    EXPECT_TRUE(screenShowsTheFloor());
    // The far corner is still reached with the troughs, the near one too.
    for (int i = 0; i < 40 && across->value() < across->maximum(); ++i)
        testsupport::Press(across, Qt::LeftButton, {},
                           partOf(across, QStyle::SC_ScrollBarAddPage).center());
    for (int i = 0; i < 40 && down->value() < down->maximum(); ++i)
        testsupport::Press(down, Qt::LeftButton, {},
                           partOf(down, QStyle::SC_ScrollBarAddPage).center());
    EXPECT_TRUE(tileInView(last));
    EXPECT_TRUE(screenShowsTheFloor());
    drag(last - w.columns() - 2, QPoint(-150, -90));
    for (int i = 0; i < 40 && across->value() > 0; ++i)
        testsupport::Press(across, Qt::LeftButton, {},
                           partOf(across, QStyle::SC_ScrollBarSubPage).center());
    for (int i = 0; i < 40 && down->value() > 0; ++i)
        testsupport::Press(down, Qt::LeftButton, {},
                           partOf(down, QStyle::SC_ScrollBarSubPage).center());
    EXPECT_TRUE(tileInView(0));
    EXPECT_TRUE(screenShowsTheFloor());
}

TEST_F(FloorScroll, ASmallFloorIsDraggedAboutTheWindowWhole) {
    FrmMappingGraphics& w = openHall(5, 5);
    EXPECT_FALSE(bar(Qt::Horizontal)->isVisible());
    EXPECT_FALSE(bar(Qt::Vertical)->isVisible());
    const int last = w.columns() * w.rows() - 1;
    drag(0, QPoint(150, 100));
    EXPECT_EQ(floorInView(), QPoint(150, 100));
    for (int i : {0, w.columns() - 1, last})
        EXPECT_TRUE(tileInView(i)) << "tile " << i;
    EXPECT_TRUE(screenShowsTheFloor());
}

TEST_F(FloorScroll, AMarkDrawnTowardsTheEdgeScrollsTheView) {
    FrmMappingGraphics& w = openHall(60, 40);
    QScrollBar* across = bar(Qt::Horizontal);
    QScrollBar* down = bar(Qt::Vertical);
    testsupport::Press(w.ריצפה->markButton());
    ASSERT_TRUE(w.markingMode());
    FloorWidget* f = w.ריצפה;
    QTest::mousePress(f, Qt::LeftButton, {}, f->tileCentre(w.columns() + 1));
    // The pointer goes to the tile nearest the view's right and lower
    // edges, and stays there a few moves.
    QWidget* view = w.floorScroll->viewport();
    const QPoint corner(view->width() - 12, view->height() - 12);
    for (int k = 0; k < 5; ++k)
        QTest::mouseMove(f, f->mapFrom(view, corner));
    EXPECT_GT(across->value(), 0);
    EXPECT_GT(down->value(), 0);
    EXPECT_EQ(floorInView(), QPoint(-across->value(), -down->value()));
    QTest::mouseRelease(f, Qt::LeftButton, {}, f->mapFrom(view, corner));
    EXPECT_FALSE(w.markingMode());
    across->setValue(0);
    down->setValue(0);
    EXPECT_TRUE(tileInView(0));
    EXPECT_TRUE(screenShowsTheFloor());
}

TEST_F(FloorScroll, TheWheelAndTheKeysMoveTheFloor) {
    struct Case {
        double width, length;
        Qt::Orientation side; // the side that scrolls
    };
    for (const Case& c : {Case{60, 5, Qt::Horizontal}, Case{5, 60, Qt::Vertical}}) {
        SCOPED_TRACE(c.side == Qt::Horizontal ? "a long hall" : "a deep hall");
        FrmMappingGraphics& w = openHall(c.width, c.length);
        QScrollBar* b = bar(c.side);
        // The wheel turned towards the user over the floor, and back.
        QWidget* view = w.floorScroll->viewport();
        const QPoint onFloor(60, 60);
        Wheel(view, onFloor, QPoint(0, -120));
        EXPECT_GT(b->value(), 0);
        EXPECT_EQ(c.side == Qt::Horizontal ? floorInView().x() : floorInView().y(), -b->value());
        Wheel(view, onFloor, QPoint(0, 120));
        EXPECT_EQ(b->value(), 0);
        // The keys go to what has the focus once the floor is pressed.
        testsupport::Press(w.ריצפה, Qt::LeftButton, {}, w.ריצפה->mapFrom(view, onFloor));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        const struct {
            Qt::Key key;
            int step;
        } keys[] = {
            {Qt::Key_PageDown, b->pageStep()},
            {c.side == Qt::Horizontal ? Qt::Key_Right : Qt::Key_Down, b->singleStep()},
            {c.side == Qt::Horizontal ? Qt::Key_Left : Qt::Key_Up, -b->singleStep()},
            {Qt::Key_PageUp, -b->pageStep()},
        };
        for (const auto& k : keys) {
            const int before = b->value();
            QTest::keyClick(QApplication::focusWidget(), k.key);
            EXPECT_EQ(b->value(), before + k.step) << "key " << k.key;
        }
        EXPECT_TRUE(screenShowsTheFloor());
        editor.reset();
        exec("DELETE FROM TBezormap");
    }
}

namespace {

// The columns of a horizontal scroll bar where its thumb is painted now,
// read from the bar's own pixels along its middle row, whatever the thumb
// looks like: the bar is painted again one and two small steps further on
// (back, near its end), where the thumb has moved by k and 2k pixels. What
// differs from the present picture starts at the thumb's near edge and ends
// k or 2k pixels past its far edge, which gives both edges.
QPair<int, int> paintedThumb(QScrollBar* b) {
    auto row = [b] {
        const QImage shot = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVector<QRgb> out(shot.width());
        for (int x = 0; x < shot.width(); ++x)
            out[x] = shot.pixel(x, shot.height() / 2);
        return out;
    };
    // The first and last columns where two pictures differ.
    auto changed = [](const QVector<QRgb>& one, const QVector<QRgb>& other) {
        int from = -1, to = -1;
        for (int x = 0; x < one.size(); ++x)
            if (one[x] != other[x]) {
                if (from < 0) from = x;
                to = x;
            }
        return QPair<int, int>(from, to);
    };
    const int now = b->value();
    const int step = std::max(1, (b->maximum() - b->minimum()) / 40);
    const bool on = now + 2 * step <= b->maximum();
    const int way = on ? step : -step;
    if (!on && now - 2 * step < b->minimum()) return {-1, -1}; // no room to move it
    const QVector<QRgb> here = row();
    b->setValue(now + way);
    const QVector<QRgb> one = row();
    b->setValue(now + 2 * way);
    const QVector<QRgb> two = row();
    b->setValue(now);
    const QPair<int, int> d1 = changed(here, one), d2 = changed(here, two);
    if (d1.first < 0 || d2.first < 0) return {-1, -1};
    return on ? QPair<int, int>(d1.first, 2 * d1.second - d2.second)
              : QPair<int, int>(2 * d1.first - d2.first, d1.second);
}

// A press at `from` on the control, the pointer moved to `to` in steps, and
// the release there, all through the control's window as the window system
// sends them.
void DragThrough(QWidget* control, QPoint from, QPoint to) {
    QWidget* top = control->window();
    QWindow* handle = top->windowHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(testsupport::ReachableAt(control, from));
    const QPoint a = control->mapTo(top, from), b = control->mapTo(top, to);
    QTest::mousePress(handle, Qt::LeftButton, {}, a);
    for (int k = 1; k <= 8; ++k)
        QTest::mouseMove(handle, a + (b - a) * k / 8);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, b);
    QApplication::processEvents();
}

} // namespace

// On a hall wider than the window the scroll bar across acts where it is
// painted: its thumb, pressed at its pixels and dragged, follows the
// pointer; a press in the trough on either side of it moves it a page
// towards the press.
TEST_F(FloorScroll, TheBarAcrossActsWhereItIsPainted) {
    // As in a Hebrew run, where the program's translations turn it so.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    struct Back {
        ~Back() { QApplication::setLayoutDirection(Qt::LeftToRight); }
    } back;
    openHall(40, 30);
    QScrollBar* b = bar(Qt::Horizontal);
    ASSERT_TRUE(b->isVisible());
    ASSERT_GT(b->maximum(), 0);
    b->setValue(b->maximum() / 2);
    QApplication::processEvents();
    const int y = b->height() / 2;
    const auto centre = [](QPair<int, int> t) { return (t.first + t.second) / 2; };

    // Dragged by its painted pixels, 40 pixels one way and then the other.
    for (int by : {40, -40}) {
        SCOPED_TRACE(by);
        const QPair<int, int> thumb = paintedThumb(b);
        ASSERT_GE(thumb.first, 0) << "no thumb painted";
        const int value = b->value();
        DragThrough(b, QPoint(centre(thumb), y), QPoint(centre(thumb) + by, y));
        const QPair<int, int> after = paintedThumb(b);
        // One edge of it at least is read whole either time.
        EXPECT_TRUE(qAbs(after.first - thumb.first - by) <= 3 ||
                    qAbs(after.second - thumb.second - by) <= 3)
            << "the thumb painted at " << thumb.first << ".." << thumb.second << " was dragged by "
            << by << " and is painted at " << after.first << ".." << after.second;
        EXPECT_NE(b->value(), value);
        EXPECT_TRUE(screenShowsTheFloor());
    }

    // A press in the trough beside the thumb, on each side, the thumb in
    // the middle of the trough.
    for (int side : {-1, 1}) {
        SCOPED_TRACE(side);
        b->setValue(b->maximum() / 2);
        const QPair<int, int> thumb = paintedThumb(b);
        const int x = side < 0 ? thumb.first - 12 : thumb.second + 12;
        ASSERT_GT(x, b->height()) << "no trough before the thumb";
        ASSERT_LT(x, b->width() - b->height()) << "no trough after the thumb";
        const int value = b->value();
        testsupport::Press(b, Qt::LeftButton, {}, QPoint(x, y));
        const QPair<int, int> after = paintedThumb(b);
        // A page, or as far as the bar goes.
        EXPECT_TRUE(qAbs(b->value() - value) == b->pageStep() || b->value() == b->minimum() ||
                    b->value() == b->maximum())
            << "moved from " << value << " to " << b->value() << ", not a page";
        EXPECT_LT(qAbs(centre(after) - x), qAbs(centre(thumb) - x))
            << "the thumb painted at " << thumb.first << ".." << thumb.second
            << " did not move towards the press at " << x << ": it is painted at " << after.first
            << ".." << after.second;
        EXPECT_TRUE(screenShowsTheFloor());
    }
}

namespace {

// The columns of a horizontal bar's thumb as a user reads the bar: along its
// middle row, between its two arrows, the bar shows a trough and a thumb in
// two tones, and the thumb is the darker stretch, the part that stands out
// from the trough as on every scroll bar the users know. Edge lines of a few
// pixels are passed over.
QPair<int, int> seenThumb(QScrollBar* b) {
    const QImage shot = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int y = shot.height() / 2;
    const int from = partOf(b, QStyle::SC_ScrollBarSubLine).right() + 1;
    const int to = partOf(b, QStyle::SC_ScrollBarAddLine).left() - 1;
    struct Run {
        int first, last;
        double grey;
    };
    QVector<Run> runs;
    for (int x = from; x <= to;) {
        const int start = x;
        double sum = 0;
        while (x <= to && qAbs(qGray(shot.pixel(x, y)) - qGray(shot.pixel(start, y))) <= 4)
            sum += qGray(shot.pixel(x++, y));
        if (x - start >= 4) runs.push_back({start, x - 1, sum / (x - start)});
    }
    if (runs.size() < 2) return {-1, -1}; // one tone: no thumb to be seen
    const Run* darkest = &runs.first();
    for (const Run& r : runs)
        if (r.grey < darkest->grey) darkest = &r;
    return {darkest->first, darkest->last};
}

// The program's look for the length of a test: its style, a right-to-left
// application, Qt's own texts in the language the user switches to.
struct ProgramLook {
    ProgramLook() : style(QApplication::style()->name()) {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        tovel::UseCaptionDirectionStyle();
        tovel::UseQtTranslations(0);
        tovel::setLanguageListener([](int lang) { tovel::UseQtTranslations(lang); });
    }
    ~ProgramLook() {
        tovel::setLanguageListener({});
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        QApplication::setStyle(style);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
    QString style;
};

} // namespace

// The seating editor opened from the main menu's button, in the program's
// look, in Hebrew and then in English (switched with the main menu's
// language button), on a hall of 40 x 30 metres. Its scroll bar across acts
// where a user sees it: the thumb a user sees is the bar's thumb; pressed
// and dragged, it follows the pointer; a press in the trough on either side
// of it moves it a page towards the press; the arrows move it a step.
TEST_F(FloorScroll, TheBarAcrossOfTheEditorFromTheMainMenuActsWhereAUserSeesIt) {
    const ProgramLook look;
    addHall(1, "א", 40, 30);
    tovel::FrmTovel main;
    tovel::FrmMain* menu = main.showMainMenu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    auto at = [](QPair<int, int> t) {
        return QString("%1..%2").arg(t.first).arg(t.second).toStdString();
    };
    const auto centre = [](QPair<int, int> t) { return (t.first + t.second) / 2; };
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language == 0 ? "Hebrew" : "English");
        auto* switcher = menu->findChild<QAbstractButton*>("שפה");
        ASSERT_NE(switcher, nullptr);
        if (switcher->isChecked() != (language == 1)) testsupport::Press(switcher);
        ASSERT_EQ(tovel::GetLang(-1), language);

        testsupport::Press(menu->findChild<QAbstractButton*>("Command1(12)"));
        QPointer<FrmMappingGraphics> w = tovel::seating::OpenMappingEditor();
        ASSERT_FALSE(w.isNull());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
        QApplication::processEvents();
        testsupport::Press(w->Command1);
        QScrollBar* b = w->floorScroll->horizontalScrollBar();
        ASSERT_TRUE(b->isVisible());
        ASSERT_GT(b->maximum(), 0);
        const int y = b->height() / 2;

        // As the editor opens, at the bar's start, and in the middle.
        for (const bool middle : {false, true}) {
            SCOPED_TRACE(middle ? "in the middle" : "at the start");
            if (middle) b->setValue(b->maximum() / 2);
            const QPair<int, int> seen = seenThumb(b), painted = paintedThumb(b);
            EXPECT_TRUE(qAbs(seen.first - painted.first) <= 2 &&
                        qAbs(seen.second - painted.second) <= 2)
                << "a user sees the thumb at " << at(seen) << ", but the bar's thumb is painted at "
                << at(painted);
        }

        // Dragged by where it is seen, 40 pixels from the start and back.
        b->setValue(0);
        for (const int by : {40, -40}) {
            SCOPED_TRACE(by);
            const QPair<int, int> thumb = seenThumb(b);
            ASSERT_GE(thumb.first, 0) << "no thumb to be seen";
            const int value = b->value();
            DragThrough(b, QPoint(centre(thumb), y), QPoint(centre(thumb) + by, y));
            const QPair<int, int> after = seenThumb(b);
            EXPECT_LE(qAbs(centre(after) - centre(thumb) - by), 3)
                << "the thumb seen at " << at(thumb) << ", dragged by " << by << ", is seen at "
                << at(after);
            EXPECT_NE(b->value(), value);
            EXPECT_TRUE(::screenShowsTheFloor(*w));
        }

        // Pressed in the trough beside it, on each side.
        for (const int side : {-1, 1}) {
            SCOPED_TRACE(side);
            b->setValue(b->maximum() / 2);
            const QPair<int, int> thumb = seenThumb(b);
            const int x = side < 0 ? thumb.first - 12 : thumb.second + 12;
            const int value = b->value();
            testsupport::Press(b, Qt::LeftButton, {}, QPoint(x, y));
            const QPair<int, int> after = seenThumb(b);
            EXPECT_TRUE(qAbs(b->value() - value) == b->pageStep() || b->value() == b->minimum() ||
                        b->value() == b->maximum())
                << "moved from " << value << " to " << b->value() << ", not a page";
            EXPECT_LT(qAbs(centre(after) - x), qAbs(centre(thumb) - x))
                << "the thumb seen at " << at(thumb) << " did not move towards the press at " << x
                << ": it is seen at " << at(after);
            EXPECT_TRUE(::screenShowsTheFloor(*w));
        }

        // The arrows, each towards its own side.
        b->setValue(b->maximum() / 2);
        for (const QStyle::SubControl arrow :
             {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine}) {
            SCOPED_TRACE(arrow == QStyle::SC_ScrollBarAddLine ? "the arrow right"
                                                              : "the arrow left");
            const QPair<int, int> thumb = seenThumb(b);
            const QRect button = partOf(b, arrow);
            const int value = b->value();
            testsupport::Press(b, Qt::LeftButton, {}, button.center());
            EXPECT_EQ(qAbs(b->value() - value), b->singleStep());
            const QPair<int, int> after = seenThumb(b);
            EXPECT_LT(qAbs(centre(after) - button.center().x()),
                      qAbs(centre(thumb) - button.center().x()))
                << "the thumb seen at " << at(thumb) << " did not move towards the arrow at "
                << button.center().x() << ": it is seen at " << at(after);
            EXPECT_TRUE(::screenShowsTheFloor(*w));
        }
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
    }
}
