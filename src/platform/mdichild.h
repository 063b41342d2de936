// Opening a fixed window as a child of the main window's MDI area, and
// bringing an open window forward.
#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>

namespace tovel {

// Puts w in area as a child window with a title and a close box only, sized
// to w and centred; it is deleted when closed. Returns the sub-window.
QMdiSubWindow* AddCentredMdiChild(QMdiArea* area, QWidget* w);

// Shows sub in front of the other child windows of area and makes it the
// active one (a minimised window is restored).
void BringMdiChildForward(QMdiArea* area, QMdiSubWindow* sub);

// The same for a window of its own: shows it (restored when minimised, a
// maximised one stays maximised), raises it and makes it the active window.
void BringWindowForward(QWidget* window);

// Keeps sub below every other child window of its area, also when it is
// activated by a click into it: the main menu fills the area, and a window
// opened from it must not go behind it.
void KeepMdiChildBelow(QMdiSubWindow* sub);

// Shows the one W of area: an open W comes forward as it is (what the user
// chose in it stays); otherwise a new W opens. Returns the window; nullptr
// without an area.
template <class W> W* ShowSingleMdiChild(QMdiArea* area) {
    if (!area) return nullptr;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (auto* open = qobject_cast<W*>(sub->widget())) {
            BringMdiChildForward(area, sub);
            return open;
        }
    auto* w = new W(area);
    AddCentredMdiChild(area, w);
    return w;
}

} // namespace tovel
