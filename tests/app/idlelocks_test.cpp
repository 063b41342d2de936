// A station that waits for its user holds nothing of the data file: while
// each window of the main menu and each page of the finance hub is open, and
// once all were closed again, another process finds none of SQLite's locks
// of this station on Tovel.dat, and at the end no connection of the program
// has a statement in progress or a transaction open.
#include "app/frmmain.h"
#include "app/frmtovel.h"
#include "app/startup.h"
#include "db/newdb.h"
#include "platform/help.h"
#include "shellfixture.h"
#include "support/openstatements.h"
#include "support/otherstation.h"
#include "support/press.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>
#include <QTimer>

using namespace tovel;

namespace {

// Buttons that open no window of the data: the exit, the help page in the
// desktop's browser, the language switch and the movie.
const QStringList kNoWindow = {"יציאה", "hlp", "שפה", "הפעל_סרט"};

class IdleStation : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        services().newDb = defaultServices().newDb;
        services().upDataEvents = nullptr;
        setUrlOpener([](const QUrl&) { return true; });
        window = std::make_unique<FrmTovel>();
        const StartupResult r = RunStartup(*window, folder.path());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // More rows than a grid reads at one go, in every list the windows
        // show.
        execAll(DbMain(),
                {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                 "INSERT INTO TBmitpall (ID, family, privt, status, min, city) "
                 "SELECT i, 'משפחה ' || i, 'פרטי', 'חבר', 1, 'צפת' FROM n",
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                 "INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, תאריך_התחייבות, type) "
                 "SELECT i, 1 + i % 20, 10 * i, 'תרומה', '2024-01-01', 1 FROM n",
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                 "INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה, תאריך) "
                 "SELECT i, 1 + i % 20, 'שלישי', 2, 'תשפד', 'נח', '2023-10-21' FROM n",
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                 "INSERT INTO TBhothahot (ID, typ, תיאור, סכום, תאריך_תשלום) "
                 "SELECT i, 'הוצאה', 'חשמל', i, '2024-01-01' FROM n"});
    }
    void TearDown() override {
        closeAll();
        window.reset();
        setUrlOpener({});
        CloseDataFiles();
        ShellFixture::TearDown();
    }
    QAbstractButton* button(const QString& name) const {
        return window->mainMenu()->findChild<QAbstractButton*>(name);
    }
    QStringList windowButtons() const {
        QStringList names;
        for (QAbstractButton* b : window->mainMenu()->findChildren<QAbstractButton*>())
            if (!b->objectName().isEmpty() && !b->objectName().startsWith(QLatin1String("qt_")) &&
                b->isEnabled() && b->isVisibleTo(window->mainMenu()) &&
                !kNoWindow.contains(b->objectName()))
                names << b->objectName();
        names.sort();
        return names;
    }
    // Every window the click left open, closed as its user closes it.
    void closeAll() {
        if (!window) return;
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            if (sub->widget() != window->mainMenu()) sub->close();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible()) w->close();
        QApplication::processEvents();
    }
    // Another station finds no lock of this one while what `what` names
    // waits for its user.
    static void lookWhileOpen(const QString& what) {
        EXPECT_EQ(testsupport::LocksSeenByOtherStation(DbMain().databaseName()), QString())
            << what.toStdString() << " open";
    }
    // Presses the button; while the window it brings up waits for its user,
    // another station looks for locks. A modal window has `act` run on it
    // and is closed; every other window is closed after.
    void pressAndClose(const QString& name, const std::function<void(QWidget*)>& act = {}) {
        bool looked = false;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w) return;
            watch.stop();
            lookWhileOpen(w->objectName());
            looked = true;
            if (act) act(w);
            w->close();
        });
        watch.start();
        testsupport::Press(button(name));
        watch.stop();
        if (!looked) lookWhileOpen(name);
        closeAll();
    }

    std::unique_ptr<FrmTovel> window;
};

TEST_F(IdleStation, NoLockIsHeldWhileEachWindowAndHubPageWaitsNorOnceAllAreClosed) {
    const QStringList buttons = windowButtons();
    ASSERT_GT(buttons.size(), 10);
    for (const QString& name : buttons) {
        SCOPED_TRACE(name.toStdString());
        pressAndClose(name);
    }
    // The finance hub, page after page as its tabs are clicked.
    int pages = 0;
    pressAndClose("Command1(2)", [&](QWidget* hub) {
        auto* tabs = hub->findChild<QTabBar*>("Tab1");
        ASSERT_NE(tabs, nullptr) << hub->objectName().toStdString();
        for (int i = 0; i < tabs->count(); ++i) {
            testsupport::Press(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            EXPECT_EQ(tabs->currentIndex(), i);
            lookWhileOpen(QStringLiteral("hub page %1").arg(i));
            ++pages;
        }
    });
    EXPECT_GT(pages, 2);
    QTest::qWait(100);
    EXPECT_EQ(testsupport::OpenStatements(), QStringList());
    EXPECT_EQ(testsupport::LocksSeenByOtherStation(DbMain().databaseName()), QString());
}

} // namespace

namespace {

class FirstRun : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        openDb();
        execAll(DbMain(), {"INSERT INTO TBmitpall (ID, family, privt) VALUES (1, 'כהן', 'משה')"});
    }
    std::unique_ptr<FrmTovel> window;
};

// The first run's box for the institution's name waits with the file free:
// another station's save goes through while it is up.
TEST_F(FirstRun, AnotherStationSavesWhileTheNameBoxWaits) {
    testsupport::SaveWhileEachInputBoxWaits other(
        QStringLiteral("UPDATE TBmitpall SET city = 'צפת' WHERE ID = 1"),
        QStringLiteral("בית יוסף"));
    window = std::make_unique<FrmTovel>();
    window->showMainMenu();
    EXPECT_EQ(other.asked, 1);
    EXPECT_EQ(other.saved, QString());
    EXPECT_EQ(scalar("SELECT city FROM TBmitpall WHERE ID = 1").toString(), "צפת");
}

} // namespace
