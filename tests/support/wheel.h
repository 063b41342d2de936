// The mouse wheel turned over a control the way a pointer over it turns it:
// the event goes to the top-level window at the control's place, so that
// Qt's own hit testing picks the widget under the pointer.
#pragma once

#include <QApplication>
#include <QPoint>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace testsupport {

// Turns the wheel by angleDelta (120 to a notch; negative y turns it towards
// the user) with the pointer at `at` in the control's coordinates (its
// centre when null).
inline void Wheel(QWidget* control, QPoint angleDelta, Qt::KeyboardModifiers modifiers = {},
                  QPoint at = {}) {
    ASSERT_NE(control, nullptr) << "no control to turn the wheel over";
    QWidget* top = control->window();
    if (!top->windowHandle() || !top->isVisible()) top->show();
    QWindow* handle = top->windowHandle();
    ASSERT_NE(handle, nullptr);
    const QPoint local = at.isNull() ? control->rect().center() : at;
    const QPointF p(control->mapTo(top, local));
    QWheelEvent e(p, handle->mapToGlobal(p), QPoint(), angleDelta, Qt::NoButton, modifiers,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(handle, &e);
    QApplication::processEvents();
}

} // namespace testsupport
