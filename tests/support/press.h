// Controls pressed the way a pointer presses them: the press and release go to
// the top-level window at the control's place, so that Qt's own hit testing
// picks the widget under the pointer and the focus moves as with a mouse. A
// control covered by another widget, or a click swallowed by a question
// raised when the previous field loses the focus, then fails the test that
// pressed it.
#pragma once

#include "platform/boxhandlers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QPoint>
#include <QRadioButton>
#include <QString>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace testsupport {

// The name of a widget for messages: its object name, else its class.
inline QString WidgetName(const QWidget* w) {
    if (!w) return QStringLiteral("<nothing>");
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// The widget a pointer at `at` (in the control's coordinates; its centre when
// null) would reach, found by the top-level window's own hit testing.
inline QWidget* WidgetAtPlace(QWidget* control, QPoint at = {}) {
    QWidget* top = control->window();
    const QPoint p = control->mapTo(top, at.isNull() ? control->rect().center() : at);
    QWidget* hit = top->childAt(p);
    return hit ? hit : top;
}

// True when a pointer at the control's centre reaches the control itself (or
// a part Qt made inside it).
inline bool ReachableAt(QWidget* control, QPoint at = {}) {
    QWidget* hit = WidgetAtPlace(control, at);
    return hit == control || control->isAncestorOf(hit);
}

// Clicks the control through its window. Fails the test when the control is
// hidden, disabled, or covered by another widget at that place; the click is
// sent all the same, so what a user would have hit is what happens.
inline void Press(QWidget* control, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = {}, QPoint at = {}) {
    ASSERT_NE(control, nullptr) << "no control to press";
    EXPECT_TRUE(control->isVisible()) << WidgetName(control).toStdString() << " is not visible";
    EXPECT_TRUE(control->isEnabled()) << WidgetName(control).toStdString() << " is disabled";
    QWidget* top = control->window();
    if (!top->windowHandle() || !top->isVisible()) top->show();
    QWindow* handle = top->windowHandle();
    ASSERT_NE(handle, nullptr) << "the window of " << WidgetName(control).toStdString()
                               << " has no native window";
    const QPoint local = at.isNull() ? control->rect().center() : at;
    QWidget* hit = WidgetAtPlace(control, local);
    EXPECT_TRUE(hit == control || control->isAncestorOf(hit))
        << WidgetName(control).toStdString() << " is covered by " << WidgetName(hit).toStdString();
    const QPoint p = control->mapTo(top, local);
    const QPointF global = handle->mapToGlobal(QPointF(p));
    // The press and release go in as QTest::mouseClick sends them, with no
    // turn of the event loop between them. A box raised while the button is
    // held (a question of the field that is losing the focus) takes the
    // release for itself, as a real box does: the release comes while the
    // box is up, and the control does not see it end the press.
    QTest::lastMouseTimestamp += 1;
    const int stamp = QTest::lastMouseTimestamp;
    bool released = false;
    auto release = [&] {
        if (released) return;
        released = true;
        QTestPrivate::qtestMouseButtons.setFlag(button, false);
        qt_handleMouseEvent(handle, p, global, QTestPrivate::qtestMouseButtons, button,
                            QEvent::MouseButtonRelease, modifiers, stamp);
    };
    const tovel::MsgBoxHandler boxes = tovel::msgBoxHandler();
    const tovel::InputBoxHandler inputs = tovel::inputBoxHandler();
    if (boxes)
        tovel::setMsgBoxHandler([&](const tovel::MsgBoxCall& c) {
            release();
            return boxes(c);
        });
    if (inputs)
        tovel::setInputBoxHandler([&](const tovel::InputBoxCall& c) {
            release();
            return inputs(c);
        });
    QTestPrivate::qtestMouseButtons.setFlag(button, true);
    qt_handleMouseEvent(handle, p, global, QTestPrivate::qtestMouseButtons, button,
                        QEvent::MouseButtonPress, modifiers, stamp);
    // Boxes raised by the click itself are answered as the test says.
    if (boxes) tovel::setMsgBoxHandler(boxes);
    if (inputs) tovel::setInputBoxHandler(inputs);
    release();
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval; // no double click next
    QApplication::processEvents();
}

// Presses a check box or an option button on its mark, as a user does: a
// short caption leaves the middle of a wide button blank.
inline void PressMark(QAbstractButton* button) {
    ASSERT_NE(button, nullptr) << "no mark to press";
    QStyleOptionButton o;
    o.initFrom(button);
    const QStyle::SubElement mark = qobject_cast<QRadioButton*>(button)
                                        ? QStyle::SE_RadioButtonIndicator
                                        : QStyle::SE_CheckBoxIndicator;
    Press(button, Qt::LeftButton, {}, button->style()->subElementRect(mark, &o, button).center());
}

// A double click through the window, as Press.
inline void DoublePress(QWidget* control, QPoint at = {}) {
    ASSERT_NE(control, nullptr) << "no control to press";
    QWidget* top = control->window();
    if (!top->windowHandle() || !top->isVisible()) top->show();
    QWindow* handle = top->windowHandle();
    ASSERT_NE(handle, nullptr);
    const QPoint local = at.isNull() ? control->rect().center() : at;
    EXPECT_TRUE(ReachableAt(control, local))
        << WidgetName(control).toStdString() << " is covered by "
        << WidgetName(WidgetAtPlace(control, local)).toStdString();
    const QPoint p = control->mapTo(top, local);
    QTest::mouseDClick(handle, Qt::LeftButton, {}, p);
    QApplication::processEvents();
}

// Presses the close box of the window's title bar, as a window manager tells
// the window: the close request goes to its native window, and the window's
// own close handling decides (a question may keep it open). True when the
// window closed.
inline bool PressCloseBox(QWidget* window) {
    QWidget* top = window->window();
    QWindow* handle = top->windowHandle();
    EXPECT_NE(handle, nullptr) << WidgetName(top).toStdString() << " has no native window";
    if (!handle) return false;
    QCloseEvent close;
    QApplication::sendEvent(handle, &close);
    QApplication::processEvents();
    return !top->isVisible();
}

// Chooses an entry of a drop-down list with the pointer: a press on the box
// opens its list, and a click on the entry at its place in the list's view
// chooses it, so that whatever the box does as it gets the focus and as its
// list closes happens as with a mouse. Fails the test when the list does not
// open or does not show the entry.
inline void PickFromList(QComboBox* box, const QString& text) {
    ASSERT_NE(box, nullptr) << "no list to open";
    // A box one can type in opens its list from its arrow.
    QStyleOptionComboBox o;
    o.initFrom(box);
    o.editable = box->isEditable();
    Press(box, Qt::LeftButton, {},
          box->isEditable()
              ? box->style()
                    ->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxArrow, box)
                    .center()
              : QPoint());
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(view && view->isVisible())
        << WidgetName(box).toStdString() << ": a press did not open its list";
    const int row = box->findText(text);
    ASSERT_GE(row, 0) << WidgetName(box).toStdString() << " does not list " << text.toStdString();
    const QRect place = view->visualRect(box->model()->index(row, box->modelColumn()));
    // The entry is pressed at its middle, or in the middle of the part of it
    // in sight where a long one runs past the list's side.
    const QRect inSight = place & view->viewport()->rect();
    const QPoint at = view->viewport()->rect().contains(place.center())
                          ? place.center()
                          : QPoint(inSight.center().x(), place.center().y());
    ASSERT_TRUE(inSight.contains(at)) << text.toStdString() << " is not in sight in the open list";
    Press(view->viewport(), Qt::LeftButton, {}, at);
    for (int i = 0; i < 200 && view->isVisible(); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(view->isVisible())
        << "the list stayed open after the click on " << text.toStdString();
}

} // namespace testsupport
