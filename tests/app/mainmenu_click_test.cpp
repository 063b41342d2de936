// The main menu as a new user meets it: the real start-up on an empty
// folder, then a real mouse click on every enabled button of the menu, each
// of which must open its window or show its message.
#include "app/frmmain.h"
#include "app/frmtovel.h"
#include "app/intromovie.h"
#include "app/startup.h"
#include "db/lookups.h"
#include "db/newdb.h"
#include "platform/help.h"
#include "platform/ltr.h"
#include "seating/frmmappinggraphics.h"
#include "shellfixture.h"
#include "support/menus.h"
#include "support/press.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace tovel;

class MainMenuClicks;

namespace {

// What a click on a main-menu button must bring up.
enum class Shows {
    Modal,    // a modal window of this object name, closed again by the test
    Modeless, // a top-level window of this object name, closed again
    MdiChild, // a child window of the main window's area, closed again
    Message,  // a message box whose text contains this text
    HelpPage, // the desktop browser opens this help page
    Custom,   // the row's own check
};

struct ClickRow {
    const char* button;
    Shows shows;
    const char* what = "";
    std::function<void(MainMenuClicks&)> check = {};
};

} // namespace

class MainMenuClicks : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        services().newDb = defaultServices().newDb;
        services().upDataEvents = nullptr;
        setUrlOpener([this](const QUrl& u) {
            opened.push_back(u);
            return true;
        });
        window = std::make_unique<FrmTovel>();
        const StartupResult r = RunStartup(*window, folder.path());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible()) w->close();
        window.reset();
        setUrlOpener({});
        CloseDataFiles();
        ShellFixture::TearDown();
    }

public:
    using ShellFixture::boxes;
    using ShellFixture::folder;
    FrmMain* menu() const { return window->mainMenu(); }
    QAbstractButton* button(const QString& name) const {
        return menu()->findChild<QAbstractButton*>(name);
    }
    // The enabled buttons the menu offers (by object name).
    QSet<QString> enabledButtons() const {
        QSet<QString> names;
        for (QAbstractButton* b : menu()->findChildren<QAbstractButton*>())
            if (!b->objectName().isEmpty() && !b->objectName().startsWith(QLatin1String("qt_")) &&
                b->isEnabled() && b->isVisibleTo(menu()))
                names << b->objectName();
        return names;
    }
    void click(const QString& name) {
        QAbstractButton* b = button(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        testsupport::Press(b);
    }
    // Clicks and returns the object name of the modal window the click
    // brought up (closed again at once); empty when none showed.
    QString clickForModal(const QString& name) {
        QString shown;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                watch.stop();
                shown = w->objectName();
                w->close();
            }
        });
        watch.start();
        click(name);
        watch.stop();
        return shown;
    }

    std::unique_ptr<FrmTovel> window;
    std::vector<QUrl> opened;
};

namespace {

// ONE ROW PER ENABLED BUTTON OF THE MAIN MENU. Whoever enables a button of
// the main menu adds its row here: the test fails for an enabled button that
// has no row, and for a row whose button is not enabled. The rows run in
// this order; "יציאה" ends the program and stays last.
const std::vector<ClickRow>& clickRows() {
    static const std::vector<ClickRow> rows = {
        // A fresh settings row leaves NewInput empty: the member browser.
        {"Command1(0)", Shows::MdiChild, "FrmFriendDisplay"},
        {"Command1(1)", Shows::MdiChild, "FrmDetails"},
        {"Command1(2)", Shows::Modal, "FrmMany"},
        {"Command1(3)", Shows::MdiChild, "FrmEvents"},
        {"Command1(4)", Shows::MdiChild, "FrmfriendQuestion"},
        {"Command1(5)", Shows::MdiChild, "FrmTicket"},
        {"Command1(6)", Shows::MdiChild, "FrmSelectOfWeek"},
        // A fresh file has no member to list.
        {"Command1(7)", Shows::Message, "אין רשומות!!!"},
        {"Command1(8)", Shows::Modal, "FrmToGoUp"},
        {"Command1(9)", Shows::Modal, "FrmYomn"},
        {"Command1(10)", Shows::Modeless, "FrmControl"},
        {"Command1(12)", Shows::Modeless, "FrmMappingGraphics"},
        {"מצגת", Shows::Custom, "",
         [](MainMenuClicks& t) {
             // A fresh file has no display page: the player opens the page
             // editor at once; once it is closed the player stays open, a
             // window of its own. A second click replaces it.
             EXPECT_EQ(t.clickForModal("מצגת"), "EditPly");
             QWidget* player = nullptr;
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (w->objectName() == "ply" && w->isVisible()) player = w;
             ASSERT_NE(player, nullptr);
             EXPECT_FALSE(player->isModal());
             const QPointer<QWidget> first = player;
             EXPECT_EQ(t.clickForModal("מצגת"), "EditPly");
             EXPECT_TRUE(first.isNull());
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (w->objectName() == "ply" && w->isVisible()) w->close();
         }},
        {"אודות", Shows::Modal, "FrmAbout"},
        {"לוח_מחשבון", Shows::Modal, "kezv"},
        {"send_to", Shows::Modal, "FormMail"},
        {"hlp", Shows::HelpPage, "HlpMain.html"},
        {"שפה", Shows::Custom, "",
         [](MainMenuClicks& t) {
             // English, then Hebrew again, stored for the windows opened later.
             t.click("שפה");
             EXPECT_EQ(GetLang(-1), 1);
             EXPECT_EQ(t.button("Command1(1)")->text(), "Details input");
             t.click("שפה");
             EXPECT_EQ(GetLang(-1), 0);
             EXPECT_EQ(t.button("Command1(1)")->text(), "קליטת נתונים");
         }},
        {"הפעל_סרט", Shows::Custom, "",
         [](MainMenuClicks& t) {
             // The movie plays in a window of its own when Tovel.avi is in the
             // program folder; a fresh folder has none, so nothing plays and
             // the button says why, naming the file it looked for.
             t.boxes.clear();
             t.click("הפעל_סרט");
             EXPECT_FALSE(t.menu()->movie()->isOpen());
             ASSERT_EQ(t.boxes.size(), 1u);
             EXPECT_EQ(t.boxes[0].prompt,
                       QStringLiteral("בתיקיית התוכנית אין סרט פתיחה, ולכן אין מה להציג:\n") +
                           PathText(QDir(t.folder.path()).filePath("Tovel.avi")));
             t.boxes.clear();
         }},
        {"יציאה", Shows::Custom, "",
         [](MainMenuClicks& t) {
             t.click("יציאה");
             EXPECT_FALSE(t.window->isVisible());
         }},
    };
    return rows;
}

} // namespace

