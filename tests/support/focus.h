// Windows made active as a user's click makes them, and the control that
// holds the keyboard focus, for tests of focus moves.
#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

namespace testsupport {

// Shows the window and makes it the active one, so focus moves can be seen.
inline bool Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// The name of the control that holds the focus (its nearest named parent
// for the parts Qt makes inside a control).
inline QString FocusName() {
    QWidget* f = QApplication::focusWidget();
    while (f && (f->objectName().isEmpty() || f->objectName().startsWith("qt_")))
        f = f->parentWidget();
    return f ? f->objectName() : QString();
}

} // namespace testsupport
