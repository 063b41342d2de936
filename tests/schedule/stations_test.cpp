// Two stations storing into one data file at once, while this process
// reads what a third station would see.
#include "weekfixture.h"

#include "db/newdb.h"

#include <QProcess>
#include <functional>

using namespace weektest;

namespace {

class TwoStations : public WeekData {
protected:
    // Runs two probes at once; while they run, `look` is called over and
    // over (it reads the file as any station may); then waits for both.
    void runTwo(const QString& mode, int n, const std::function<void()>& look) {
        QProcess a, b;
        const QStringList args = {tovel::DatFile(), mode, QString::number(n)};
        a.start(WEEK_PROBE, args);
        b.start(WEEK_PROBE, args);
        ASSERT_TRUE(a.waitForStarted());
        ASSERT_TRUE(b.waitForStarted());
        looks = 0;
        while (a.state() != QProcess::NotRunning || b.state() != QProcess::NotRunning) {
            look();
            ++looks;
            QCoreApplication::processEvents();
            a.waitForFinished(0);
            b.waitForFinished(0);
        }
        EXPECT_EQ(a.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(b.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
        EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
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

TEST_F(TwoStations, RewritingTheFixedEventsAtOnceLeavesIDsOneToNine) {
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
    // One station's round, whole.
    EXPECT_EQ(value("SELECT count(DISTINCT substr(אירוע, instr(אירוע, 'סבב'))) FROM TBeroeimkvoeim")
                  .toInt(),
              1);
}

} // namespace
