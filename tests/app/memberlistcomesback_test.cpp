// The member list the main menu opens as a modal window ("אלפון" with
// "טופס קליטה חדש" on): a member another station on the same folder adds
// while the user is in another window shows in the list and its count line
// as soon as the user is back at the list, with no click into the grid; the
// list stands on the member it stood on and keeps the name typed into its
// member box. The other station is this test program run again.
#include "app/frmmain.h"
#include "app/frmtovel.h"
#include "app/startup.h"
#include "db/settings.h"
#include "members/frmalfon.h"
#include "members/frmfrienddisplay.h"
#include "members/memberstore.h"
#include "members/memberwindow.h"
#include "menupress.h"
#include "reports/engine/report.h"
#include "shellfixture.h"
#include "support/boxes.h"
#include "support/focus.h"
#include "support/press.h"
#include "support/stations.h"
#include "support/typetext.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <functional>

using namespace tovel;

namespace {

const char* const kStationVariable = "TOVEL_MEMBER_LIST_BACK_STATION";

} // namespace

// The other station: FOLDER. Adds member 5, "דן אבי", through the routine the
// member windows use.
TEST(MemberListBackStation, AddsAMember) {
    const QString folder = qEnvironmentVariable(kStationVariable);
    if (folder.isEmpty()) GTEST_SKIP() << "runs as the other station only";
    QString error;
    ASSERT_TRUE(OpenDataFiles(folder, &error)) << error.toStdString();
    const members::Outcome added = members::SaveMember(
        0, {{"family", "דן"}, {"privt", "אבי"}, {"min", 1}, {"status", "חבר"}}, {});
    ASSERT_TRUE(added.ok) << added.error.toStdString();
    ASSERT_EQ(added.id, 5);
    CloseDataFiles();
}

namespace {

// Where the user goes from the list while the other station adds.
enum class Away {
    RecordWindow,
    ReportWindow,
    OtherProgram,
    // Back from another program by the main window (the list has no entry
    // of its own in the task bar): the system activates the window the list
    // stands over.
    OtherProgramByTheMainWindow,
};

struct Case {
    const char* name;
    Away away;
};

const Case kCases[] = {
    {"BackFromTheMembersRecord", Away::RecordWindow},
    {"BackFromThePrintPreview", Away::ReportWindow},
    {"BackFromAnotherProgram", Away::OtherProgram},
    {"BackFromAnotherProgramByTheMainWindow", Away::OtherProgramByTheMainWindow},
};

// Runs `step` on the modal window of kind W once it is the active window,
// from a timer of its own, so that the step may open a modal window too.
// Gives up after about ten seconds, closing what is up so the test ends.
template <class W> void WhenUp(const std::function<void(W*)>& step, int triesLeft = 1000) {
    QTimer::singleShot(10, [step, triesLeft] {
        auto* w = dynamic_cast<W*>(QApplication::activeModalWidget());
        if (w && w->isActiveWindow()) {
            step(w);
            return;
        }
        if (triesLeft == 0) {
            ADD_FAILURE() << "the awaited window did not come up";
            if (QWidget* up = QApplication::activeModalWidget()) up->close();
            return;
        }
        WhenUp<W>(step, triesLeft - 1);
    });
}

class MemberListComesBack : public RealStartupFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        RealStartupFixture::SetUp();
        window = std::make_unique<FrmTovel>();
        const StartupResult r = RunStartup(*window, folder.path());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_TRUE(SetSetting(DbMain(), QStringLiteral("NewInput"), 1));
        for (const char* family : {"אבני", "ברק", "גל", "כהן"}) {
            const members::Outcome o = members::SaveMember(
                0, {{"family", family}, {"privt", "משה"}, {"min", 1}, {"status", "חבר"}}, {});
            ASSERT_TRUE(o.ok) << o.error.toStdString();
        }
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window.reset();
        RealStartupFixture::TearDown();
    }
    void addAtTheOtherStation() {
        std::vector<std::unique_ptr<QProcess>> stations;
        stations.push_back(testsupport::StartStation(
            QStringLiteral("MemberListBackStation.AddsAMember"), kStationVariable,
            QFileInfo(DbMain().databaseName()).absolutePath()));
        testsupport::ExpectStationsSucceed(stations);
    }
    static QString countLine(const QWidget* list) {
        return list->findChild<QLabel*>("DbData")->text();
    }
    static QPushButton* button(QWidget* w, const char* name) {
        return w->findChild<QPushButton*>(QString::fromUtf8(name));
    }
    std::unique_ptr<FrmTovel> window;
};

