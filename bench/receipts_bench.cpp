// Issuing single receipts, each in its own transaction, on a data file that
// already holds 20,000 receipts: the work of a busy receipt book.
#include "common/dbmain.h"
#include "db/newdb.h"
#include "db/transaction.h"
#include "finance/receipts.h"
#include "platform/heap.h"
#include "support/benchdata.h"
#include "support/benchmain.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kStoredReceipts = 20000;
constexpr int kNewReceipts = 1000;

bool fill(QString* error) {
    return benchsupport::FillReceiptBook(kStoredReceipts, kNewReceipts, QString(), error);
}

void ThousandSingleReceipts(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        if (!benchsupport::OpenFreshData(state, dir.path(), fill)) return;
        state.ResumeTiming();
        for (int line = 1; line <= kNewReceipts; ++line) {
            const auto out = tovel::finance::ReceiptMoneyLine(line);
            if (out.result != tovel::finance::ReceiptResult::Issued) {
                state.SkipWithError(qPrintable(out.error));
                break;
            }
        }
        state.PauseTiming();
        tovel::CloseDataFiles();
        state.ResumeTiming();
    }
}
BENCHMARK(ThousandSingleReceipts)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // As the program itself runs.
    tovel::KeepFreedHeap();
    return benchsupport::RunBenchmarks(argc, argv, benchsupport::BenchApp::Widgets96Dpi);
}