TEST_F(MainMenuClicks, EveryEnabledButtonHasItsRow) {
    QSet<QString> rows;
    for (const ClickRow& r : clickRows())
        rows << QString::fromUtf8(r.button);
    const QSet<QString> enabled = enabledButtons();
    for (const QString& name : enabled)
        EXPECT_TRUE(rows.contains(name))
            << "enabled main-menu button without a row in clickRows(): " << name.toStdString();
    for (const QString& name : rows)
        EXPECT_TRUE(enabled.contains(name))
            << "row for a main-menu button that is not enabled: " << name.toStdString();
}

TEST_F(MainMenuClicks, EveryEnabledButtonOpensItsWindowWhenClicked) {
    for (const ClickRow& r : clickRows()) {
        const QString name = QString::fromUtf8(r.button);
        const QString what = QString::fromUtf8(r.what);
        SCOPED_TRACE(r.button);
        if (!button(name) || !button(name)->isEnabled()) continue; // the row test says so
        boxes.clear();
        opened.clear();
        switch (r.shows) {
        case Shows::Modal:
            EXPECT_EQ(clickForModal(name), what);
            break;
        case Shows::Modeless: {
            click(name);
            QWidget* found = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == what && w->isVisible()) found = w;
            ASSERT_NE(found, nullptr) << "no window " << r.what;
            EXPECT_FALSE(found->isModal());
            found->close();
            break;
        }
        case Shows::MdiChild: {
            click(name);
            QMdiSubWindow* found = nullptr;
            for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
                if (sub->widget() && sub->widget()->objectName() == what) found = sub;
            ASSERT_NE(found, nullptr) << "no child window " << r.what;
            found->close();
            break;
        }
        case Shows::Message:
            click(name);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(boxes[0].prompt.contains(what)) << boxes[0].prompt.toStdString();
            break;
        case Shows::HelpPage:
            click(name);
            EXPECT_TRUE(boxes.empty()) << boxes[0].prompt.toStdString();
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_TRUE(opened[0].isLocalFile());
            EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).fileName(), what);
            EXPECT_TRUE(QFileInfo(opened[0].toLocalFile()).isFile());
            break;
        case Shows::Custom:
            r.check(*this);
            break;
        }
    }
}

