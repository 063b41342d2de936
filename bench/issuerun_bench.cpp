// The issue run of the finance hub: 1,000 paid lines receipted in one run on
// a data file that already holds 20,000 receipts. Arg 0 runs the run's
// routine alone; arg 1 presses the receipts page's button (questions
// answered, progress bar moving, the list rebuilt afterwards); arg 2 presses
// it with the run's progress window up from its first receipt, as a run
// long enough to show it goes on.
#include "common/dbmain.h"
#include "db/newdb.h"
#include "db/transaction.h"
#include "finance/frmmany.h"
#include "finance/issuerun.h"
#include "platform/heap.h"
#include "platform/inputbox.h"
#include "platform/msgbox.h"
#include "platform/runprogress.h"
#include "support/benchdata.h"
#include "support/benchmain.h"

#include <QSqlQuery>
#include <QTabBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kStoredReceipts = 20000;
constexpr int kNewReceipts = 1000;

bool fill(QString* error) {
    return benchsupport::FillReceiptBook(kStoredReceipts, kNewReceipts,
                                         QStringLiteral("2024-01-01"), error);
}

void ThousandReceiptsInOneRun(benchmark::State& state) {
    tovel::setMsgBoxHandler([](const tovel::MsgBoxCall&) { return vb::vbYes; });
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        if (!benchsupport::OpenFreshData(state, dir.path(), fill)) return;
        std::unique_ptr<tovel::finance::FrmMany> hub;
        if (state.range(0) >= 1) {
            hub = std::make_unique<tovel::finance::FrmMany>();
            hub->Form_Load();
            hub->findChild<QTabBar*>(QStringLiteral("Tab1"))->setCurrentIndex(2);
        }
        const int delay = tovel::RunProgressDelay();
        if (state.range(0) == 2) tovel::setRunProgressDelay(0);
        state.ResumeTiming();
        if (hub) {
            hub->הפק_קבלות_Click();
            tovel::setRunProgressDelay(delay);
        } else {
            const auto r = tovel::finance::IssueReceipts(1);
            if (!r.ok || r.receipts.size() != kNewReceipts)
                state.SkipWithError(qPrintable(r.error));
        }
        state.PauseTiming();
        QSqlQuery q(DbMain());
        q.exec(QStringLiteral("SELECT count(*) FROM TBkabalot"));
        if (!q.next() || q.value(0).toInt() != kStoredReceipts + kNewReceipts)
            state.SkipWithError("the run did not issue every receipt");
        q.finish();
        hub.reset();
        tovel::CloseDataFiles();
        state.ResumeTiming();
    }
    tovel::setMsgBoxHandler({});
}
BENCHMARK(ThousandReceiptsInOneRun)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // As the program itself runs.
    tovel::KeepFreedHeap();
    return benchsupport::RunBenchmarks(argc, argv, benchsupport::BenchApp::Widgets96Dpi);
}
