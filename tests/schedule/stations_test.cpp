// Two stations storing into one data file at once, while this process
// reads what a third station would see. The stations are this test program
// run again (support/stations.h).
#include "weekfixture.h"

#include "common/dbmain.h"
#include "db/dbdef.h"
#include "db/newdb.h"
#include "schedule/week/weekstore.h"
#include "support/stations.h"

#include <QCoreApplication>
#include <functional>

using namespace weektest;

namespace {

const char* const kStationVariable = "TOVEL_WEEK_STATION";

// A station's side: opens the data file and stores weeks or fixed events in
// a loop. Its task: FILE|weeks|N (the weeks 1..N of year תשפה) or
// FILE|fixed|N (every fixed event stored N times), then the go file.
TEST(WeekStation, StoresInALoop) {
    const QString task = qEnvironmentVariable(kStationVariable);
    if (task.isEmpty()) GTEST_SKIP() << "runs only as a station of TwoStations";
    const QStringList parts = task.split(u'|');
    ASSERT_EQ(parts.size(), 4);
    testsupport::WaitForGo(parts[3]);
    QString error;
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, parts[0], &error)) << error.toStdString();
    const int n = parts[2].toInt();
    int failed = 0;
    tovel::week::ShownSlots fixed = tovel::week::LoadShownFixedEvents(DbMain());
    for (int i = 1; i <= n; ++i) {
        if (parts[1] == QLatin1String("weeks")) {
            const tovel::FieldValues values = {
                {QStringLiteral("קורא_בתורה"),
                 QStringLiteral("תחנה %1").arg(QCoreApplication::applicationPid())}};
            if (tovel::week::StoreWeek(DbMain(), QStringLiteral("תשפה"),
                                       QStringLiteral("פרשה %1").arg(i), values, &error) < 0)
                ++failed;
        } else {
            // Every slot typed into, against the slots as this station saw
            // them last; a slot the other station changed meanwhile keeps
            // the other station's entry.
            QVector<tovel::week::Slot> entries(9);
            for (int k = 0; k < 9; ++k)
                entries[k] = {QStringLiteral("אירוע %1 סבב %2").arg(k + 1).arg(i), QVariant()};
            const tovel::week::StoredSlots r =
                tovel::week::StoreFixedEvents(DbMain(), fixed, entries, {});
            if (!r.ok) {
                error = r.error;
                ++failed;
            }
            fixed = r.bySlot;
            tovel::week::SetShownSlots(&fixed, entries);
        }
    }
    tovel::CloseDb(kDbMainConnection);
    EXPECT_EQ(failed, 0) << error.toStdString();
}

class TwoStations : public WeekData {
protected:
    // Runs two stations at once; while they run, `look` is called over and
    // over (it reads the file as any station may); then waits for both.
    void runTwo(const QString& mode, int n, const std::function<void()>& look) {
        const QString go = folder_.file("go");
        const QString task = QStringList{tovel::DatFile(), mode, QString::number(n), go}.join('|');
        const auto stations = testsupport::StartStationsTogether(
            QStringLiteral("WeekStation.StoresInALoop"), kStationVariable, {task, task}, go);
        const auto running = [&] {
            for (const auto& p : stations)
                if (p->state() != QProcess::NotRunning) return true;
            return false;
        };
        looks = 0;
        while (running()) {
            look();
            ++looks;
            QCoreApplication::processEvents();
            for (const auto& p : stations)
                p->waitForFinished(0);
        }
        testsupport::ExpectStationsSucceed(stations);
    }
    int looks = 0;
};

TEST_F(TwoStations, SavingTheSameNewWeeksLeavesOneRowEach) {
    int duplicates = 0;
    runTwo("weeks", 60, [&] {
        const QVariant d = value("SELECT count(*) - count(DISTINCT פרשה) FROM TBeroeihashboa");
        if (d.isValid() && d.toInt() != 0) ++duplicates;
    });
    EXPECT_EQ(duplicates, 0);
    EXPECT_EQ(value("SELECT count(*) FROM TBeroeihashboa").toInt(), 60);
    EXPECT_EQ(value("SELECT count(DISTINCT ID) FROM TBeroeihashboa").toInt(), 60);
    EXPECT_EQ(value("SELECT count(DISTINCT פרשה) FROM TBeroeihashboa").toInt(), 60);
    EXPECT_EQ(value("SELECT max(ID) FROM TBeroeihashboa").toInt(), 60);
}

TEST_F(TwoStations, StoringTheFixedEventsAtOnceLeavesIDsOneToNine) {
    const QStringList nine = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    int seen = 0, partial = 0;
    runTwo("fixed", 60, [&] {
        const QStringList ids = rows("SELECT ID FROM TBeroeimkvoeim ORDER BY ID");
        if (ids.isEmpty() || ids.first().startsWith("<error>")) return; // locked or not yet
        ++seen;
        if (ids != nine) ++partial;
    });
    EXPECT_EQ(partial, 0) << "of " << seen << " reads";
    EXPECT_EQ(rows("SELECT ID FROM TBeroeimkvoeim ORDER BY ID"), nine);
    // Every slot holds a station's entry for that slot.
    EXPECT_EQ(
        value("SELECT count(*) FROM TBeroeimkvoeim WHERE אירוע LIKE 'אירוע ' || ID || ' סבב %'")
            .toInt(),
        9);
}

} // namespace
