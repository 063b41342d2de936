// The test helper that chooses menu items as a user does: through the menu
// bar and the sub-menus, or a right click, in both reading directions; and a
// failure where a user could not choose the item.
#include "support/menus.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// A window with a menu bar: a menu with an item and two sub-menus (one of
// them disabled), an item disabled as its menu opens, a hidden and a
// disabled item, and a last menu whose title a narrow window leaves off the
// bar; a right-click menu on its upper area and none on its lower one; and
// a menu that no menu bar holds. Shown, unless told, as a test shows it.
class MenuWindow {
public:
    MenuWindow(Qt::LayoutDirection direction, int width, bool show) {
        w.setLayoutDirection(direction);
        w.resize(width, 300);
        auto* central = new QWidget(&w);
        auto* layout = new QVBoxLayout(central);
        upper = new QLabel(QStringLiteral("upper"), central);
        lower = new QLabel(QStringLiteral("lower"), central);
        upper->setObjectName(QStringLiteral("upper"));
        lower->setObjectName(QStringLiteral("lower"));
        layout->addWidget(upper);
        layout->addWidget(lower);
        w.setCentralWidget(central);

        QMenu* file = w.menuBar()->addMenu(QStringLiteral("File"));
        w.menuBar()->addMenu(QStringLiteral("Other"))->addAction(QStringLiteral("x"));
        file->setObjectName(QStringLiteral("file"));
        item(file, "open");
        QMenu* more = file->addMenu(QStringLiteral("More"));
        more->setObjectName(QStringLiteral("more"));
        item(more, "first");
        item(more, "nested");
        item(more, "off")->setEnabled(false);
        item(more, "hidden")->setVisible(false);
        QAction* late = item(more, "late");
        QObject::connect(more, &QMenu::aboutToShow, [late] { late->setEnabled(false); });
        QMenu* shut = file->addMenu(QStringLiteral("Shut"));
        shut->setObjectName(QStringLiteral("shut"));
        shut->menuAction()->setEnabled(false);
        item(shut, "inShut");
        QMenu* far = w.menuBar()->addMenu(QStringLiteral("A title far along the bar"));
        far->setObjectName(QStringLiteral("far"));
        item(far, "farther");

        auto* context = new QMenu(&w);
        context->setObjectName(QStringLiteral("context"));
        item(context, "copy");
        QMenu* deeper = context->addMenu(QStringLiteral("Deeper"));
        item(deeper, "paste");
        upper->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(
            upper, &QWidget::customContextMenuRequested,
            [this, context](const QPoint& p) { context->popup(upper->mapToGlobal(p)); });

        loose.setObjectName(QStringLiteral("loose"));
        item(&loose, "astray");
        if (show) w.show();
    }
    ~MenuWindow() {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    QAction* find(const char* name) const { return w.findChild<QAction*>(QString::fromUtf8(name)); }

    QMainWindow w;
    QLabel* upper = nullptr;
    QLabel* lower = nullptr;
    QMenu loose;
    QMap<QString, int> chosen;

private:
    QAction* item(QMenu* menu, const char* name) {
        QAction* a = menu->addAction(QString::fromUtf8(name));
        a->setObjectName(QString::fromUtf8(name));
        a->setParent(&w);
        QObject::connect(a, &QAction::triggered, [this, a] { ++chosen[a->objectName()]; });
        return a;
    }
};

const Qt::LayoutDirection kDirections[] = {Qt::LeftToRight, Qt::RightToLeft};

constexpr int kWide = 500, kNarrow = 150;

TEST(ChooseMenuItem, ChoosesTheItemOnceThroughItsMenus) {
    const struct {
        const char* item;
        bool rightClick = false;
        bool shown = true; // else the window shows as the menu is opened
    } cases[] = {{"open"},       {"nested"},     {"first"}, {"farther"}, {"nested", false, false},
                 {"copy", true}, {"paste", true}};
    for (Qt::LayoutDirection direction : kDirections)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.item) + (direction == Qt::RightToLeft ? " RTL" : " LTR") +
                         (c.shown ? "" : " not shown"));
            MenuWindow m(direction, kWide, c.shown);
            QAction* a = m.find(c.item);
            ASSERT_NE(a, nullptr);
            EXPECT_TRUE(testsupport::ChooseMenuItem(a, c.rightClick ? m.upper : nullptr));
            EXPECT_EQ(m.chosen, (QMap<QString, int>{{c.item, 1}}));
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu stayed open";
            EXPECT_TRUE(m.w.isVisible());
        }
}

TEST(ChooseMenuItem, FailsWhereAUserCouldNotChooseTheItem) {
    const struct {
        const char* item;
        const char* said;
        QLabel* MenuWindow::*rightClickOn = nullptr;
        int width = kWide;
    } cases[] = {
        {"off", "off is disabled in more"},
        {"hidden", "hidden is hidden in more"},
        {"late", "late is disabled in more"},
        {"inShut", "Shut is disabled in file"},
        {"astray", "loose is in no menu bar"},
        {"farther", "A title far along the bar is not in sight in the menu bar", nullptr, kNarrow},
        {"copy", "a right click on lower opened no menu", &MenuWindow::lower},
        {"nested", "which does not lead to nested", &MenuWindow::upper},
    };
    for (Qt::LayoutDirection direction : kDirections)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.item) + (direction == Qt::RightToLeft ? " RTL" : " LTR"));
            MenuWindow m(direction, c.width, true);
            QAction* a = m.find(c.item);
            ASSERT_NE(a, nullptr);
            QWidget* on = c.rightClickOn ? m.*(c.rightClickOn) : nullptr;
            bool chose = true;
            EXPECT_NONFATAL_FAILURE(chose = testsupport::ChooseMenuItem(a, on), c.said);
            EXPECT_FALSE(chose);
            EXPECT_TRUE(m.chosen.isEmpty()) << m.chosen.firstKey().toStdString() << " was chosen";
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu stayed open";
        }
}

// A menu opened to be looked at: its chain is opened from the menu bar, its
// own handlers run (an item disabled as it opens), nothing is chosen, and it
// stays open until closed; a menu no user can open is a failure.
TEST(OpenMenu, OpensTheMenuFromTheBarAndLeavesItOpen) {
    for (Qt::LayoutDirection direction : kDirections) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "RTL" : "LTR");
        MenuWindow m(direction, kWide, true);
        auto* more = m.w.findChild<QMenu*>(QStringLiteral("more"));
        ASSERT_NE(more, nullptr);
        ASSERT_TRUE(m.find("late")->isEnabled());
        EXPECT_TRUE(testsupport::OpenMenu(more));
        EXPECT_TRUE(more->isVisible());
        EXPECT_FALSE(m.find("late")->isEnabled());
        EXPECT_TRUE(m.chosen.isEmpty());
        testsupport::CloseOpenMenus();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu stayed open";
        bool opened = true;
        EXPECT_NONFATAL_FAILURE(opened = testsupport::OpenMenu(&m.loose), "loose is in no menu");
        EXPECT_FALSE(opened);
    }
}

} // namespace
