// Tariff 1 added by two stations at once: the member window adds it when no
// tariff has number 1, and another station (this test program run again)
// adds it in the same moment. The file ends with one tariff 1.
#include "boxes.h"
#include "fixture.h"
#include "members/memberwindow.h"

#include "common/dbmain.h"
#include "db/dbdef.h"
#include "db/newdb.h"
#include "db/transaction.h"
#include "support/stations.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

using namespace membertest;

namespace {

const char* const kStationVariable = "TOVEL_TARIFF_STATION";

} // namespace

// The other station: FILE|HELD. It opens the data file as it is (no
// opening steps of the program, which add a missing tariff 1), takes the file's write lock, says so
// in the file HELD, and while the member window of the first station opens it adds tariff 1 as a
// member window does, then lets the file go.
TEST(TariffStation, AddsTariffOneWhileHoldingTheFile) {
    const QStringList parts = qEnvironmentVariable(kStationVariable).split(u'|');
    if (parts.size() != 2) GTEST_SKIP() << "runs only as the other station";
    QString error;
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, parts[0], &error)) << error.toStdString();
    {
        tovel::Transaction t(DbMain());
        ASSERT_TRUE(t.isActive()) << t.error().toStdString();
        QSqlQuery q(DbMain());
        ASSERT_TRUE(q.exec("SELECT count(*) FROM TBtarifdemihaver WHERE ID = 1") && q.next());
        ASSERT_EQ(q.value(0).toInt(), 0);
        q.finish();
        testsupport::WriteStationFile(parts[1], QStringLiteral("held"));
        // The first station looks for tariff 1 meanwhile, and finds none.
        QThread::msleep(1500);
        ASSERT_TRUE(q.exec("INSERT INTO TBtarifdemihaver (ID, שם, מחיר) VALUES (1, 'רגיל', 100)"));
        ASSERT_TRUE(t.commit(&error)) << error.toStdString();
    }
    tovel::CloseDb(kDbMainConnection);
}

TEST(TariffStations, TariffOneAddedAtBothIsStoredOnce) {
    DataFiles files;
    ASSERT_TRUE(files.ok()) << files.error().toStdString();
    Exec("DELETE FROM TBtarifdemihaver");
    const QString folder = QFileInfo(DbMain().databaseName()).absolutePath();
    const QString held = folder + QStringLiteral("/held.txt");
    const auto station =
        testsupport::StartStation("TariffStation.AddsTariffOneWhileHoldingTheFile",
                                  kStationVariable, DbMain().databaseName() + u'|' + held);
    ASSERT_TRUE(station->waitForStarted());
    while (testsupport::ReadStationFile(held).isEmpty() && station->state() != QProcess::NotRunning)
        QThread::msleep(5);
    ASSERT_EQ(testsupport::ReadStationFile(held), QStringLiteral("held"));
    {
        Boxes boxes(vb::vbOK);
        // Opening the member window adds tariff 1 when there is none.
        tovel::members::FrmAlfonD w;
        EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
    }
    ASSERT_TRUE(station->waitForFinished(60000));
    EXPECT_EQ(station->exitCode(), 0);
    EXPECT_EQ(Value("SELECT count(*) FROM TBtarifdemihaver WHERE ID = 1").toInt(), 1);
    EXPECT_EQ(Value("SELECT count(*) FROM TBtarifdemihaver").toInt(), 1);
}
