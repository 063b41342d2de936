// A window made larger as a user drags its corner, to bring into view what
// lies beyond its designed size.
#pragma once

#include <QApplication>
#include <QWidget>
#include <algorithm>

namespace testsupport {

// Grows the window until every shown child lies inside it, with `spare`
// pixels below the lowest one (room for a bar docked at the bottom).
inline void EnlargeToShowAll(QWidget* window, int spare = 0) {
    int right = window->width(), bottom = 0;
    for (QWidget* c : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c->isWindow() || c->isHidden()) continue;
        right = std::max(right, c->geometry().right() + 1);
        bottom = std::max(bottom, c->geometry().bottom() + 1);
    }
    window->resize(right, std::max(window->height(), bottom + spare));
    QApplication::processEvents();
}

} // namespace testsupport
