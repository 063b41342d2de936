// Two processes running the yearly fee charges on one data file at once.
#include "fixture.h"

#include "common/dbmain.h"
#include "db/dbdef.h"
#include "db/newdb.h"
#include "db/transaction.h"
#include "finance/feerun.h"
#include "support/stations.h"

#include <QSqlQuery>

using namespace tovel::finance;
using namespace financetest;

namespace {

const char* const kWorkerVariable = "TOVEL_FEE_WORKER";

// The child side: waits for the go file, then runs "הכנס חדש" for the year.
TEST(FeeWorker, ChargeTheYear) {
    const QString spec = qEnvironmentVariable(kWorkerVariable);
    if (spec.isEmpty()) GTEST_SKIP() << "runs only as a child of FeeStations";
    const QStringList parts = spec.split(u'|');
    ASSERT_EQ(parts.size(), 2);
    testsupport::WaitForGo(parts[1]);
    QString error;
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, parts[0], &error)) << error.toStdString();
    const FeeOutcome out = RunFees(DbMain(), FeeRun{FeeAction::Create, "תשפה", 0, 0});
    EXPECT_TRUE(out.ok) << out.error.toStdString();
    tovel::CloseDb(kDbMainConnection);
}

class FeeStations : public FinanceFixture {};

TEST_F(FeeStations, BothChargeEachMemberOnceWithoutANumberTwice) {
    constexpr int kMembers = 300;
    // Tariff 1 is the new file's own, "רגיל" at 100.
    {
        tovel::Transaction t(DbMain());
        for (int id = 1; id <= kMembers; ++id)
            Insert("TBmitpall", {{"ID", id}, {"family", "משפחה"}, {"tariff", 1}});
        // Some numbers of the ledger are taken, leaving gaps to fill.
        for (int id = 1; id <= 200; id += 3)
            Insert("TBteromot", {{"ID", id}, {"IDחבר", 1}, {"סכום", 5.0}, {"type", 1}});
        ASSERT_TRUE(t.commit());
    }
    const QString file = DbMain().databaseName();
    tovel::CloseDataFiles();
    const QString go = folder_.file("go");
    const QString task = file + u'|' + go;
    testsupport::ExpectStationsSucceed(testsupport::StartStationsTogether(
        QStringLiteral("FeeWorker.ChargeTheYear"), kWorkerVariable, {task, task}, go));
    QString error;
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, file, &error));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TBteromot WHERE type = 2").toInt(), kMembers);
    EXPECT_EQ(Value("SELECT COUNT(DISTINCT IDחבר) FROM TBteromot WHERE type = 2").toInt(),
              kMembers);
    EXPECT_EQ(Value("SELECT COUNT(*) - COUNT(DISTINCT ID) FROM TBteromot").toInt(), 0);
    // The gaps were filled first.
    EXPECT_EQ(Value("SELECT MAX(ID) FROM TBteromot").toInt(), 200 / 3 + 1 + kMembers);
}

} // namespace
