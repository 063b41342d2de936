// Pictures of the hub's four pages in Hebrew and in English, for a person to look at: runs only
// when TOVEL_SCREENSHOT_DIR names a folder (xvfb-run -a env TOVEL_SCREENSHOT_DIR=/tmp/shots
// QT_QPA_PLATFORM=xcb
//  financehub_tests --gtest_filter=HubScreens.*).
#include "hub.h"
#include "support/press.h"

#include <QCheckBox>
#include <QDir>
#include <QPixmap>
#include <QTabBar>

using namespace hubtest;

namespace {

class HubScreens : public Hub {};

TEST_F(HubScreens, FourPagesAndTheDonorsPageInEnglish) {
    const QString dir = qEnvironmentVariable("TOVEL_SCREENSHOT_DIR");
    // An unset variable and an empty one both read as an empty string, so either skips the test
    // before it stores a row or opens the hub.
    if (dir.isEmpty()) GTEST_SKIP() << "set TOVEL_SCREENSHOT_DIR to take the pictures";
    QDir().mkpath(dir);
    AddMember(1, "כהן", "משה");
    AddMember(2, "לוי", "דוד");
    Line(1, 1, 250, false, "2023-10-01", {{"סיבה", "דמי חבר"}, {"shana", "תשפד"}, {"type", 2}});
    // This paid line is marked as receipted under number 1, so the receipt stored below has ID 1
    // and the same member, date and amount of 100. The other two lines are unpaid and have no
    // receipt.
    Line(2, 1, 100, true, "2024-01-16", {{"מספר_קבלה", 1}, {"הופק", true}});
    Line(3, 2, 180, false, "2024-02-01");
    Insert("TBkabalot", {{"ID", 1},
                         {"שורה", 0},
                         {"typ", "TBteromot"},
                         {"type", 1},
                         {"תאריך", "2024-01-16"},
                         {"IDחבר", 1},
                         {"לכבוד", "כהן משה  "},
                         {"עבור", "נדבה"},
                         {"סכום", 100.0},
                         {"בוטל", false},
                         {"מקור", false},
                         {"הדפס", false}});
    open();
    // The wait runs the event loop, so pending layout and painting are done before a page is
    // grabbed.
    QTest::qWait(200);
    auto* tabs = Find<QTabBar>(hub_.get(), "Tab1");
    // In the order of the tabs: index 2 gives hub-receipts-he.png, then hub-receipts-en.png.
    const char* names[] = {"donors", "expenses", "receipts", "reports"};
    for (int i = 0; i < 4; ++i) {
        tabs->setCurrentIndex(i);
        QTest::qWait(200);
        // A picture that can't be written ends the test here.
        ASSERT_TRUE(hub_->grab().save(dir + QString("/hub-%1-he.png").arg(names[i])));
    }
    tabs->setCurrentIndex(0);
    testsupport::Press(Find<QCheckBox>(hub_.get(), "שפה"));
    for (int i = 0; i < 4; ++i) {
        tabs->setCurrentIndex(i);
        QTest::qWait(200);
        ASSERT_TRUE(hub_->grab().save(dir + QString("/hub-%1-en.png").arg(names[i])));
    }
    tabs->setCurrentIndex(0);
    // The second press undoes the first, leaving the hub in the language it opened in.
    testsupport::Press(Find<QCheckBox>(hub_.get(), "שפה"));
}

} // namespace
