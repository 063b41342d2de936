// The two annual events tables for a congregation of 2,000 men, each with a
// birth date, a bar mitzvah reading, a wedding, both parents' memorial days
// and three further obligations: one build of each table per iteration.
#include "common/dbmain.h"
#include "db/newdb.h"
#include "honours/annualtables.h"
#include "support/benchdata.h"
#include "support/benchmain.h"
#include "support/measured.h"

#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kMembers = 2000;

// The men, their dates spread over the years and the seasons; a tenth of
// them turn 13 during the year.
bool fillCongregation(QString* error) {
    QSqlQuery q(DbMain());
    DbMain().transaction();
    q.prepare("INSERT INTO TBmitpall (ID, family, privt, privt1, min, status, D_leda, "
              "parashat_br_mitzva, dat_married, det_P_av, det_P_em, [תאריך_חיוב_לועזי0], "
              "[תאריך_חיוב_לועזי1], [תאריך_חיוב_לועזי2], [תיאור_חיוב0], [תיאור_חיוב1], "
              "[תיאור_חיוב2]) VALUES (?,?,?,?,1,'חבר',?,?,?,?,?,?,?,?,'סבא','סבתא','דוד')");
    for (int i = 1; i <= kMembers; ++i) {
        q.addBindValue(i);
        q.addBindValue(QString("משפחה %1").arg(i % 300));
        q.addBindValue(QString("פרטי %1").arg(i));
        q.addBindValue("שני");
        const QString birth = i % 10 == 0
                                  ? QDate(2011, 10, 1).addDays(i % 360).toString("yyyy-MM-dd")
                                  : benchsupport::SpreadDate(i, 0);
        q.addBindValue(birth);
        q.addBindValue(benchsupport::kBarMitzvahReadings[i % 8]);
        for (int f = 1; f <= 6; ++f)
            q.addBindValue(benchsupport::SpreadDate(i, f));
        if (!q.exec()) {
            *error = "insert failed";
            return false;
        }
    }
    return DbMain().commit();
}

void Build(benchmark::State& state, bool byReading) {
    QTemporaryDir dir;
    if (!benchsupport::OpenFreshData(state, dir.path(), fillCongregation)) return;
    int rows = 0;
    for (auto _ : state) {
        const auto b = byReading ? tovel::honours::BuildEventsPrsha(DbMain(), "תשפה")
                                 : tovel::honours::BuildEventsYear(DbMain(), "תשפה");
        rows = b.rows;
    }
    state.counters["rows"] = rows;
    benchsupport::Measured(state, double(rows), "rows");
    tovel::CloseDataFiles();
}

void EventsYear2000Members(benchmark::State& state) {
    Build(state, false);
}
void EventsPrsha2000Members(benchmark::State& state) {
    Build(state, true);
}
BENCHMARK(EventsYear2000Members)->Unit(benchmark::kMillisecond);
BENCHMARK(EventsPrsha2000Members)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunBenchmarks(argc, argv, benchsupport::BenchApp::Core);
}
