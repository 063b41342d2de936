// The calendar window's refresh with the month grid shown (every change of
// the chosen date runs it) and the candle-lighting table (its rows, and the
// whole page on a recording target).
#include <benchmark/benchmark.h>

#include "calwindow/calreports.h"
#include "calwindow/kezv.h"
#include "db/newdb.h"
#include "platform/programfolder.h"
#include "reports/engine/printers.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"
#include "support/benchmain.h"
#include "support/measured.h"

#include <QLineEdit>
#include <QTemporaryDir>

namespace cw = tovel::calwindow;

namespace {

// Argument 0 times the grid as the click opens it; argument 1 clicks אזרחי_עברי once beforehand,
// so the two runs differ only by that click. The window, and so its date, lives across iterations:
// the first refresh shows the next day, the thirtieth the thirtieth day on, and month changes are
// part of the average.
void BM_RefreshDayWithGrid(benchmark::State& state) {
    cw::kezv w(nullptr);
    w.זמנים_ארועים_חודשי_Click(1);
    if (!w.gridShown()) state.SkipWithError("the grid is not shown");
    if (state.range(0) == 1) w.אזרחי_עברי_Click();
    for (auto _ : state) {
        // A day forward, as an up-down press does, then the refresh.
        w.LuhDat().PMDey(true);
        w.RefreshDay();
        benchmark::DoNotOptimize(w.gridModel());
    }
    benchsupport::Measured(state, w.gridModel().length, "days in the grid");
}
BENCHMARK(BM_RefreshDayWithGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CandleTableRows(benchmark::State& state) {
    QVector<cw::CandleRow> rows;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cw::טבלת_הדלקת_נרות(rows, 5785));
    }
    benchsupport::Measured(state, rows.size(), "rows");
}
BENCHMARK(BM_CandleTableRows)->Unit(benchmark::kMillisecond);

void BM_CandleTablePage(benchmark::State& state) {
    cw::RegisterCalendarReports();
    // The report is driven through its own text fields, the name in one and the year in the other.
    // The year is the one the rows benchmark uses, so the two results can be set side by side.
    tovel::reports::report rep;
    rep.שם_דוח->setText("ReNerot");
    rep.תיאור_דוח->setText("5785");
    double items = 0;
    for (auto _ : state) {
        // A fresh target for each run keeps the count to the items of one run instead of a growing
        // total.
        tovel::reports::RecordingTarget t;
        rep.הפעל_דוח(t, 1);
        items = double(t.items().size());
        benchmark::DoNotOptimize(items);
    }
    benchsupport::Measured(state, items, "items drawn");
}
BENCHMARK(BM_CandleTablePage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir dir;
    // The folder outlives this call, so the closing step finds the data files still in place. The
    // empty printer list keeps the reports independent of the printers installed on the machine.
    return benchsupport::RunBenchmarks(
        argc, argv, benchsupport::BenchApp::Widgets,
        [&] {
            tovel::setProgramFolder(dir.path());
            if (!tovel::OpenDataFiles(dir.path())) return false;
            tovel::reports::setPrinterListProvider([] { return tovel::reports::PrinterList{}; });
            return true;
        },
        [] { tovel::CloseDataFiles(); });
}
