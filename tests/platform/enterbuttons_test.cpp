// Enter presses the focused button in every window, once, and leaves the
// marks and the boxes to their windows.
#include "platform/enterbuttons.h"
#include "support/focus.h"

#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Moves the focus on with Enter in every field, as the data-entry windows do,
// and takes the key wherever it sees it.
class FieldOrder : public QObject {
public:
    using QObject::QObject;
    int seen = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        ++seen;
        return true;
    }
};

void enter(Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::Key key = Qt::Key_Return) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

class EnterOnButtons : public ::testing::Test {
protected:
    void SetUp() override { tovel::UseEnterOnButtons(); }
};

TEST_F(EnterOnButtons, TheFocusedButtonIsPressedOnceInEveryKindOfWindow) {
    enum class Kind { Push, Tool, CheckablePush, Check, Radio };
    const struct {
        Kind kind;
        bool dialog;
        bool pressed;
    } cases[] = {
        {Kind::Push, false, true},  {Kind::Push, true, true},           {Kind::Tool, false, true},
        {Kind::Tool, true, true},   {Kind::CheckablePush, false, true}, {Kind::Check, false, false},
        {Kind::Check, true, false}, {Kind::Radio, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.kind)) + (c.dialog ? " in a dialog" : " in a window"));
        std::unique_ptr<QWidget> window;
        if (c.dialog)
            window = std::make_unique<QDialog>();
        else
            window = std::make_unique<QWidget>();
        window->resize(300, 200);
        auto* first = new QLineEdit(window.get());
        first->move(10, 10);
        QAbstractButton* b = nullptr;
        switch (c.kind) {
        case Kind::Push:
            b = new QPushButton(QStringLiteral("אישור"), window.get());
            break;
        case Kind::Tool:
            b = new QToolButton(window.get());
            break;
        case Kind::CheckablePush:
            b = new QPushButton(QStringLiteral("E"), window.get());
            b->setCheckable(true);
            break;
        case Kind::Check:
            b = new QCheckBox(QStringLiteral("זכר"), window.get());
            break;
        case Kind::Radio:
            b = new QRadioButton(QStringLiteral("חוב"), window.get());
            break;
        }
        b->move(10, 60);
        b->setFocusPolicy(Qt::StrongFocus);
        int clicks = 0;
        QObject::connect(b, &QAbstractButton::clicked, [&] { ++clicks; });
        ASSERT_TRUE(testsupport::Activate(window.get()));
        b->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), b);
        const bool checkedBefore = b->isChecked();
        enter();
        EXPECT_EQ(clicks, c.pressed ? 1 : 0);
        enter(Qt::KeypadModifier, Qt::Key_Enter);
        EXPECT_EQ(clicks, c.pressed ? 2 : 0);
        if (c.kind == Kind::CheckablePush) {
            EXPECT_EQ(b->isChecked(), checkedBefore);
        }
        if (c.kind == Kind::Check || c.kind == Kind::Radio) {
            EXPECT_EQ(b->isChecked(), checkedBefore);
        }
        // A key held down presses once.
        QTest::sendKeyEvent(QTest::Press, QApplication::focusWidget(), Qt::Key_Return, QString(),
                            Qt::NoModifier);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(QApplication::focusWidget(), &repeat);
        QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget(), Qt::Key_Return, QString(),
                            Qt::NoModifier);
        EXPECT_EQ(clicks, c.pressed ? 3 : 0);
    }
}

// In a dialog the focused button wins over the default button, and a box
// keeps the default button's Enter.
TEST_F(EnterOnButtons, InADialogTheFocusedButtonWinsAndABoxKeepsTheDefault) {
    QDialog d;
    d.resize(300, 200);
    auto* box = new QLineEdit(&d);
    box->move(10, 10);
    auto* ok = new QPushButton(QStringLiteral("אשר"), &d);
    ok->move(10, 60);
    ok->setDefault(true);
    auto* back = new QPushButton(QStringLiteral("חזור"), &d);
    back->move(10, 110);
    back->setAutoDefault(false);
    int oks = 0, backs = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++oks; });
    QObject::connect(back, &QPushButton::clicked, [&] { ++backs; });
    ASSERT_TRUE(testsupport::Activate(&d));
    back->setFocus();
    enter();
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(oks, 0);
    box->setFocus();
    enter();
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(backs, 1);
}

// A window that moves the focus on with Enter in all its fields (and takes the
// key on its buttons too) still has its buttons pressed by Enter, save a
// button on which the window gives Enter a meaning of its own.
TEST_F(EnterOnButtons, AWindowsFieldOrderKeepsOnlyTheButtonsItClaims) {
    QWidget w;
    w.resize(300, 200);
    auto* field = new QLineEdit(&w);
    field->move(10, 10);
    auto* save = new QPushButton(QStringLiteral("שמור"), &w);
    save->move(10, 60);
    auto* onward = new QPushButton(QStringLiteral("תעריף"), &w);
    onward->move(10, 110);
    tovel::LeaveEnterToWindow(onward);
    FieldOrder order;
    for (QWidget* c :
         {static_cast<QWidget*>(field), static_cast<QWidget*>(save), static_cast<QWidget*>(onward)})
        c->installEventFilter(&order);
    int saves = 0, onwards = 0;
    QObject::connect(save, &QPushButton::clicked, [&] { ++saves; });
    QObject::connect(onward, &QPushButton::clicked, [&] { ++onwards; });
    ASSERT_TRUE(testsupport::Activate(&w));
    field->setFocus();
    enter();
    EXPECT_EQ(order.seen, 1);
    save->setFocus();
    enter();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(order.seen, 1);
    onward->setFocus();
    enter();
    EXPECT_EQ(onwards, 0);
    EXPECT_EQ(order.seen, 2);
    // A disabled button is pressed by nothing.
    save->setFocus();
    save->setEnabled(false);
    if (QApplication::focusWidget()) enter();
    EXPECT_EQ(saves, 1);
}

} // namespace
