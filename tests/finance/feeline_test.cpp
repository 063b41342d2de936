// A membership-fee line open in the money line window at this station while
// another station, on the same data folder, runs the fees over it (the other
// station is this test program run again). An update of the fees changes the
// line in place, so this station is asked about the other station's sum,
// never told the line was deleted; a line stored again as new keeps its year.
#include "fixture.h"

#include "common/dbmain.h"
#include "db/lookups.h"
#include "db/newdb.h"
#include "finance/amount.h"
#include "finance/feerun.h"
#include "finance/frmtrumotd.h"
#include "support/stations.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace financetest;
using namespace tovel::finance;

namespace {

const char* const kStationVariable = "TOVEL_FEE_LINE_STATION";

// The other station: "FOLDER|update" re-prices the year's open charges at
// 250; "FOLDER|delete" deletes them; "FOLDER|renew" deletes them and charges
// the year again at the tariffs' prices.
TEST(FeeLineStation, RunsTheFees) {
    const QStringList p = qEnvironmentVariable(kStationVariable).split(u'|');
    if (p.size() != 2) GTEST_SKIP() << "runs only as the other station";
    QString error;
    ASSERT_TRUE(tovel::OpenDataFiles(p[0], &error)) << error.toStdString();
    if (p[1] == u"renew") {
        for (const FeeAction action : {FeeAction::Delete, FeeAction::Create}) {
            const FeeOutcome out = RunFees(DbMain(), FeeRun{action, QStringLiteral("תשפה"), 0, 0});
            EXPECT_TRUE(out.ok) << out.error.toStdString();
        }
    } else {
        const FeeOutcome out =
            RunFees(DbMain(), FeeRun{p[1] == u"update" ? FeeAction::Update : FeeAction::Delete,
                                     QStringLiteral("תשפה"), 0, 250});
        EXPECT_TRUE(out.ok) << out.error.toStdString();
    }
    tovel::CloseDataFiles();
}

class FeeLine : public FinanceFixture {
protected:
    void SetUp() override {
        FinanceFixture::SetUp();
        AddMember(2, "לוי", "דוד");
        Exec("UPDATE TBmitpall SET tariff = 1 WHERE ID = 2");
        // Tariff 1 is the new file's own, "רגיל" at 100.
        AddFeeCharge(3, 2, 100, false, QStringLiteral("תשפה"));
    }
    void otherStation(const QString& action) {
        const QString folder = QFileInfo(DbMain().databaseName()).path();
        const auto station = testsupport::StartStation("FeeLineStation.RunsTheFees",
                                                       kStationVariable, folder + u'|' + action);
        ASSERT_TRUE(station->waitForStarted());
        ASSERT_TRUE(station->waitForFinished(120000));
        ASSERT_EQ(station->exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(station->exitCode(), 0);
    }
    // The money line window on line `line`, its sum changed to 80 and not
    // yet saved.
    std::unique_ptr<FrmTrumotD> openWithNewSum(long long line = 3) {
        hub_.action = line;
        auto w = std::make_unique<FrmTrumotD>(&hub_);
        w->prmter = 1;
        w->Form_Load();
        EXPECT_TRUE(Activate(w.get()));
        TypeInto(w.get(), "סכום", "80");
        return w;
    }
    QString feeLines() {
        return Value("SELECT group_concat(ID || ':' || סכום || ':' || coalesce(shana, ''), ' ') "
                     "FROM (SELECT * FROM TBteromot WHERE type = 2 AND IDחבר = 2 ORDER BY ID)")
            .toString();
    }
    HubDouble hub_;
};

TEST_F(FeeLine, AnUpdateRunIsTheOtherStationsChangeNeverADelete) {
    testsupport::RealBoxFor boxes(QStringLiteral("בעמדה אחרת"), vb::vbYes);
    const auto w = openWithNewSum();
    otherStation(QStringLiteral("update"));
    // The run changed the line where it stands.
    EXPECT_EQ(feeLines(), QStringLiteral("3:250.0:תשפה"));
    Press(w.get(), "שמור_תרומת_מתפלל");
    ASSERT_EQ(boxes.asked.size(), 1) << boxes.asked.join('|').toStdString();
    EXPECT_TRUE(boxes.asked[0].contains(QStringLiteral("שונתה בעמדה אחרת")))
        << boxes.asked[0].toStdString();
    EXPECT_FALSE(boxes.said(QStringLiteral("נמחקה")));
    // Enter keeps theirs: the member is charged once, and the window shows it.
    EXPECT_EQ(boxes.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
    EXPECT_EQ(feeLines(), QStringLiteral("3:250.0:תשפה"));
    EXPECT_EQ(ReadAmount(Edit(w.get(), "סכום")->text()).value, 250);
}

TEST_F(FeeLine, ALineStoredAgainAsNewKeepsItsYear) {
    testsupport::RealBoxFor boxes(QStringLiteral("בעמדה אחרת"), vb::vbYes, QMessageBox::Yes);
    const auto w = openWithNewSum();
    otherStation(QStringLiteral("delete"));
    EXPECT_EQ(feeLines(), QString());
    Press(w.get(), "שמור_תרומת_מתפלל");
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_TRUE(boxes.asked[0].contains(QStringLiteral("נמחקה בעמדה אחרת")));
    // Yes stores it as a new line, of its year, so that later runs find it.
    const QString lines = feeLines();
    EXPECT_TRUE(lines.endsWith(QStringLiteral(":80.0:תשפה"))) << lines.toStdString();
    EXPECT_EQ(Value("SELECT count(*) FROM TBteromot WHERE type = 2").toInt(), 1);
}

// The year charged by the run, and the window opened on member 2's charge;
// the other station deletes the year's charges and charges it again, and
// member 2's new charge takes the number the window shows, of the same sum.
// It is another line: the save asks about the one it showed as deleted, and
// never stores its sum over the new charge unasked.
TEST_F(FeeLine, AChargeMadeAgainUnderTheNumberShownIsAnotherLine) {
    Exec("DELETE FROM TBteromot");
    ASSERT_TRUE(RunFees(DbMain(), FeeRun{FeeAction::Create, QStringLiteral("תשפה"), 0, 0}).ok);
    const long long line =
        Value("SELECT ID FROM TBteromot WHERE type = 2 AND IDחבר = 2").toLongLong();
    ASSERT_GT(line, 0);
    const QString before = feeLines();
    testsupport::RealBoxFor boxes(QStringLiteral("בעמדה אחרת"), vb::vbYes);
    const auto w = openWithNewSum(line);
    otherStation(QStringLiteral("renew"));
    ASSERT_EQ(feeLines(), before);
    Press(w.get(), "שמור_תרומת_מתפלל");
    ASSERT_EQ(boxes.asked.size(), 1) << feeLines().toStdString();
    EXPECT_TRUE(boxes.asked[0].contains(QStringLiteral("נמחקה בעמדה אחרת")))
        << boxes.asked[0].toStdString();
    // Enter drops the change: the new charge stays as the run made it.
    EXPECT_EQ(feeLines(), before);
}

} // namespace
