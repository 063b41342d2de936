// The member browser the main menu opens ("אלפון", with "טופס קליטה חדש"
// off) while members are added: a member saved in the record window the main
// menu opens beside it shows in the browser at once, and one added at another
// station on the same folder, under the number of a member it deleted, shows
// when the user comes back to the browser. The other station is this test
// program run again.
#include "app/frmmain.h"
#include "app/frmtovel.h"
#include "app/startup.h"
#include "db/newdb.h"
#include "db/settings.h"
#include "members/frmfrienddisplay.h"
#include "members/helpers.h"
#include "members/memberstore.h"
#include "members/memberwindow.h"
#include "menupress.h"
#include "shellfixture.h"
#include "support/boxes.h"
#include "support/press.h"
#include "support/stations.h"
#include "support/typetext.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>

using namespace tovel;

namespace {

const char* const kStationVariable = "TOVEL_MEMBER_LIST_STATION";

} // namespace

// The other station: FOLDER. Deletes member 4 and adds a new member, who
// takes number 4, through the routines the member windows use.
TEST(MemberListStation, ReplacesMemberFour) {
    const QString folder = qEnvironmentVariable(kStationVariable);
    if (folder.isEmpty()) GTEST_SKIP() << "runs as the other station only";
    QString error;
    ASSERT_TRUE(OpenDataFiles(folder, &error)) << error.toStdString();
    ASSERT_TRUE(members::DeleteMember(4).ok);
    const members::Outcome added = members::SaveMember(
        0, {{"family", "חדשני"}, {"privt", "נכנס"}, {"min", 1}, {"status", "חבר"}}, {});
    ASSERT_TRUE(added.ok) << added.error.toStdString();
    ASSERT_EQ(added.id, 4);
    CloseDataFiles();
}

namespace {

struct Case {
    const char* name;
    bool here;            // added in the record window here, else at the other station
    const char* count;    // the browser's count line afterwards
    const char* fourName; // the name the browser shows under number 4
};

const Case kCases[] = {
    {"SavedInTheRecordWindowBeside", true, "נבחרו 5 מתוך 5 מתפללים", "כהן משה"},
    {"AddedAtAnotherStationUnderAFreedNumber", false, "נבחרו 4 מתוך 4 מתפללים", "חדשני נכנס"},
};

class MemberListFollows : public RealStartupFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        RealStartupFixture::SetUp();
        window = std::make_unique<FrmTovel>();
        const StartupResult r = RunStartup(*window, folder.path());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_TRUE(SetSetting(DbMain(), QStringLiteral("NewInput"), 0));
        const char* families[] = {"אבני", "ברק", "גל", "כהן"};
        for (const char* family : families) {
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
    void pressMenu(const char* name) { PressMenuButton(*window, name); }
    template <class W> W* shown() const { return ShownChild<W>(*window); }
    // The browser's name column by member number.
    static QString nameOf(members::FrmFriendDisplay* b, long long id) {
        const QAbstractItemModel* m = b->findChild<QTableView*>("Reshet")->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 3).data().toLongLong() == id) return m->index(r, 2).data().toString();
        return QString();
    }
    static QString countLine(members::FrmFriendDisplay* b) {
        return b->findChild<QLabel*>("מספר_המתפללים")->text();
    }
    void addHere() {
        pressMenu("Command1(1)");
        auto* record = shown<members::FrmDetails>();
        ASSERT_NE(record, nullptr) << "no record window came up";
        for (const auto& [box, text] : {std::pair{"משפחה", "דרור"}, std::pair{"פרטי", "יוסי"}}) {
            QLineEdit* e = membertest::Edit(record, QString::fromUtf8(box));
            testsupport::Press(e);
            e->selectAll();
            testsupport::TypeText(e, QString::fromUtf8(text));
        }
        membertest::Click(record, "שמור");
        ASSERT_EQ(record->loadedNumber(), 5);
    }
    void addAtTheOtherStation() {
        std::vector<std::unique_ptr<QProcess>> stations;
        stations.push_back(testsupport::StartStation(
            QStringLiteral("MemberListStation.ReplacesMemberFour"), kStationVariable,
            QFileInfo(DbMain().databaseName()).absolutePath()));
        testsupport::ExpectStationsSucceed(stations);
    }
    std::unique_ptr<FrmTovel> window;
};

TEST_P(MemberListFollows, TheBrowserShowsTheMemberAdded) {
    const Case& c = GetParam();
    testsupport::Boxes answers(vb::vbYes);
    pressMenu("Command1(0)");
    members::FrmFriendDisplay* browser = shown<members::FrmFriendDisplay>();
    ASSERT_NE(browser, nullptr) << "no browser came up";
    ASSERT_EQ(countLine(browser), "נבחרו 4 מתוך 4 מתפללים");
    if (c.here) {
        addHere();
        // The record window stays the one the user works in.
        ASSERT_EQ(window->mdiArea()->activeSubWindow()->widget(), shown<members::FrmDetails>());
    } else {
        addAtTheOtherStation();
        // Back at the browser, as the main menu brings it forward.
        pressMenu("Command1(0)");
        ASSERT_EQ(window->mdiArea()->activeSubWindow()->widget(), browser);
    }
    const auto followed = [&] {
        return countLine(browser) == QString::fromUtf8(c.count) &&
               nameOf(browser, 4).simplified() == QString::fromUtf8(c.fourName);
    };
    for (int i = 0; i < 500 && !followed(); ++i)
        QTest::qWait(10);
    EXPECT_EQ(countLine(browser), QString::fromUtf8(c.count));
    EXPECT_EQ(nameOf(browser, 4).simplified(), QString::fromUtf8(c.fourName).simplified());
    if (c.here) {
        EXPECT_EQ(nameOf(browser, 5).simplified(), QStringLiteral("דרור יוסי"));
    }
    EXPECT_FALSE(answers.said(QStringLiteral("לא נשמר")))
        << answers.prompts().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Members, MemberListFollows, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
