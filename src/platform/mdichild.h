// Opening a fixed window as a child of the main window's MDI area.
#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>

namespace tovel {

// Puts w in area as a child window with a title and a close box only, sized
// to w and centred; it is deleted when closed. Returns the sub-window.
QMdiSubWindow* AddCentredMdiChild(QMdiArea* area, QWidget* w);

// Opens a new W in area after closing every open W there (a window of which
// only one copy is open). Returns the new window; nullptr without an area.
template <class W> W* ShowSingleMdiChild(QMdiArea* area) {
    if (!area) return nullptr;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (qobject_cast<W*>(sub->widget())) sub->close();
    auto* w = new W(area);
    AddCentredMdiChild(area, w);
    return w;
}

} // namespace tovel
