// The pointer press of the window tests: it reaches the control through the
// window's hit testing, moves the focus as a mouse does, and tells a covered
// control.
#include "support/focus.h"
#include "support/press.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// A fixture window with a line edit and a button is pressed through the test support helpers, and
// its counters show what the press did. The click count tells whether the button got the press,
// and the finished count tells whether the field gave up the focus. Each test activates the window
// before pressing. The child widgets belong to the window and are destroyed with it.
struct Window {
    Window() {
        w.resize(300, 200);
        edit = new QLineEdit(&w);
        edit->setObjectName("edit");
        edit->setGeometry(10, 10, 120, 24);
        button = new QPushButton("OK", &w);
        button->setObjectName("button");
        button->setGeometry(10, 60, 100, 30);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        QObject::connect(edit, &QLineEdit::editingFinished, [this] { ++finished; });
    }
    QWidget w;
    QLineEdit* edit;
    QPushButton* button;
    int clicks = 0;
    int finished = 0;
};

TEST(Press, ClicksTheControlAndTakesTheFocusFromTheField) {
    Window win;
    ASSERT_TRUE(testsupport::Activate(&win.w));
    win.edit->setFocus();
    QTest::keyClicks(win.edit, "12");
    testsupport::Press(win.button);
    EXPECT_EQ(win.clicks, 1);
    // QLineEdit emits editingFinished when it loses the focus, or on Enter, which is not typed
    // here.
    EXPECT_EQ(win.finished, 1) << "the field did not lose the focus to the press";
    EXPECT_EQ(testsupport::FocusName(), "button");
}

TEST(Press, ACoveredControlFailsAndTheCoverTakesTheClick) {
    Window win;
    auto* cover = new QLabel("over", &win.w);
    cover->setObjectName("cover");
    // Spans y 50 to 110 and x 0 to 200, so it holds the whole button (x 10 to 110, y 60 to 90); as
    // the later sibling it lies on top.
    cover->setGeometry(0, 50, 200, 60);
    cover->show();
    ASSERT_TRUE(testsupport::Activate(&win.w));
    EXPECT_FALSE(testsupport::ReachableAt(win.button));
    EXPECT_NONFATAL_FAILURE(testsupport::Press(win.button), "button is covered by cover");
    EXPECT_EQ(win.clicks, 0);
}

} // namespace