TEST_P(MemberListComesBack, TheListShowsTheMemberAddedElsewhere) {
    const Case& c = GetParam();
    testsupport::Boxes answers(vb::vbNo);
    struct Seen {
        bool ran = false;
        QString countBefore, count, typedBefore, typed;
        int rows = 0;
        long long standing = 0, standingBefore = 0;
        bool fiveListed = false;
    };
    Seen seen;
    WhenUp<members::Frmalfon>([&](members::Frmalfon* list) {
        seen.ran = true;
        seen.countBefore = countLine(list);
        // The user types the start of a name into the member box: the list
        // stands on "גל משה", member 3.
        auto* box = list->findChild<QComboBox*>("רשימת_חברים");
        testsupport::Press(box->lineEdit());
        box->lineEdit()->selectAll();
        testsupport::TypeText(box->lineEdit(), QStringLiteral("גל"));
        seen.standingBefore = list->currentId();
        seen.typedBefore = box->currentText();
        const auto back = [&seen](members::Frmalfon* list) {
            // Back at the list: no click into it, only time for it to follow.
            const auto followed = [&] { return list->rowCount() == 5; };
            for (int i = 0; i < 100 && !followed(); ++i)
                QTest::qWait(10);
            seen.rows = list->rowCount();
            seen.count = countLine(list);
            seen.standing = list->currentId();
            seen.typed = list->findChild<QComboBox*>("רשימת_חברים")->currentText();
            for (int r = 0; r < list->rowCount(); ++r)
                seen.fiveListed = seen.fiveListed || list->rowTexts(r).contains("5");
            testsupport::Press(button(list, "סיום"));
        };
        switch (c.away) {
        case Away::RecordWindow:
            WhenUp<members::FrmAlfonD>([&](members::FrmAlfonD* record) {
                addAtTheOtherStation();
                testsupport::Press(button(record, "סיום"));
                WhenUp<members::Frmalfon>(back);
            });
            testsupport::Press(button(list, "UpDateRec"));
            break;
        case Away::ReportWindow:
            WhenUp<reports::report>([&](reports::report* preview) {
                addAtTheOtherStation();
                EXPECT_TRUE(testsupport::PressCloseBox(preview));
                WhenUp<members::Frmalfon>(back);
            });
            testsupport::Press(button(list, "דוח(0)"));
            break;
        case Away::OtherProgram:
        case Away::OtherProgramByTheMainWindow: {
            QWidget other;
            other.resize(300, 200);
            ASSERT_TRUE(testsupport::Activate(&other));
            addAtTheOtherStation();
            // The user clicks the list's window, or the main window's entry
            // in the task bar, to come back.
            if (c.away == Away::OtherProgram) {
                ASSERT_TRUE(testsupport::Activate(list));
            } else {
                QWidget* main = list->parentWidget()->window();
                main->activateWindow();
                QApplication::processEvents();
            }
            other.hide();
            WhenUp<members::Frmalfon>(back);
            break;
        }
        }
    });
    PressMenuButton(*window, "Command1(0)");
    ASSERT_TRUE(seen.ran) << "no member list came up";
    EXPECT_EQ(seen.countBefore, "נבחרו 4 מתוך 4 רשומות");
    ASSERT_EQ(seen.standingBefore, 3);
    ASSERT_TRUE(seen.typedBefore.startsWith("גל")) << seen.typedBefore.toStdString();
    EXPECT_EQ(seen.rows, 5);
    EXPECT_TRUE(seen.fiveListed);
    EXPECT_EQ(seen.count, "נבחרו 5 מתוך 5 רשומות");
    EXPECT_EQ(seen.standing, 3);
    EXPECT_EQ(seen.typed, seen.typedBefore);
    EXPECT_TRUE(answers.calls.isEmpty()) << answers.prompts().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Members, MemberListComesBack, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The member browser the main menu opens in its area ("טופס קליטה חדש" off):
// the user leaves it for a window the main menu opens over it and closes that
// window, or leaves the program and comes back.
const Case kBrowserCases[] = {
    {"BackFromTheMembersRecord", Away::RecordWindow},
    {"BackFromAnotherProgram", Away::OtherProgram},
};

class BrowserComesBack : public MemberListComesBack {};

TEST_P(BrowserComesBack, TheBrowserShowsTheMemberAddedElsewhere) {
    const Case& c = GetParam();
    ASSERT_TRUE(SetSetting(DbMain(), QStringLiteral("NewInput"), 0));
    testsupport::Boxes answers(vb::vbNo);
    PressMenuButton(*window, "Command1(0)");
    auto* browser = ShownChild<members::FrmFriendDisplay>(*window);
    ASSERT_NE(browser, nullptr) << "no browser came up";
    const auto count = [browser] { return browser->findChild<QLabel*>("מספר_המתפללים")->text(); };
    ASSERT_EQ(count(), "נבחרו 4 מתוך 4 מתפללים");
    auto* box = browser->findChild<QComboBox*>("רשימת_חברים");
    testsupport::Press(box->lineEdit());
    box->lineEdit()->selectAll();
    testsupport::TypeText(box->lineEdit(), QStringLiteral("גל"));
    const QString typed = box->currentText();
    ASSERT_TRUE(typed.startsWith("גל")) << typed.toStdString();
    ASSERT_EQ(browser->currentId(), 3);
    if (c.away == Away::RecordWindow) {
        PressMenuButton(*window, "Command1(1)");
        auto* record = ShownChild<members::FrmDetails>(*window);
        ASSERT_NE(record, nullptr) << "no record window came up";
        ASSERT_EQ(window->mdiArea()->activeSubWindow()->widget(), record);
        addAtTheOtherStation();
        testsupport::Press(button(record, "סיום"));
        ASSERT_EQ(ShownChild<members::FrmDetails>(*window), nullptr);
        // The user comes back by the browser's title bar.
        auto* sub = qobject_cast<QMdiSubWindow*>(browser->parentWidget());
        ASSERT_NE(sub, nullptr);
        testsupport::Press(sub, Qt::LeftButton, {}, QPoint(sub->width() / 2, browser->y() / 2));
    } else {
        QWidget other;
        other.resize(300, 200);
        ASSERT_TRUE(testsupport::Activate(&other));
        addAtTheOtherStation();
        ASSERT_TRUE(testsupport::Activate(window.get()));
        other.hide();
    }
    // Back at the browser, with no click into it.
    ASSERT_EQ(window->mdiArea()->activeSubWindow()->widget(), browser);
    for (int i = 0; i < 100 && count() != "נבחרו 5 מתוך 5 מתפללים"; ++i)
        QTest::qWait(10);
    EXPECT_EQ(count(), "נבחרו 5 מתוך 5 מתפללים");
    EXPECT_EQ(browser->currentId(), 3);
    EXPECT_EQ(box->currentText(), typed);
    EXPECT_TRUE(answers.calls.isEmpty()) << answers.prompts().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Members, BrowserComesBack, ::testing::ValuesIn(kBrowserCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