// An open child window stays in front of the main menu when another menu
// button is pressed, and its own button brings it forward as the user left
// it instead of opening a fresh copy.
TEST_F(MainMenuClicks, AnOpenChildWindowComesForwardAsItWasLeft) {
    QMdiArea* area = window->mdiArea();
    auto subOf = [area](const char* name) -> QMdiSubWindow* {
        for (QMdiSubWindow* s : area->subWindowList())
            if (s->widget() && s->widget()->objectName() == QString::fromUtf8(name)) return s;
        return nullptr;
    };
    testsupport::Press(button("Command1(5)"));
    QMdiSubWindow* cards = subOf("FrmTicket");
    ASSERT_NE(cards, nullptr);
    const QPointer<QWidget> first = cards->widget();
    // Out of the way of the menu's buttons, as a user drags it.
    cards->move(area->width() - cards->width(), area->height() - cards->height());
    auto* male = first->findChild<QAbstractButton*>("זכר");
    ASSERT_NE(male, nullptr);
    const bool ticked = male->isChecked();
    testsupport::Press(male);
    ASSERT_NE(male->isChecked(), ticked);

    testsupport::Press(button("Command1(4)"));
    ASSERT_NE(subOf("FrmfriendQuestion"), nullptr);
    subOf("FrmfriendQuestion")->move(0, area->height() - subOf("FrmfriendQuestion")->height());
    const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
    ASSERT_FALSE(stack.isEmpty());
    EXPECT_EQ(stack.first()->widget(), menu()); // the menu lies under every child window
    EXPECT_GT(stack.indexOf(cards), 0);

    testsupport::Press(button("Command1(5)"));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(subOf("FrmTicket"), cards);
    EXPECT_EQ(area->activeSubWindow(), cards);
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), cards);
    EXPECT_NE(male->isChecked(), ticked); // the tick is kept
    int copies = 0;
    for (QMdiSubWindow* s : area->subWindowList())
        if (s->widget() && s->widget()->objectName() == "FrmTicket") ++copies;
    EXPECT_EQ(copies, 1);
}

// Every menu button of a child window, pressed again while its window is
// open but minimised, brings that same window forward restored instead of a
// second copy; once closed, the window opens fresh.
TEST_F(MainMenuClicks, EveryChildWindowButtonBringsTheOpenWindowForward) {
    QMdiArea* area = window->mdiArea();
    auto copies = [area](const QString& name) {
        QList<QMdiSubWindow*> found;
        for (QMdiSubWindow* s : area->subWindowList())
            if (s->widget() && s->widget()->objectName() == name) found << s;
        return found;
    };
    int rows = 0;
    for (const ClickRow& r : clickRows()) {
        if (r.shows != Shows::MdiChild) continue;
        ++rows;
        const QString name = QString::fromUtf8(r.button);
        const QString what = QString::fromUtf8(r.what);
        SCOPED_TRACE(r.button);
        click(name);
        ASSERT_EQ(copies(what).size(), 1);
        QMdiSubWindow* sub = copies(what).first();
        const QPointer<QWidget> first = sub->widget();
        sub->showMinimized();
        ASSERT_TRUE(sub->isMinimized());
        click(name);
        ASSERT_FALSE(first.isNull());
        ASSERT_EQ(copies(what).size(), 1);
        EXPECT_EQ(copies(what).first(), sub);
        EXPECT_EQ(sub->widget(), first.data());
        EXPECT_FALSE(sub->isMinimized());
        EXPECT_TRUE(sub->isVisible());
        EXPECT_EQ(area->activeSubWindow(), sub);
        EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), sub);
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(first.isNull());
        // Closed, it opens fresh.
        click(name);
        ASSERT_EQ(copies(what).size(), 1);
        EXPECT_NE(copies(what).first()->widget(), nullptr);
        copies(what).first()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_GE(rows, 6);
}

// The seating editor is a window of its own: its button, pressed again while
// the editor is open (minimised, moved and with a marking begun), brings that
// same editor forward as it was left instead of a second one; once closed,
// the button opens a fresh editor.
TEST_F(MainMenuClicks, TheSeatingEditorButtonBringsTheOpenEditorForward) {
    auto editors = [] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<seating::FrmMappingGraphics*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = dynamic_cast<seating::FrmMappingGraphics*>(w)) found << e;
        return found;
    };
    click("Command1(12)");
    ASSERT_EQ(editors().size(), 1);
    const QPointer<seating::FrmMappingGraphics> first = editors().first();
    ASSERT_TRUE(first->isVisible());
    testsupport::ChooseMenuItem(first->סמן_שטח);
    ASSERT_TRUE(first->markingMode());
    const QPoint place = first->pos() + QPoint(40, 30);
    first->move(place);
    first->showMinimized();
    ASSERT_TRUE(first->isMinimized());

    click("Command1(12)");
    ASSERT_FALSE(first.isNull());
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors().first(), first.data());
    EXPECT_EQ(seating::OpenMappingEditor(), first.data());
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isMinimized());
    EXPECT_TRUE(first->markingMode()); // what the user began is kept
    EXPECT_EQ(first->pos(), place);
    EXPECT_TRUE(QTest::qWaitForWindowActive(first.data()));

    first->close();
    EXPECT_TRUE(editors().isEmpty());
    EXPECT_TRUE(first.isNull());
    click("Command1(12)");
    ASSERT_EQ(editors().size(), 1);
    EXPECT_TRUE(editors().first()->isVisible());
    EXPECT_FALSE(editors().first()->markingMode());
    editors().first()->close();
}
