// A question raised as a field loses the focus to a button press: the press
// goes on after an answer that lets the field go, and is dropped with the
// focus back in the field after one that keeps it; either way the next press
// acts. Without the helper the box swallows the press.
#include "platform/leavecheck.h"
#include "support/boxes.h"
#include "support/focus.h"
#include "support/press.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A field that asks on leaving whether it may be left (Yes lets it go).
class AskingField : public QLineEdit {
public:
    explicit AskingField(bool guarded, QWidget* parent) : QLineEdit(parent), guarded_(guarded) {}
    int asked = 0;

protected:
    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason ||
            text().isEmpty())
            return;
        auto ask = [this] {
            ++asked;
            if (tovel::MsgBox("לצאת?", vb::vbYesNo) == vb::vbYes) return true;
            clear();
            return false;
        };
        if (guarded_)
            tovel::AskOnLeave(this, e->reason(), ask);
        else if (!ask())
            setFocus();
    }

private:
    bool guarded_;
};

struct Window {
    explicit Window(bool guarded) {
        w.resize(300, 200);
        field = new AskingField(guarded, &w);
        field->setObjectName("field");
        field->setGeometry(10, 10, 120, 24);
        button = new QPushButton("OK", &w);
        button->setObjectName("button");
        button->setGeometry(10, 60, 100, 30);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
    void typeIntoField() {
        field->setFocus();
        QTest::keyClicks(field, "12");
    }
    QWidget w;
    AskingField* field;
    QPushButton* button;
    int clicks = 0;
};

TEST(AskOnLeave, APressThatLeavesTheFieldGoesOnOrIsDroppedNeverLost) {
    const struct {
        const char* name;
        int answer;
        int clicks;        // clicks of the press that left the field
        const char* focus; // where the focus is after it
    } cases[] = {
        {"let go", vb::vbYes, 1, "button"},
        {"kept", vb::vbNo, 0, "field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window win(true);
        ASSERT_TRUE(testsupport::Activate(&win.w));
        testsupport::Boxes boxes(c.answer);
        win.typeIntoField();
        testsupport::Press(win.button);
        EXPECT_EQ(win.field->asked, 1);
        EXPECT_EQ(win.clicks, c.clicks);
        EXPECT_EQ(testsupport::FocusName(), c.focus);
        EXPECT_FALSE(win.button->isDown());
        // The next press acts at once.
        testsupport::Press(win.button);
        EXPECT_EQ(win.clicks, c.clicks + 1);
        EXPECT_EQ(win.field->asked, 1);
    }
}

TEST(AskOnLeave, WithoutItTheBoxSwallowsThePress) {
    Window win(false);
    ASSERT_TRUE(testsupport::Activate(&win.w));
    testsupport::Boxes boxes(vb::vbYes);
    win.typeIntoField();
    testsupport::Press(win.button);
    EXPECT_EQ(win.field->asked, 1);
    EXPECT_EQ(win.clicks, 0);
    EXPECT_TRUE(win.button->isDown()); // left pressed down, as a real box leaves it
    // The next press only ends the one before.
    testsupport::Press(win.button);
    EXPECT_EQ(win.clicks, 1);
}

TEST(AskOnLeave, KeysAndQuietLeavesAreLeftAlone) {
    Window win(true);
    ASSERT_TRUE(testsupport::Activate(&win.w));
    testsupport::Boxes boxes(vb::vbNo);
    // Nothing asked (an empty field): the press goes through as it is.
    win.field->setFocus();
    testsupport::Press(win.button);
    EXPECT_EQ(win.clicks, 1);
    EXPECT_EQ(win.field->asked, 0);
    // Tab out of a field that keeps its focus: it gets the focus back.
    win.typeIntoField();
    QTest::keyClick(win.field, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(win.field->asked, 1);
    EXPECT_EQ(testsupport::FocusName(), "field");
    EXPECT_EQ(win.clicks, 1);
}

} // namespace
