// Issuing single receipts, each in its own transaction, on a data file that
// already holds 20,000 receipts: the work of a busy receipt book.
#include "common/dbmain.h"
#include "db/newdb.h"
#include "db/transaction.h"
#include "finance/receipts.h"
#include "platform/heap.h"
#include "support/benchmain.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kStoredReceipts = 20000;
constexpr int kNewReceipts = 1000;

bool fill(QString* error) {
    tovel::Transaction t(DbMain());
    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral("INSERT INTO TBkabalot (ID, שורה, typ, type, תאריך, IDחבר, לכבוד, "
                             "עבור, סכום, בוטל, מקור, הדפס) VALUES (?, 0, 'TBteromot', 1, "
                             "'2023-01-01', 1, 'כהן משה ', 'נדבה', ?, 0, 1, 0)"));
    for (int i = 1; i <= kStoredReceipts; ++i) {
        q.addBindValue(i);
        q.addBindValue(i % 500 + 0.5);
        if (!q.exec()) return false;
    }
    q.prepare(QStringLiteral("INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, שולם, באמצעות, הופק, "
                             "type) VALUES (?, 1, ?, 'נדבה', 1, 'מזומן', 0, 1)"));
    for (int i = 1; i <= kNewReceipts; ++i) {
        q.addBindValue(i);
        q.addBindValue(i * 1.5);
        if (!q.exec()) return false;
    }
    q.exec(QStringLiteral("INSERT INTO TBmitpall (ID, family, privt) VALUES (1, 'כהן', 'משה')"));
    return t.commit(error);
}

void ThousandSingleReceipts(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        QString error;
        if (!tovel::OpenDataFiles(dir.path(), &error) || !fill(&error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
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
