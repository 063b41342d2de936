// One honour edited at two stations on one data folder: the other station is
// this test program run again, driving its own honour entry window. This
// station shows the honour first; the other one changes its note (or deletes
// it) and ends; then this station saves what its user changed.
#include "db/newdb.h"
#include "entrydriver.h"
#include "support/boxes.h"
#include "support/focus.h"
#include "support/stations.h"

#include <QDialog>

using namespace tovel::honours;
using namespace honourstest;

namespace {

const char* const kStationVariable = "TOVEL_HONOUR_EDIT_STATION";

// The other station: "folder|action|note". "save" types the note into
// honour 5 and saves; "delete" deletes it.
TEST(HonourEditStation, ChangesHonourFive) {
    const QStringList parts = qEnvironmentVariable(kStationVariable).split(u'|');
    if (parts.size() != 3) GTEST_SKIP() << "runs only as the other station";
    ASSERT_TRUE(tovel::OpenDataFiles(parts[0]));
    QStringList said;
    tovel::setMsgBoxHandler([&](const tovel::MsgBoxCall& call) {
        said << call.prompt;
        return vb::vbYes;
    });
    if (parts[1] == u"delete") {
        testsupport::Exec("DELETE FROM TBaliot WHERE ID = 5");
    } else if (parts[1] == u"add") {
        EntryWindows e;
        e.fill("לוי דוד (2)", "תשפה", "וירא", "שלישי", "0", "נוסף");
        e.save();
    } else {
        EntryWindows e(5);
        typeInto(e.c<QLineEdit>("הערה"), parts[2]);
        e.save();
    }
    tovel::setMsgBoxHandler({});
    EXPECT_TRUE(said.isEmpty()) << said.join('|').toStdString();
    tovel::CloseDataFiles();
}

class HonourEditStations : public HonoursFixture {
protected:
    void SetUp() override {
        HonoursFixture::SetUp();
        addMember({{"ID", 1}, {"family", "כהן"}, {"privt", "משה"}});
        addMember({{"ID", 2}, {"family", "לוי"}, {"privt", "דוד"}});
        exec("INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה, תאריך, הערה) "
             "VALUES (5, 1, 'שלישי', 2, 'תשפה', 'וירא', '2024-11-16', 'שלישי,וירא')");
    }
    void otherStation(const QString& action, const QString& note = {}) {
        const auto station =
            testsupport::StartStation("HonourEditStation.ChangesHonourFive", kStationVariable,
                                      QStringList{folder_.path(), action, note}.join(u'|'));
        ASSERT_TRUE(station->waitForStarted());
        ASSERT_TRUE(station->waitForFinished(120000));
        ASSERT_EQ(station->exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(station->exitCode(), 0);
    }
    static QString honours() {
        return testsupport::Value("SELECT group_concat(ID || ':' || IDחבר || ':' || הערה, '/') "
                                  "FROM (SELECT * FROM TBaliot ORDER BY ID)")
            .toString();
    }
};

const QString kChanged = QStringLiteral("שונתה בעמדה אחרת");

TEST_F(HonourEditStations, ChangesToOtherFieldsAreBothKept) {
    testsupport::RealBoxFor boxes(kChanged, vb::vbYes);
    EntryWindows e(5);
    otherStation("save", "נדר שלהם");
    choose(e.c<QComboBox>("רשימת_חברים"), "לוי דוד (2)");
    e.save();
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join('|').toStdString();
    EXPECT_EQ(honours(), QStringLiteral("5:2:נדר שלהם"));
}

TEST_F(HonourEditStations, TheSameFieldIsAskedAboutAndEnterKeepsTheirs) {
    testsupport::RealBoxFor boxes(kChanged, vb::vbYes);
    EntryWindows e(5);
    otherStation("save", "נדר שלהם");
    typeInto(e.c<QLineEdit>("הערה"), "נדר שלי");
    choose(e.c<QComboBox>("רשימת_חברים"), "לוי דוד (2)");
    e.save();
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_TRUE(boxes.asked[0].contains("הערה: בעמדה האחרת \"נדר שלהם\", כאן \"נדר שלי\""))
        << boxes.asked[0].toStdString();
    EXPECT_EQ(boxes.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
    EXPECT_EQ(honours(), QStringLiteral("5:1:נדר שלהם"));
    // The window shows the honour as stored.
    EXPECT_EQ(e.c<QLineEdit>("הערה")->text(), QStringLiteral("נדר שלהם"));
}

TEST_F(HonourEditStations, StoreMineStoresHisOverTheirs) {
    testsupport::RealBoxFor boxes(kChanged, vb::vbYes, QMessageBox::Yes);
    EntryWindows e(5);
    otherStation("save", "נדר שלהם");
    typeInto(e.c<QLineEdit>("הערה"), "נדר שלי");
    e.save();
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_EQ(honours(), QStringLiteral("5:1:נדר שלי"));
}

TEST_F(HonourEditStations, AnHonourDeletedMeanwhileIsNeverSavedSilently) {
    for (bool storeAsNew : {false, true}) {
        SCOPED_TRACE(storeAsNew);
        exec("DELETE FROM TBaliot");
        exec("INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה, תאריך, הערה) "
             "VALUES (5, 1, 'שלישי', 2, 'תשפה', 'וירא', '2024-11-16', 'שלישי,וירא')");
        testsupport::RealBoxFor boxes(QStringLiteral("נמחקה בעמדה אחרת"), vb::vbYes,
                                      storeAsNew ? std::nullopt : std::optional(QMessageBox::No));
        EntryWindows e(5);
        otherStation("delete");
        typeInto(e.c<QLineEdit>("הערה"), "נדר שלי");
        e.save();
        ASSERT_EQ(boxes.asked.size(), 1);
        if (storeAsNew) {
            // A new honour, under the first free number, and the user told so.
            EXPECT_EQ(honours(), QStringLiteral("1:1:נדר שלי"));
            EXPECT_TRUE(boxes.said(QStringLiteral("הרשומה נשמרה כרשומה חדשה, מספר 1")));
        } else {
            EXPECT_EQ(honours(), QString());
        }
    }
}

// The honours list shows the honours another station stored once the user
// comes back to it, standing on the honour it stood on.
TEST_F(HonourEditStations, TheListShowsOtherStationsHonoursOnComingBack) {
    exec("INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה, תאריך, הערה) "
         "VALUES (6, 2, 'שלישי', 2, 'תשפה', 'נח', '2024-11-02', 'שלישי,נח')");
    FrmToGoUp list;
    ASSERT_TRUE(testsupport::Activate(&list));
    ASSERT_EQ(ids(&list).size(), 2);
    clickRow(&list, 1);
    const QString standing = ids(&list).value(1);
    otherStation("add");
    EXPECT_EQ(ids(&list).size(), 2); // nothing moves while the user stays
    QDialog elsewhere;
    ASSERT_TRUE(testsupport::Activate(&elsewhere));
    elsewhere.hide();
    ASSERT_TRUE(testsupport::Activate(&list));
    QTest::qWait(50);
    EXPECT_EQ(ids(&list).size(), 3);
    EXPECT_EQ(list.currentId(), standing.toLongLong());
}

} // namespace
