// A money line deleted from the hub's lines grid while another station, on
// the same data file, changed it, deleted it, or deleted it and stored a new
// line that took its number: the other station is this test program run
// again. The line this user saw is what the delete deletes; anything else
// is asked about (No, the default, keeps it) or said.
#include "hub.h"

#include "common/dbmain.h"
#include "db/dbdef.h"
#include "db/shownrow.h"
#include "finance/hubgrid.h"
#include "support/stations.h"

#include <QTableView>

using namespace hubtest;
using namespace tovel::finance;

namespace {

const char* const kStationVariable = "TOVEL_LINE_DELETE_STATION";

const QStringList kLineFields{QStringLiteral("IDחבר"), QStringLiteral("סכום"),
                              QStringLiteral("סיבה"),  QStringLiteral("שולם"),
                              QStringLiteral("type"),  QStringLiteral("תאריך_התחייבות")};

// The other station: "file|action". "change": line 3's sum becomes 80, as a
// window stores it; "delete": line 3 is deleted; "replace": line 3 is
// deleted and a new line with the same fields is stored, as a window stores
// a new line, and takes its number.
TEST(LineDeleteStation, Changes) {
    const QStringList parts = qEnvironmentVariable(kStationVariable).split(u'|');
    if (parts.size() != 2) GTEST_SKIP() << "runs only as the other station";
    QString error;
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, parts[0], &error)) << error.toStdString();
    {
        tovel::ShownRow line =
            tovel::NewShownRow(QStringLiteral("TBteromot"), tovel::NewKey::LargestPlusOne);
        ASSERT_TRUE(tovel::LoadShownRow(DbMain(), &line, 3, kLineFields, &error));
        if (parts[1] == u"change") {
            tovel::FieldValues values = line.loaded;
            values[1].second = 80;
            const tovel::StoredShownRow s = tovel::StoreShownRow(DbMain(), line, values, {});
            EXPECT_EQ(s.result, tovel::StoreResult::Saved) << s.error.toStdString();
        } else {
            EXPECT_TRUE(tovel::RunSql(DbMain(), "DELETE FROM TBteromot WHERE ID = 3", {}, &error));
        }
        if (parts[1] == u"replace") {
            const tovel::StoredShownRow s = tovel::StoreShownRow(
                DbMain(),
                tovel::NewShownRow(QStringLiteral("TBteromot"), tovel::NewKey::LargestPlusOne, 3),
                line.loaded, {});
            EXPECT_EQ(s.id, 3) << s.error.toStdString();
        }
    }
    tovel::CloseDb(kDbMainConnection);
}

struct Case {
    const char* name;
    const char* action;
    const char* told;
    bool stays;
};

const Case kCases[] = {
    {"Changed", "change", "שונתה בעמדה אחרת מאז שהוצגה כאן", true},
    {"Deleted", "delete", "רשומה מס' 3 כבר נמחקה בעמדה אחרת", false},
    // The new line has the old one's fields: only its identity tells it.
    {"NumberTaken", "replace", "ומספרה שייך כעת לרשומה אחרת", true},
};

class LineDelete : public Hub, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        Hub::SetUp();
        AddMember(1, "כהן", "משה");
        AddMember(2, "לוי", "דוד");
        Line(1, 1, 100, false, "2024-01-15");
        Line(2, 2, 200, false, "2024-01-15");
        Line(3, 2, 50, false, "2024-01-16");
    }
};

TEST_P(LineDelete, OnlyTheLineShownIsDeletedAndNeverSilently) {
    const Case& c = GetParam();
    open();
    const int member = static_cast<int>(column("ReshetTormim", "Memb").indexOf("2"));
    ASSERT_GE(member, 0);
    grid("ReshetTormim")->setCurrentIndex(grid("ReshetTormim")->model()->index(member, 5));
    const int line = static_cast<int>(column("ReshetTrumot", "Action").indexOf("3"));
    ASSERT_GE(line, 0);
    grid("ReshetTrumot")->setCurrentIndex(grid("ReshetTrumot")->model()->index(line, 7));

    const auto station =
        testsupport::StartStation("LineDeleteStation.Changes", kStationVariable,
                                  DbMain().databaseName() + u'|' + QString::fromUtf8(c.action));
    ASSERT_TRUE(station->waitForStarted());
    ASSERT_TRUE(station->waitForFinished(60000));
    ASSERT_EQ(station->exitCode(), 0);
    const QString theirs = Dump(QStringLiteral("TBteromot"));

    testsupport::RealBoxFor boxes(QStringLiteral("בעמדה אחרת"), vb::vbYes);
    Press(hub_.get(), "מחק_תרומת_מתפלל");
    EXPECT_TRUE(boxes.said(QStringLiteral("אשר מחיקת רשומה מס' 3")));
    EXPECT_TRUE(boxes.said(QString::fromUtf8(c.told))) << boxes.asked.join('|').toStdString();
    ASSERT_EQ(boxes.asked.size(), 1);
    if (c.stays) {
        EXPECT_EQ(boxes.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
    }
    EXPECT_EQ(Dump(QStringLiteral("TBteromot")), theirs);
    EXPECT_EQ(Value("SELECT count(*) FROM TBteromot WHERE ID = 3").toInt(), c.stays ? 1 : 0);
    // The grid shows the lines as stored.
    EXPECT_EQ(column("ReshetTrumot", "Action").contains("3"), c.stays);
}

INSTANTIATE_TEST_SUITE_P(Grid, LineDelete, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
