// One page of the weekly notice on the recording target: the record, the
// fixed events and the settings read, the seven days computed and the page
// drawn; and the seven days alone.
#include <benchmark/benchmark.h>

#include "common/dbmain.h"
#include "db/newdb.h"
#include "reports/engine/printers.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"
#include "schedule/week/weekreports.h"
#include "schedule/week/weektimes.h"
#include "support/benchdata.h"
#include "support/benchmain.h"
#include "support/measured.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Measures the whole page against a real database. The row with ID 1 and the nine events are
// inserted once, before the timed loop, so a round pays for reading them but not for writing them.
void NoticePage(benchmark::State& state) {
    QTemporaryDir dir;
    if (!benchsupport::OpenFreshData(state, dir.path())) return;
    tovel::reports::setPrinterListProvider([] { return tovel::reports::PrinterList{}; });
    tovel::week::RegisterWeekReports();
    QSqlQuery q(DbMain());
    q.exec("INSERT INTO TBeroeihashboa (ID, שנה, פרשה, קורא_בתורה, חזן_ערבית, זמן_מנחה_וקבלת_שבת, "
           "זמן_שחרית_חול1, ארועי_השבוע0, זמן_ארועי_השבוע0) VALUES (1, 'תשפה', 'תולדות', 'כהן', "
           "'לוי', '16:15', '06:30', 'שיעור', '20:00')");
    // `arg` replaces both `%1` marks with the same number, so i = 3 inserts ID 3 with the event
    // text ending in 3.
    for (int i = 1; i <= 9; ++i)
        q.exec(
            QString("INSERT INTO TBeroeimkvoeim (ID, אירוע, זמן) VALUES (%1, 'אירוע %1', '19:00')")
                .arg(i));
    {
        // The block ends the report and its target before the data files are closed, and those are
        // closed before the temporary folder is removed on return.
        tovel::reports::report rep;
        rep.שם_דוח->setText("דוח_אירועי_השבוע");
        rep.תיאור_דוח->setText("1");
        tovel::reports::RecordingTarget t;
        std::size_t items = 0;
        for (auto _ : state) {
            // Emptied in each round, so that the count taken below is of one run and not a sum
            // over the rounds.
            t.clearItems();
            rep.הפעל_דוח(t, 1);
            items = static_cast<std::size_t>(t.items().size());
        }
        state.counters["items"] = static_cast<double>(items);
        benchsupport::Measured(state, double(static_cast<double>(items)), "items");
    }
    tovel::CloseDataFiles();
}
BENCHMARK(NoticePage)->Unit(benchmark::kMillisecond);

// Times the computation alone, with no data opened here. The result counts as 1 only if the week
// was found and its first row has a sunset, so a week without times does not pass for a measured
// one.
void SevenDays(benchmark::State& state) {
    bool found = false;
    for (auto _ : state) {
        const auto w = tovel::week::WeekOfPortion("תשפה", "תולדות", {0, 0});
        benchmark::DoNotOptimize(w);
        found = w.found && !w.rows[0].sunset.isEmpty();
    }
    benchsupport::Measured(state, found ? 1 : 0, "week of the portion");
}
BENCHMARK(SevenDays)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunBenchmarks(argc, argv, benchsupport::BenchApp::Widgets);
}
