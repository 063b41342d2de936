// The hub's grids show what another station stored once the user comes back
// to the hub: the other station is this test program run again.
#include "hub.h"

#include "common/dbmain.h"
#include "db/dbdef.h"
#include "db/keys.h"
#include "finance/hubgrid.h"
#include "support/stations.h"

#include <QDialog>
#include <QTabBar>
#include <QTableView>

using namespace hubtest;
using namespace tovel::finance;

namespace {

const char* const kStationVariable = "TOVEL_HUB_STORING_STATION";

// The other station: "file|statement", run on the data file.
TEST(HubStoringStation, Stores) {
    const QStringList parts = qEnvironmentVariable(kStationVariable).split(u'|');
    if (parts.size() != 2) GTEST_SKIP() << "runs only as the other station";
    QString error;
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, parts[0], &error)) << error.toStdString();
    EXPECT_TRUE(tovel::RunSql(DbMain(), parts[1], {}, &error)) << error.toStdString();
    tovel::CloseDb(kDbMainConnection);
}

class HubActivation : public Hub {
protected:
    void SetUp() override {
        Hub::SetUp();
        AddMember(1, "כהן", "משה");
        AddMember(2, "לוי", "דוד");
        Line(1, 1, 100, false, "2024-01-15");
        Line(2, 2, 200, false, "2024-01-15");
        Line(3, 2, 50, true, "2024-01-16");
    }
    void otherStation(const QString& sql) {
        const auto station = testsupport::StartStation("HubStoringStation.Stores", kStationVariable,
                                                       DbMain().databaseName() + u'|' + sql);
        ASSERT_TRUE(station->waitForStarted());
        ASSERT_TRUE(station->waitForFinished(60000));
        ASSERT_EQ(station->exitCode(), 0);
    }
    // The user goes to another window and comes back to the hub.
    void comeBack() {
        QDialog elsewhere;
        ASSERT_TRUE(Activate(&elsewhere));
        elsewhere.hide();
        ASSERT_TRUE(Activate(hub_.get()));
        QTest::qWait(50);
    }
    QString current(const char* gridName, const char* key) {
        auto* m = static_cast<HubGridModel*>(grid(gridName)->model());
        const QModelIndex i = grid(gridName)->currentIndex();
        return i.isValid() ? m->cell(i.row(), key).toString() : QString();
    }
};

// The totals line under the grids sums the lines the grid lists, and the
// counters count the rows the grids hold: once the only line is deleted,
// here or at another station (the user then comes back to the hub), the
// grids are empty and so are the totals, never the sum of the line gone.
TEST_F(HubActivation, TheTotalsAndCountsFollowTheGridsWhenTheLastLineGoes) {
    for (const bool here : {true, false}) {
        SCOPED_TRACE(here ? "deleted here" : "deleted at the other station");
        Exec("DELETE FROM TBteromot");
        Line(9, 2, 70, false, "2024-01-15");
        open();
        ASSERT_EQ(column("ReshetTormim", "Memb"), QStringList{"2"});
        ASSERT_EQ(column("ReshetTrumot", "Action"), QStringList{"9"});
        ASSERT_EQ(Label(hub_.get(), "סטטוס")->text(),
                  "סה\"כ זכות = 0    סה\"כ חובה = 70    יתרת חובה= -70");
        if (here) {
            Boxes boxes(vb::vbYes);
            Press(hub_.get(), "מחק_תרומת_מתפלל");
            EXPECT_TRUE(boxes.said("אשר מחיקת רשומה מס' 9"));
        } else {
            otherStation("DELETE FROM TBteromot WHERE ID = 9");
            comeBack();
        }
        EXPECT_EQ(Value("SELECT count(*) FROM TBteromot").toInt(), 0);
        EXPECT_TRUE(column("ReshetTormim", "Memb").isEmpty());
        EXPECT_TRUE(column("ReshetTrumot", "Action").isEmpty());
        EXPECT_EQ(Label(hub_.get(), "סטטוס")->text(),
                  "סה\"כ זכות = 0    סה\"כ חובה = 0    יתרת זכות= 0");
        EXPECT_EQ(Label(hub_.get(), "DbTormim")->text(), "רשומה  0  מ-  0  רשומות");
        EXPECT_EQ(Label(hub_.get(), "DbTrumot")->text(), "רשומה  0  מ-  0  רשומות");
    }
}

TEST_F(HubActivation, LinesStoredElsewhereShowOnComingBackOnTheSameMemberAndLine) {
    open();
    // The user stands on member 2's second line.
    const int row = static_cast<int>(column("ReshetTormim", "Memb").indexOf("2"));
    ASSERT_GE(row, 0);
    grid("ReshetTormim")->setCurrentIndex(grid("ReshetTormim")->model()->index(row, 5));
    ASSERT_EQ(column("ReshetTrumot", "Action").size(), 2);
    const int line = static_cast<int>(column("ReshetTrumot", "Action").indexOf("3"));
    grid("ReshetTrumot")->setCurrentIndex(grid("ReshetTrumot")->model()->index(line, 7));
    otherStation("INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, שולם, type, תאריך_התחייבות) "
                 "VALUES (4, 2, 70, 'נדבה', 0, 1, '2024-01-20')");
    // Nothing changes while the user stays in the hub.
    EXPECT_EQ(column("ReshetTrumot", "Action").size(), 2);
    comeBack();
    QStringList lines = column("ReshetTrumot", "Action");
    lines.sort();
    EXPECT_EQ(lines, (QStringList{"2", "3", "4"}));
    EXPECT_EQ(current("ReshetTormim", "Memb"), "2");
    EXPECT_EQ(current("ReshetTrumot", "Action"), "3");
}

TEST_F(HubActivation, ReceiptsChangedElsewhereShowOnComingBack) {
    for (int id : {1, 2, 3})
        Receipt(id);
    open();
    Find<QTabBar>(hub_.get(), "Tab1")->setCurrentIndex(2);
    QStringList listed = column("רשת_קבלות", "ID");
    listed.sort();
    ASSERT_EQ(listed, (QStringList{"1", "2", "3"}));
    otherStation("DELETE FROM TBkabalot WHERE ID = 2");
    comeBack();
    listed = column("רשת_קבלות", "ID");
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"1", "3"}));
}

} // namespace
