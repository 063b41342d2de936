// The main window's menu pressed as a user presses it, and the child
// windows it brought up in the main window's area.
#pragma once
#include "app/frmmain.h"
#include "app/frmtovel.h"
#include "support/press.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

// Presses a main menu button where the pointer reaches it: a window in the
// area may stand over a part of the menu, and the user clicks the part of
// the button that shows.
inline void PressMenuButton(tovel::FrmTovel& window, const char* name) {
    auto* button = window.mainMenu()->findChild<QAbstractButton*>(QString::fromUtf8(name));
    ASSERT_NE(button, nullptr) << name;
    QPoint at = button->rect().center();
    for (int x = button->width() - 3; x > 2 && !testsupport::ReachableAt(button, at); x -= 4)
        at.setX(x);
    testsupport::Press(button, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
}

// The shown child window of kind W in the main window's area; null when none.
template <class W> W* ShownChild(const tovel::FrmTovel& window) {
    for (QMdiSubWindow* sub : window.mdiArea()->subWindowList())
        if (auto* w = qobject_cast<W*>(sub->widget()); w && w->isVisible()) return w;
    return nullptr;
}
