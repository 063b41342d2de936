// The member picker while another station works on the same data folder
// (this test program run again as a second process): the choice is this
// station's own, so storing it waits for no other station, and the picker
// waiting for its user holds nothing of the file.
#include "cardfixture.h"
#include "db/stationwait.h"
#include "members/frmselect.h"
#include "support/boxes.h"
#include "support/focus.h"
#include "support/otherstation.h"
#include "support/press.h"
#include "support/sql.h"

#include <QListWidget>
#include <QPushButton>

using namespace cardtest;
using namespace tovel::members;

namespace {

class ChoiceStations : public CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        for (int id = 1; id <= 3; ++id)
            member(id, QString("משפחה %1").arg(id), "פרטי", true, "חבר");
        mark({1, 2, 3});
        before_ = tovel::StationWaitTimeout();
        // A choice that waited would give up soon.
        tovel::setStationWaitTimeout(1500);
    }
    void TearDown() override {
        tovel::setStationWaitTimeout(before_);
        CardFixture::TearDown();
    }
    // The picker over the three members, shown as the user meets it.
    struct Picker {
        FrmSelect window;
        QListWidget* source() { return window.findChild<QListWidget*>("source"); }
        void press(const char* name) {
            testsupport::Press(window.findChild<QPushButton*>(QString::fromUtf8(name)));
        }
        // The first proposal to the chosen list.
        void chooseFirst() {
            testsupport::Press(source()->viewport(), Qt::LeftButton, {},
                               source()->visualItemRect(source()->item(0)).center());
            press("Copy1");
        }
    };
    int before_ = 0;
};

// Another station holds the file's write lock while this user confirms his
// choice: it is stored at once, and no box says otherwise.
TEST_F(ChoiceStations, AChoiceIsStoredWhileAnotherStationWrites) {
    Picker p;
    ASSERT_TRUE(testsupport::Activate(&p.window));
    p.chooseFirst();
    testsupport::Boxes boxes(vb::vbOK);
    {
        testsupport::WriteLockAtOtherStation other(DbMain().databaseName());
        ASSERT_TRUE(other.held());
        p.press("Action");
        EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
        EXPECT_FALSE(p.window.isVisible());
        EXPECT_EQ(MarkedMembers(DbMain()), QVector<long long>{1});
    }
}

// While the picker waits for its user, the other station's save goes
// through.
TEST_F(ChoiceStations, AnotherStationSavesWhileThePickerWaits) {
    Picker p;
    ASSERT_TRUE(testsupport::Activate(&p.window));
    p.chooseFirst();
    EXPECT_EQ(testsupport::SaveAtOtherStation(
                  DbMain().databaseName(),
                  QStringLiteral("UPDATE TBmitpall SET city = 'צפת' WHERE ID = 2")),
              QString());
    EXPECT_EQ(testsupport::Value("SELECT city FROM TBmitpall WHERE ID = 2").toString(), "צפת");
    p.press("Action");
    EXPECT_EQ(MarkedMembers(DbMain()), QVector<long long>{1});
}

} // namespace
