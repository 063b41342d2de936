// The fixed events and a week's sold roles typed at two stations at once: the
// other station is this test program run again with its own weekly record
// window, opened before this station types, so that each window holds the
// list as it was before the other one's keystrokes.
#include "weekfixture.h"

#include "common/dbmain.h"
#include "db/newdb.h"
#include "schedule/week/frmweek.h"
#include "support/boxes.h"
#include "support/stations.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QTabWidget>
#include <optional>

using namespace weektest;
using namespace tovel::week;

namespace {

const char* const kVariable = "TOVEL_WEEK_SLOT_STATION";

void showPageOf(QWidget* w, int page) {
    w->findChild<QTabWidget*>(QStringLiteral("כרטיסיה_שבת_שבוע"))->setCurrentIndex(page);
}

// The other station: FOLDER|PAGE|BOX|TEXT|READY|GO. Opens its window, says
// so in the file READY, waits for the file GO, then types TEXT into BOX on
// page PAGE. A question is answered by its default (No).
TEST(WeekSlotStation, TypesIntoASlot) {
    const QStringList parts = qEnvironmentVariable(kVariable).split(u'|');
    if (parts.size() != 6) GTEST_SKIP() << "runs only as the other station";
    tovel::setTodayOverride(tovel::CivilDate{2024, 11, 5});
    ASSERT_TRUE(tovel::OpenDataFiles(parts[0]));
    QStringList said;
    tovel::setMsgBoxHandler([&](const tovel::MsgBoxCall& call) {
        said << call.prompt;
        return vb::vbNo;
    });
    {
        FrmWeek w;
        w.show();
        showPageOf(&w, parts[1].toInt());
        testsupport::WriteStationFile(parts[4], QStringLiteral("ready"));
        testsupport::WaitForGo(parts[5]);
        type(&w, parts[2], parts[3]);
    }
    tovel::setMsgBoxHandler({});
    EXPECT_TRUE(said.isEmpty()) << said.join('|').toStdString();
    tovel::CloseDataFiles();
    tovel::setTodayOverride(std::nullopt);
}

// One list: its page, three boxes of three slots, and the stored slots.
struct SlotCase {
    const char* name;
    int page;
    QString first, second, third; // boxes of slots 1, 2 and 3
    QString stored;               // the slots' first field by ID
};

const SlotCase kCases[] = {
    {"fixed events", 2, "ארוע_קבוע(0)", "ארוע_קבוע(1)", "ארוע_קבוע(2)",
     "SELECT ifnull(אירוע, '') FROM TBeroeimkvoeim ORDER BY ID"},
    {"sold roles", 3, "מכירה(0)", "מכירה(1)", "מכירה(2)",
     "SELECT ifnull(תפקיד, '') FROM TBmecirot WHERE שנה = 'תשפה' AND פרשה = 'לך לך' ORDER BY ID"},
};

class SlotsAtTwoStations : public WeekData {
protected:
    // Starts the other station on `box` with `text`, its window open.
    void startOther(const SlotCase& c, const QString& box, const QString& text) {
        ready_ = folder_.file(QStringLiteral("ready"));
        go_ = folder_.file(QStringLiteral("go"));
        QFile::remove(ready_);
        QFile::remove(go_);
        station_ = testsupport::StartStation(
            QStringLiteral("WeekSlotStation.TypesIntoASlot"), kVariable,
            QStringList{folder_.path(), QString::number(c.page), box, text, ready_, go_}.join(
                u'|'));
        ASSERT_TRUE(station_->waitForStarted());
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(ready_) && t.elapsed() < 60000)
            QTest::qWait(10);
        ASSERT_TRUE(QFile::exists(ready_));
    }
    // Lets the other station type, and waits for it.
    void letOtherType() {
        QFile(go_).open(QIODevice::WriteOnly);
        ASSERT_TRUE(station_->waitForFinished(120000));
        EXPECT_EQ(station_->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(station_->exitCode(), 0);
    }
    QStringList firstThree(const SlotCase& c) { return rows(c.stored).mid(0, 3); }
    // The window opened on the case's page, over empty lists.
    FrmWeek& openEmpty(const SlotCase& c) {
        window_.reset();
        exec("DELETE FROM TBeroeimkvoeim");
        exec("DELETE FROM TBmecirot");
        window_.emplace();
        window_->show();
        showPageOf(&*window_, c.page);
        return *window_;
    }
    void TearDown() override {
        window_.reset();
        WeekData::TearDown();
    }
    std::optional<FrmWeek> window_;

    QString ready_, go_;
    std::unique_ptr<QProcess> station_;
};

// Each station types into its own slot: both entries stay, and each window
// shows the other's once it stores again.
TEST_F(SlotsAtTwoStations, EachStationsSlotIsKept) {
    for (const SlotCase& c : kCases) {
        SCOPED_TRACE(c.name);
        FrmWeek& w = openEmpty(c);
        startOther(c, c.second, "eventB");
        type(&w, c.first, "eventA");
        letOtherType();
        EXPECT_EQ(firstThree(c), (QStringList{"eventA", "eventB", ""}));
        // This window's next keystroke keeps the other's slot and shows it.
        type(&w, c.third, "x");
        EXPECT_EQ(firstThree(c), (QStringList{"eventA", "eventB", "x"}));
        EXPECT_EQ(shown(&w, c.second), "eventB");
        EXPECT_TRUE(boxes.isEmpty()) << prompts().join('|').toStdString();
    }
}

// Coming back to the window shows the other station's entries.
TEST_F(SlotsAtTwoStations, ComingBackShowsTheOtherStationsSlot) {
    for (const SlotCase& c : kCases) {
        SCOPED_TRACE(c.name);
        FrmWeek& w = openEmpty(c);
        ASSERT_TRUE(activate(&w));
        startOther(c, c.second, "eventB");
        letOtherType();
        EXPECT_EQ(shown(&w, c.second), "") << "nothing moves while the user stays";
        QWidget elsewhere(nullptr, Qt::Window);
        ASSERT_TRUE(activate(&elsewhere));
        elsewhere.hide();
        ASSERT_TRUE(activate(&w));
        QTest::qWait(50);
        EXPECT_EQ(shown(&w, c.second), "eventB");
        EXPECT_EQ(firstThree(c), (QStringList{"", "eventB", ""}));
    }
}

// A slot typed into at both: the question names both texts; its default
// keeps the other station's text, which the window then shows; Yes stores
// this station's.
TEST_F(SlotsAtTwoStations, ASlotChangedAtBothIsAsked) {
    for (const SlotCase& c : kCases) {
        for (const bool mine : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (mine ? ", yes" : ", enter"));
            FrmWeek& w = openEmpty(c);
            startOther(c, c.first, "eventB");
            letOtherType();
            std::optional<testsupport::EnterOnBoxes> enter;
            enter.emplace(mine ? std::optional(QMessageBox::Yes) : std::nullopt);
            edit(&w, c.first)->setFocus();
            keys(edit(&w, c.first), "א");
            ASSERT_EQ(enter->asked.size(), 1);
            EXPECT_TRUE(enter->asked[0].contains("\"eventB\"") && enter->asked[0].contains("\"א\""))
                << enter->asked[0].toStdString();
            if (!mine) {
                EXPECT_EQ(enter->pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
            }
            enter.reset();
            if (mine) {
                EXPECT_EQ(firstThree(c), (QStringList{"א", "", ""}));
                EXPECT_EQ(shown(&w, c.first), "א");
            } else {
                EXPECT_EQ(firstThree(c), (QStringList{"eventB", "", ""}));
                EXPECT_EQ(shown(&w, c.first), "eventB");
            }
        }
    }
}

} // namespace
