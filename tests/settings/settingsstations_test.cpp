// The settings window at two stations on one data folder (the other station
// is this test program run again, driving its own settings window): a
// setting changed at both is asked about, its default keeping the other
// station's, and the window shows what is stored.
#include "settings/frmcontrol.h"

#include "common/dbmain.h"
#include "common/lang.h"
#include "db/lookups.h"
#include "db/newdb.h"
#include "db/settings.h"
#include "support/boxes.h"
#include "support/dbtestutil.h"
#include "support/focus.h"
#include "support/stations.h"
#include "support/tempfolder.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace tovel;
using dbtest::One;

namespace {

// The test program plays both stations here: the fixture keeps one settings window open on a
// temporary data folder, and otherStation() starts the program again to store the gift 54 through
// a window of its own. The first window is opened before that happens, so what it loaded is older
// than what is stored when a test then types a different gift. Each test goes on to compare three
// things: the question raised, the value in the database and the text left in the box.
const char* const kStationVariable = "TOVEL_SETTINGS_STATION";

// Types `text` into the gift box of the window and presses Enter.
void TypeGift(FrmControl* window, const QString& text) {
    auto* gift = window->findChild<QLineEdit*>(QStringLiteral("מתנת_עליה"));
    ASSERT_NE(gift, nullptr);
    gift->setFocus();
    // Typing has to replace the gift already shown; otherwise 36 would be added to its digits.
    gift->selectAll();
    QTest::keyClicks(gift, text);
    // Enter ends the typing, and that is when the gift is written. A question raised by the write
    // is answered before this call returns, so callers can check the result at once.
    QTest::keyClick(gift, Qt::Key_Return);
}

// The other station: "FOLDER|gift": stores the gift 54 in its window.
TEST(SettingsStation, StoresTheGift) {
    const QStringList p = qEnvironmentVariable(kStationVariable).split(u'|');
    // An unset variable splits into one empty part, so an ordinary run of the whole suite skips
    // this test. Only the first part, the folder, is read.
    if (p.size() != 2) GTEST_SKIP() << "runs only as the other station";
    QString error;
    ASSERT_TRUE(OpenDataFiles(p[0], &error)) << error.toStdString();
    SetMoneyFrmt();
    {
        // Answers any box at once, since nobody sits at this process to close one; the check below
        // then requires that none came.
        testsupport::Boxes boxes(vb::vbYes);
        QWidget menu;
        FrmControl window(FrmControlHooks{&menu, {}, {}, {}});
        ASSERT_TRUE(testsupport::Activate(&window));
        TypeGift(&window, QStringLiteral("54"));
        EXPECT_TRUE(boxes.calls.isEmpty());
    }
    CloseDataFiles();
}

class SettingsStations : public ::testing::Test {
protected:
    void SetUp() override {
        ClearLangTables();
        QString error;
        ASSERT_TRUE(OpenDataFiles(folder.path(), &error)) << error.toStdString();
        SetMoneyFrmt();
        window = std::make_unique<FrmControl>(FrmControlHooks{&menu, {}, {}, {}});
        ASSERT_TRUE(testsupport::Activate(window.get()));
    }
    void TearDown() override {
        // The window goes before the data files it reads and writes are closed.
        window.reset();
        CloseDataFiles();
    }
    // Blocks until the other process has ended. A failed ASSERT in here leaves only this helper,
    // so the calling test still runs on, marked as failed.
    void otherStation() {
        const auto station =
            testsupport::StartStation("SettingsStation.StoresTheGift", kStationVariable,
                                      folder.path() + QStringLiteral("|gift"));
        ASSERT_TRUE(station->waitForStarted());
        ASSERT_TRUE(station->waitForFinished(120000));
        ASSERT_EQ(station->exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(station->exitCode(), 0);
        // A skipped test also exits with 0, so only the stored value proves that the other station
        // really wrote.
        ASSERT_EQ(stored(), QStringLiteral("54.0"));
    }
    QString stored() {
        // quote() writes a real number with its decimal point, so a gift of 54 reads "54.0" here
        // while the box shows "54".
        return One(DbMain(), QStringLiteral("SELECT quote([מתנת_עליה]) FROM TBcontrol WHERE "
                                            "record = 1"));
    }
    QString shown() { return window->findChild<QLineEdit*>(QStringLiteral("מתנת_עליה"))->text(); }

    TempFolder folder;
    QWidget menu;
    std::unique_ptr<FrmControl> window;
};

TEST_F(SettingsStations, AGiftChangedAtBothIsAskedAndEnterKeepsTheirs) {
    otherStation();
    // Only the question holding this text is shown for real and answered with Enter; any other box
    // would get OK unseen.
    testsupport::RealBoxFor boxes(QStringLiteral("שונתה בעמדה אחרת"), vb::vbOK);
    TypeGift(window.get(), QStringLiteral("36"));
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_TRUE(
        boxes.asked[0].contains(QStringLiteral("מתנה בעליה לתורה: בעמדה האחרת \"54\", כאן \"36\"")))
        << boxes.asked[0].toStdString();
    EXPECT_EQ(boxes.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
    EXPECT_EQ(stored(), QStringLiteral("54.0"));
    // The refused 36 must leave the box too, or the window would show a gift that is not stored.
    EXPECT_EQ(shown(), QStringLiteral("54"));
}

TEST_F(SettingsStations, YesStoresMine) {
    otherStation();
    testsupport::RealBoxFor boxes(QStringLiteral("שונתה בעמדה אחרת"), vb::vbOK, QMessageBox::Yes);
    TypeGift(window.get(), QStringLiteral("36"));
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_EQ(stored(), QStringLiteral("36.0"));
    EXPECT_EQ(shown(), QStringLiteral("36"));
}

TEST_F(SettingsStations, TheWindowShowsTheOtherStationsGiftOnComingBack) {
    const QString before = shown();
    otherStation();
    EXPECT_EQ(shown(), before) << "nothing changes while the user stays in the window";
    // Activating another window and then this one again imitates the user leaving and coming back.
    QDialog elsewhere;
    ASSERT_TRUE(testsupport::Activate(&elsewhere));
    elsewhere.hide();
    ASSERT_TRUE(testsupport::Activate(window.get()));
    QTest::qWait(50);
    EXPECT_EQ(shown(), QStringLiteral("54"));
}

// A types a gift without leaving its box and goes to the main menu; B
// stores its gift; A comes back to the window and leaves the box. A's gift
// is a change of the gift A saw, so the question names both, and its
// default keeps B's.
TEST_F(SettingsStations, AGiftTypedBeforeTheOtherStationsIsAskedAboutOnLeavingTheBox) {
    for (const bool mine : {false, true}) {
        SCOPED_TRACE(mine ? "yes" : "enter");
        // Both passes share one window and file, and the first leaves 54 stored. Writing 7
        // directly gives each pass the same start, which the window picks up when it is next
        // activated.
        ASSERT_TRUE(SetSetting(DbMain(), QStringLiteral("מתנת_עליה"), 7));
        QDialog elsewhere;
        ASSERT_TRUE(testsupport::Activate(&elsewhere));
        elsewhere.hide();
        ASSERT_TRUE(testsupport::Activate(window.get()));
        QTest::qWait(50);
        ASSERT_EQ(shown(), QStringLiteral("7"));
        auto* gift = window->findChild<QLineEdit*>(QStringLiteral("מתנת_עליה"));
        gift->setFocus();
        gift->selectAll();
        // No Enter or Tab follows, so 11 stands in the box while 7 is still stored.
        QTest::keyClicks(gift, QStringLiteral("11"));
        QDialog mainMenu;
        ASSERT_TRUE(testsupport::Activate(&mainMenu));
        otherStation();
        mainMenu.hide();
        testsupport::RealBoxFor boxes(QStringLiteral("שונתה בעמדה אחרת"), vb::vbOK,
                                      mine ? std::optional(QMessageBox::Yes) : std::nullopt);
        ASSERT_TRUE(testsupport::Activate(window.get()));
        QTest::qWait(50);
        // Coming back refreshes an untouched box, but must not replace unsaved typing with 54.
        EXPECT_EQ(shown(), QStringLiteral("11")) << "what the user typed stays in the box";
        gift->setFocus();
        QTest::keyClick(gift, Qt::Key_Tab);
        ASSERT_EQ(boxes.asked.size(), 1) << stored().toStdString();
        EXPECT_TRUE(boxes.asked[0].contains(
            QStringLiteral("מתנה בעליה לתורה: בעמדה האחרת \"54\", כאן \"11\"")))
            << boxes.asked[0].toStdString();
        if (mine) {
            EXPECT_EQ(stored(), QStringLiteral("11.0"));
        } else {
            EXPECT_EQ(boxes.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
            EXPECT_EQ(stored(), QStringLiteral("54.0"));
            EXPECT_EQ(shown(), QStringLiteral("54"));
        }
    }
}

} // namespace
