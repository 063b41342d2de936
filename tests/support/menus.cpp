#include "support/menus.h"

#include "support/press.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QVector>
#include <gtest/gtest.h>
#include <string>

namespace testsupport {

namespace {

// How long a menu may take to show: a sub-menu opens on its item's timer.
constexpr int kOpenWaitMs = 1000;

std::string ItemName(const QAction* a) {
    if (!a) return "<nothing>";
    QString name = a->objectName();
    if (name.isEmpty()) name = a->text();
    if (name.isEmpty() && a->menu()) name = a->menu()->objectName();
    return (name.isEmpty() ? QStringLiteral("<unnamed item>") : name).toStdString();
}

template <class T> T* HolderOf(const QAction* a) {
    for (QObject* o : a->associatedObjects())
        if (auto* t = qobject_cast<T*>(o)) return t;
    return nullptr;
}

// The menus that hold `item`, innermost first: the menu that shows the item,
// the menu that shows that menu's item, and so on outwards up to a menu on a
// menu bar. (The bar's own overflow menu holds its titles too: a title is
// reached on the bar.)
QVector<QMenu*> MenusHolding(QAction* item) {
    QVector<QMenu*> chain;
    QMenu* m = HolderOf<QMenu>(item);
    while (m && !chain.contains(m)) {
        chain << m;
        if (HolderOf<QMenuBar>(m->menuAction())) break;
        m = HolderOf<QMenu>(m->menuAction());
    }
    return chain;
}

// Closes the menus a failed choice left open, as Escape would.
void CloseMenus() {
    for (int i = 0; i < 20; ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup) return;
        popup->close();
    }
}

bool Fail(const std::string& why) {
    ADD_FAILURE() << why;
    CloseMenus();
    return false;
}

bool Shows(const QMenu* menu) {
    return QTest::qWaitFor([menu] { return menu->isVisible(); }, kOpenWaitMs);
}

// An item can be clicked where it is: shown, enabled and in sight in its open
// menu (or menu bar).
bool CheckItem(QWidget* holder, QAction* a, const QRect& place, const std::string& in) {
    if (!a->isVisible()) return Fail(ItemName(a) + " is hidden in " + in);
    if (!a->isEnabled()) return Fail(ItemName(a) + " is disabled in " + in);
    if (!place.isValid() || !holder->rect().contains(place.center()))
        return Fail(ItemName(a) + " is not in sight in " + in);
    return true;
}

// Opens the menus of `chain` (innermost first) as a user does: the
// outermost from its menu bar, or the menu a right click on `rightClickOn`
// pops up (which must be one of the chain; the chain is cut there), then
// each inner one from its item. `leadingTo` names what the chain leads to.
bool OpenChain(QVector<QMenu*>& chain, QWidget* rightClickOn, QPoint at,
               const std::string& leadingTo) {
    if (rightClickOn) {
        Press(rightClickOn, Qt::RightButton, {}, at);
        const bool opened = QTest::qWaitFor(
            [] { return QApplication::activePopupWidget() != nullptr; }, kOpenWaitMs);
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!opened || !popup)
            return Fail("a right click on " + WidgetName(rightClickOn).toStdString() +
                        " opened no menu");
        const qsizetype level = chain.indexOf(popup);
        if (level < 0)
            return Fail("a right click on " + WidgetName(rightClickOn).toStdString() + " opened " +
                        WidgetName(popup).toStdString() + ", which does not lead to " + leadingTo);
        chain.resize(level + 1);
    } else {
        QMenu* outer = chain.last();
        QMenuBar* bar = HolderOf<QMenuBar>(outer->menuAction());
        if (!bar) return Fail(WidgetName(outer).toStdString() + " is in no menu bar");
        // A window not shown yet is shown, as Press shows it, with no turn of
        // the event loop before the click.
        QWidget* top = bar->window();
        if (!top->isVisible()) top->show();
        if (!bar->isVisible())
            return Fail("the menu bar of " + WidgetName(top).toStdString() + " is not shown");
        QAction* title = outer->menuAction();
        const std::string in = "the menu bar of " + WidgetName(top).toStdString();
        if (!CheckItem(bar, title, bar->actionGeometry(title), in)) return false;
        Press(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
        if (!Shows(outer))
            return Fail(ItemName(title) + " on " + in + " did not open its menu when clicked");
    }

    // From the open outermost menu inwards: each sub-menu's item is pointed at
    // and pressed, and its menu must open; then the item itself is clicked.
    for (qsizetype i = chain.size() - 1; i > 0; --i) {
        QMenu* menu = chain[i];
        QMenu* sub = chain[i - 1];
        QAction* entry = sub->menuAction();
        const QRect place = menu->actionGeometry(entry);
        if (!CheckItem(menu, entry, place, WidgetName(menu).toStdString())) return false;
        QTest::mouseMove(menu->windowHandle(), place.center());
        Press(menu, Qt::LeftButton, {}, place.center());
        if (!Shows(sub))
            return Fail(ItemName(entry) + " in " + WidgetName(menu).toStdString() +
                        " did not open its menu when clicked");
    }
    return true;
}

} // namespace

bool ChooseMenuItem(QAction* item, QWidget* rightClickOn, QPoint at) {
    if (!item) return Fail("no menu item to choose");
    QVector<QMenu*> chain = MenusHolding(item);
    if (chain.isEmpty()) return Fail(ItemName(item) + " is in no menu");
    if (!OpenChain(chain, rightClickOn, at, ItemName(item))) return false;

    QMenu* menu = chain.first();
    const QRect place = menu->actionGeometry(item);
    if (!CheckItem(menu, item, place, WidgetName(menu).toStdString())) return false;
    int chosen = 0;
    QObject counter;
    QObject::connect(item, &QAction::triggered, &counter, [&chosen] { ++chosen; });
    const QPointer<QAction> alive(item);
    QTest::mouseMove(menu->windowHandle(), place.center());
    Press(menu, Qt::LeftButton, {}, place.center());
    // An item whose command deleted it cannot be counted.
    if (alive && chosen != 1)
        return Fail("a click on " + ItemName(item) + " in " + WidgetName(menu).toStdString() +
                    " chose it " + std::to_string(chosen) + " times");
    return true;
}

bool OpenMenu(QMenu* menu, QWidget* rightClickOn, QPoint at) {
    if (!menu) return Fail("no menu to open");
    QVector<QMenu*> chain{menu};
    if (!HolderOf<QMenuBar>(menu->menuAction())) chain += MenusHolding(menu->menuAction());
    if (chain.size() == 1 && !rightClickOn && !HolderOf<QMenuBar>(menu->menuAction()))
        return Fail(WidgetName(menu).toStdString() + " is in no menu bar and no menu");
    return OpenChain(chain, rightClickOn, at, WidgetName(menu).toStdString());
}

void CloseOpenMenus() {
    CloseMenus();
}

} // namespace testsupport
