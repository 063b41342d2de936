// Every window of the program walked with Tab, as a user who never reaches
// for the pointer walks it: from the control that has the focus as the window
// opens, Tab is pressed until the window's exit button has it. On the way
// every grid is left by the next Tab (a grid does not hold the keyboard), and
// the walk reaches the exit button within a bound set by the number of
// controls the window has. The test prints each window with its number of
// Tabs.
#include "layout/windowtable.h"
#include "support/press.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QMap>
#include <QTableView>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>

using namespace layouttest;

namespace {

// What the exit buttons of the windows say: their caption, tooltip or name
// (a dialog that only asks is left by its cancel or OK button).
const QStringList kExitWords{"סיום", "סיים", "יציאה", "סגור", "חזור", "ביטול", "בטל", "אישור"};

// Windows whose walk does not reach the exit button yet, with the reason.
// A listed window whose walk does reach it fails the test too, so that its
// line is deleted.
const QMap<QString, QString> kHeld{};

bool says(const QAbstractButton* b, const QString& word) {
    return b->text().remove(u'&').trimmed() == word || b->toolTip() == word ||
           b->objectName() == word;
}

// The window's exit button: the shown, enabled one Tab can reach that says
// the first of the exit words any of them says.
QAbstractButton* exitButton(QWidget* window) {
    for (const QString& word : kExitWords)
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && (b->focusPolicy() & Qt::TabFocus) &&
                says(b, word))
                return b;
    return nullptr;
}

// The controls of the window Tab can stop at.
int tabStops(QWidget* window) {
    int n = 0;
    for (QWidget* c : window->findChildren<QWidget*>())
        if (c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus)) ++n;
    return n;
}

// The grid that holds the focus, if any.
QAbstractItemView* gridOf(QWidget* focus) {
    for (QWidget* w = focus; w; w = w->parentWidget())
        if (auto* v = qobject_cast<QTableView*>(w)) return v;
    return nullptr;
}

QMap<QString, QString>& walks() {
    static QMap<QString, QString> m;
    return m;
}

class TabWalk : public ProgramFixture {
protected:
    static void TearDownTestSuite() {
        std::printf("Tab from the first control to the exit button:\n");
        for (auto it = walks().cbegin(); it != walks().cend(); ++it)
            std::printf("  %s: %s\n", it.key().toUtf8().constData(),
                        it.value().toUtf8().constData());
        ProgramFixture::TearDownTestSuite();
    }
};

} // namespace

TEST_P(TabWalk, ReachesTheExitButtonAndLeavesEveryGrid) {
    const WindowRow& row = WindowRows()[GetParam().row];
    const bool opened = openAndCheck(row, [&](QWidget* w) {
        QAbstractButton* exit = exitButton(w);
        if (!exit) {
            walks()[QString::fromUtf8(row.file)] = QStringLiteral("no exit button");
            QStringList buttons;
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                if (b->isVisible())
                    buttons << testsupport::WidgetName(b) + u'"' + b->text() + u'"' + b->toolTip();
            GTEST_SKIP() << row.name
                         << " has no exit button to walk to: " << buttons.join(", ").toStdString();
        }
        const QString start = testsupport::WidgetName(QApplication::focusWidget());
        const int most = 2 * tabStops(w) + 4;
        QStringList walked;
        int tabs = 0;
        QAbstractItemView* grid = nullptr;
        int inGrid = 0;
        while (QApplication::focusWidget() != exit && tabs < most) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr) << row.name << ": nothing has the keyboard after "
                                      << walked.join(", ").toStdString();
            QTest::keyClick(focus, Qt::Key_Tab);
            QApplication::processEvents();
            ++tabs;
            walked << testsupport::WidgetName(QApplication::focusWidget());
            QAbstractItemView* now = gridOf(QApplication::focusWidget());
            inGrid = now && now == grid ? inGrid + 1 : 0;
            grid = now;
            EXPECT_LT(inGrid, 1) << row.name << ": Tab stays in the grid "
                                 << testsupport::WidgetName(grid).toStdString();
            if (inGrid >= 3) break;
        }
        const QString held = kHeld.value(QString::fromUtf8(row.file));
        if (!held.isEmpty()) {
            EXPECT_NE(QApplication::focusWidget(), exit)
                << row.name << " now reaches its exit button: delete its line in kHeld";
            walks()[QString::fromUtf8(row.file)] = QStringLiteral("held: ") + held;
            return;
        }
        EXPECT_EQ(QApplication::focusWidget(), exit)
            << row.name << ": " << tabs << " Tabs from " << start.toStdString() << " did not reach "
            << testsupport::WidgetName(exit).toStdString()
            << "; walked: " << walked.join(", ").toStdString();
        walks()[QString::fromUtf8(row.file)] =
            QStringLiteral("%1 Tabs from %2 to %3")
                .arg(QApplication::focusWidget() == exit ? QString::number(tabs)
                                                         : QStringLiteral("no"))
                .arg(start, testsupport::WidgetName(exit));
    });
    ASSERT_TRUE(opened) << row.name << " did not open";
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, TabWalk, ::testing::ValuesIn(HebrewCases()), CaseName);
