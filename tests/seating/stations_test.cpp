// Two stations on one data file at once: each new hall gets its own ID and
// each tile at most one place. The stations are this test program run again
// (support/stations.h).
#include "fixture.h"

#include "support/stations.h"

namespace {

const char* const kStationVariable = "TOVEL_SEATING_STATION";

// A station's side: adds halls or fills a hall on the data files of a
// folder. Its task: FOLDER|halls|PREFIX|N (adds the halls PREFIX1 ...
// PREFIXN) or FOLDER|fill|HALL|TILES (fills the hall's tiles five times),
// then the go file.
TEST(SeatingStation, AddsHallsOrFillsAHall) {
    const QString task = qEnvironmentVariable(kStationVariable);
    if (task.isEmpty()) GTEST_SKIP() << "runs only as a station of the two-station test";
    const QStringList parts = task.split(u'|');
    ASSERT_EQ(parts.size(), 5);
    testsupport::WaitForGo(parts[4]);
    QString error;
    ASSERT_TRUE(tovel::OpenDataFiles(parts[0], &error)) << error.toStdString();
    if (parts[1] == QLatin1String("halls")) {
        for (int i = 1; i <= parts[3].toInt(); ++i)
            EXPECT_GE(tovel::seating::AddHall(DbMain(), parts[2] + QString::number(i), 0, 0, 0, 0,
                                              &error),
                      0)
                << error.toStdString();
    } else {
        for (int round = 0; round < 5; ++round)
            EXPECT_TRUE(tovel::seating::FillHall(
                DbMain(), tovel::seating::ReadHall(DbMain(), parts[2])->shown(), parts[3].toInt(),
                &error))
                << error.toStdString();
    }
    tovel::CloseDataFiles();
}

} // namespace

TEST_F(SeatingTest, TwoStationsAddHallsAndFillOneHallAtOnce) {
    addHall(1, "משותף", 20, 20); // 40 x 40 tiles
    tovel::CloseDataFiles();
    const QString go = folder_.file("go");
    QStringList tasks;
    for (const QStringList& t :
         {QStringList{"halls", "א", "15"}, QStringList{"halls", "ב", "15"},
          QStringList{"fill", "משותף", "1600"}, QStringList{"fill", "משותף", "1600"}})
        tasks << (QStringList{folder_.path()} + t + QStringList{go}).join('|');
    testsupport::ExpectStationsSucceed(testsupport::StartStationsTogether(
        QStringLiteral("SeatingStation.AddsHallsOrFillsAHall"), kStationVariable, tasks, go));
    QString error;
    ASSERT_TRUE(tovel::OpenDataFiles(folder_.path(), &error));
    EXPECT_EQ(value("SELECT count(*) FROM TBezormap").toInt(), 31);
    EXPECT_EQ(value("SELECT count(DISTINCT ID) FROM TBezormap").toInt(), 31);
    EXPECT_EQ(value("SELECT max(ID) FROM TBezormap").toInt(), 31);
    EXPECT_EQ(count("אזור = 'משותף'"), 1600);
    EXPECT_EQ(value("SELECT count(DISTINCT ID) FROM TBmap WHERE אזור = 'משותף'").toInt(), 1600);
}
