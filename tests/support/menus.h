// Menu items chosen the way a user chooses them: the menu is opened from the
// menu bar (or by a right click), each sub-menu on the way is opened from its
// item, and the item is clicked at its place in the menu that shows it. The
// menus' own handlers (aboutToShow, hover, the click) run as with a mouse.
#pragma once

#include <QPoint>

class QAction;
class QMenu;
class QWidget;

namespace testsupport {

// Chooses `item`. Without `rightClickOn`, the chain of menus that holds the
// item is opened from the menu bar that holds its outermost menu; with it,
// a right click on that widget at `at` (its centre when null) opens the
// menu that pops up there, which must be one of that chain.
//
// Fails the test (without a fatal failure, so that the test goes on as
// after a user's miss) and clicks nothing more when an item on the way is
// hidden or disabled, out of sight in its menu, when a menu does not open,
// or when the click does not choose the item; the menus left open are
// closed then. Returns whether the item was chosen.
//
// A modal window the item opens runs inside the final click, as with
// QAction::trigger(): whatever answers it is set up before the call.
bool ChooseMenuItem(QAction* item, QWidget* rightClickOn = nullptr, QPoint at = {});

// Opens `menu` as a user does before choosing in it (its menu's own
// handlers run), and leaves it open to be looked at; fails the test as
// ChooseMenuItem does. CloseOpenMenus closes what is open, as Escape would.
bool OpenMenu(QMenu* menu, QWidget* rightClickOn = nullptr, QPoint at = {});
void CloseOpenMenus();

} // namespace testsupport
