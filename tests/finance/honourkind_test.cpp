// An honour kind renamed in the money line window at two stations on one data
// folder at once: the other station (this test program run again, driving its
// own window) stores its name while this user is typing his. His rename is
// stored against the name his list showed: the clash is asked, its default
// keeping the other station's name, and the list shows what is stored. A
// kind added at both is stored once.
#include "window.h"

#include "common/dbmain.h"
#include "db/lookups.h"
#include "db/newdb.h"
#include "support/longvalues.h"
#include "support/otherstation.h"
#include "support/stations.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace financetest;
using tovel::finance::FrmTrumotD;

namespace {

const char* const kStationVariable = "TOVEL_HONOUR_KIND_STATION";

// Renames the kind shown as "הגבהה" to `to` through the window's button.
void Rename(FrmTrumotD* w) {
    Choose(w, "רשימת_עליות", "הגבהה");
    Press(w, "ערוך_כיבוד_עליה");
}

// The other station: "FOLDER": renames the kind to "שלהם" in its window.
TEST(HonourKindStation, Renames) {
    const QString folder = qEnvironmentVariable(kStationVariable);
    if (folder.isEmpty()) GTEST_SKIP() << "runs only as the other station";
    QString error;
    ASSERT_TRUE(tovel::OpenDataFiles(folder, &error)) << error.toStdString();
    tovel::SetMoneyFrmt(&error);
    {
        Boxes boxes(vb::vbYes);
        Inputs inputs;
        inputs.next(QStringLiteral("שלהם"));
        HubDouble hub;
        FrmTrumotD w(&hub);
        w.prmter = 0;
        w.Form_Load();
        ASSERT_TRUE(Activate(&w));
        Rename(&w);
        EXPECT_EQ(inputs.calls.size(), 1);
        EXPECT_TRUE(boxes.calls.isEmpty());
    }
    tovel::CloseDataFiles();
}

class HonourKind : public MoneyWindow {
protected:
    void SetUp() override {
        MoneyWindow::SetUp();
        hub_.memb = 1;
        Insert("TBtypealiot", {{"ID", 10}, {"Ups", "הגבהה"}});
    }
    // This user's rename, with the other station's stored while his name is
    // being typed.
    void renameAtOnce(FrmTrumotD* w) {
        tovel::setInputBoxHandler([](const tovel::InputBoxCall&) -> std::optional<QString> {
            const QString folder = QFileInfo(DbMain().databaseName()).path();
            const auto station =
                testsupport::StartStation("HonourKindStation.Renames", kStationVariable, folder);
            EXPECT_TRUE(station->waitForStarted());
            EXPECT_TRUE(station->waitForFinished(120000));
            EXPECT_EQ(station->exitCode(), 0);
            EXPECT_EQ(Value("SELECT Ups FROM TBtypealiot WHERE ID = 10").toString(), "שלהם");
            return QStringLiteral("שלי");
        });
        Rename(w);
        tovel::setInputBoxHandler({});
    }
};

TEST_F(HonourKind, ARenameAtBothIsAskedAndEnterKeepsTheirs) {
    FrmTrumotD* w = open(0);
    testsupport::RealBoxFor boxes(QStringLiteral("שונתה בעמדה אחרת"), vb::vbYes);
    renameAtOnce(w);
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_TRUE(
        boxes.asked[0].contains(QStringLiteral("שם כיבוד/עליה: בעמדה האחרת \"שלהם\", כאן \"שלי\"")))
        << boxes.asked[0].toStdString();
    EXPECT_EQ(boxes.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
    EXPECT_EQ(Value("SELECT Ups FROM TBtypealiot WHERE ID = 10").toString(), "שלהם");
    EXPECT_EQ(Shown(w, "רשימת_עליות"), "שלהם");
    EXPECT_LT(Combo(w, "רשימת_עליות")->findText("שלי"), 0);
}

TEST_F(HonourKind, YesStoresMine) {
    FrmTrumotD* w = open(0);
    testsupport::RealBoxFor boxes(QStringLiteral("שונתה בעמדה אחרת"), vb::vbYes, QMessageBox::Yes);
    renameAtOnce(w);
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_EQ(Value("SELECT Ups FROM TBtypealiot WHERE ID = 10").toString(), "שלי");
    EXPECT_EQ(Shown(w, "רשימת_עליות"), "שלי");
}

// A kind typed here and added at the other station while this user's
// question is open: Yes takes the kind as the other station stored it, and
// no second kind of that name is stored.
TEST_F(HonourKind, AKindAddedAtBothIsStoredOnce) {
    FrmTrumotD* w = open(0);
    int asked = 0;
    tovel::setMsgBoxHandler([&](const tovel::MsgBoxCall&) {
        ++asked;
        EXPECT_EQ(testsupport::SaveAtOtherStation(
                      DbMain().databaseName(),
                      QStringLiteral("INSERT INTO TBtypealiot (ID, Ups) VALUES (20, 'פתיחה')")),
                  QString());
        return vb::vbYes;
    });
    TypeInto(w, "רשימת_עליות", "פתיחה");
    Combo(w, "מתפלל")->setFocus(); // leave the list
    tovel::setMsgBoxHandler({});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Value("SELECT group_concat(ID) FROM TBtypealiot WHERE Ups = 'פתיחה'").toString(),
              "20");
    EXPECT_EQ(Shown(w, "רשימת_עליות"), "פתיחה");
    EXPECT_EQ(Combo(w, "רשימת_עליות")->currentData().toInt(), 20);
}

// A kind typed at the longest name its field holds is added whole, and the
// list shows it chosen.
TEST_F(HonourKind, AKindOfTheLongestNameIsAddedWhole) {
    FrmTrumotD* w = open(0);
    Boxes boxes(vb::vbYes);
    TypeInto(w, "רשימת_עליות", testsupport::kLongestHonourKind);
    Combo(w, "מתפלל")->setFocus(); // leave the list
    EXPECT_TRUE(
        boxes.said("אשר הוספת כיבוד '" + testsupport::kLongestHonourKind + "' לרשימת הכיבודים!!!"));
    EXPECT_EQ(Value("SELECT group_concat(Ups) FROM TBtypealiot WHERE length(Ups) = 100").toString(),
              testsupport::kLongestHonourKind);
    EXPECT_EQ(Shown(w, "רשימת_עליות"), testsupport::kLongestHonourKind);
}

} // namespace
