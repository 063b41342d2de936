// Two stations on one data file at once: each new hall gets its own ID and
// each tile at most one place.
#include "fixture.h"

#include <QProcess>

TEST_F(SeatingTest, TwoStationsAddHallsAndFillOneHallAtOnce) {
    addHall(1, "משותף", 20, 20); // 40 x 40 tiles
    tovel::CloseDataFiles();
    QProcess a, b, c, d;
    a.start(SEATING_STATION, {folder_.path(), "halls", "א", "15"});
    b.start(SEATING_STATION, {folder_.path(), "halls", "ב", "15"});
    c.start(SEATING_STATION, {folder_.path(), "fill", "משותף", "1600"});
    d.start(SEATING_STATION, {folder_.path(), "fill", "משותף", "1600"});
    for (QProcess* p : {&a, &b, &c, &d}) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    QString error;
    ASSERT_TRUE(tovel::OpenDataFiles(folder_.path(), &error));
    EXPECT_EQ(value("SELECT count(*) FROM TBezormap").toInt(), 31);
    EXPECT_EQ(value("SELECT count(DISTINCT ID) FROM TBezormap").toInt(), 31);
    EXPECT_EQ(value("SELECT max(ID) FROM TBezormap").toInt(), 31);
    EXPECT_EQ(count("אזור = 'משותף'"), 1600);
    EXPECT_EQ(value("SELECT count(DISTINCT ID) FROM TBmap WHERE אזור = 'משותף'").toInt(), 1600);
}
