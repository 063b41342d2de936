// The yearly membership-fee run ("הכנס חדש") for 2,000 members with tariffs
// over a ledger of 50,000 lines with gaps in its numbers; then "עדכן" and
// "מחק" of the same year. Each timed run starts from the same ledger.
#include "common/dbmain.h"
#include "db/newdb.h"
#include "db/transaction.h"
#include "finance/feerun.h"
#include "support/benchdata.h"
#include "support/benchmain.h"
#include "support/measured.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kMembers = 2000;
constexpr int kLedger = 50000;

bool fill(QString* error) {
    tovel::Transaction t(DbMain());
    QSqlQuery q(DbMain());
    for (int id = 1; id <= 3; ++id)
        q.exec(QStringLiteral("INSERT INTO TBtarifdemihaver (ID, שם, מחיר) VALUES (%1, 'ת%1', "
                              "'%2')")
                   .arg(id)
                   .arg(id * 100));
    q.prepare(QStringLiteral("INSERT INTO TBmitpall (ID, family, privt, tariff) VALUES (?, "
                             "'משפחה', 'פרטי', ?)"));
    for (int id = 1; id <= kMembers; ++id) {
        q.addBindValue(id);
        q.addBindValue(id % 10 == 0 ? 0 : id % 3 + 1); // one in ten without a tariff
        if (!q.exec()) return false;
    }
    // Ledger lines of past years: donations, payments and fee charges, with
    // every seventh number left free.
    q.prepare(QStringLiteral("INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, שולם, type, shana, "
                             "תאריך_התחייבות) VALUES (?, ?, ?, 'דמי חבר', ?, ?, ?, '2020-09-19')"));
    int id = 0;
    for (int n = 0; n < kLedger; ++n) {
        if (++id % 7 == 0) ++id;
        q.addBindValue(id);
        q.addBindValue(n % kMembers + 1);
        q.addBindValue(100.0);
        q.addBindValue(n % 2);
        q.addBindValue(n % 3 == 0 ? 2 : 1);
        q.addBindValue(n % 3 == 0 ? QStringLiteral("תשפא") : QString());
        if (!q.exec()) return false;
    }
    return t.commit(error);
}

void Run(benchmark::State& state, tovel::finance::FeeAction action) {
    using namespace tovel::finance;
    QTemporaryDir dir;
    if (!benchsupport::OpenFreshData(state, dir.path(), fill)) return;
    for (auto _ : state) {
        state.PauseTiming();
        // Update and delete work on charges that a new run made.
        if (action != FeeAction::Create) RunFees(DbMain(), FeeRun{FeeAction::Create, "תשפה", 0, 0});
        state.ResumeTiming();
        const FeeOutcome out = RunFees(DbMain(), FeeRun{action, "תשפה", 0, 0});
        state.PauseTiming();
        if (!out.ok) {
            state.SkipWithError(qPrintable(out.error));
            break;
        }
        // The rows each run writes: added, re-priced in place, or deleted.
        const int rows = action == FeeAction::Delete   ? out.deleted
                         : action == FeeAction::Update ? out.updated
                                                       : out.added;
        state.counters["rows"] = rows;
        if (!benchsupport::Measured(state, double(rows), "rows")) break;
        QSqlQuery(DbMain()).exec(QStringLiteral("DELETE FROM TBteromot WHERE shana = 'תשפה'"));
        state.ResumeTiming();
    }
    tovel::CloseDataFiles();
}

void ChargeTheYear(benchmark::State& state) {
    Run(state, tovel::finance::FeeAction::Create);
}
void RepriceTheYear(benchmark::State& state) {
    Run(state, tovel::finance::FeeAction::Update);
}
void DeleteTheYear(benchmark::State& state) {
    Run(state, tovel::finance::FeeAction::Delete);
}
BENCHMARK(ChargeTheYear)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(RepriceTheYear)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(DeleteTheYear)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunBenchmarks(argc, argv, benchsupport::BenchApp::Widgets96Dpi);
}
