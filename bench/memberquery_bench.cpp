// The member query with the bar-mitzvah box ticked, over a congregation of
// 2,000 members: the refresh of every member's bar-mitzvah flag (one
// transaction) and the scratch table of the chosen members, per iteration.
#include "common/dbmain.h"
#include "db/newdb.h"
#include "members/memberlists.h"
#include "support/benchdata.h"
#include "support/benchmain.h"
#include "support/measured.h"

#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The fill inserts ids 1 to this number, and the timed loop compares the refresh's return value
// with it, so both must keep using the same constant.
constexpr int kMembers = 2000;

bool fillCongregation(QString* error) {
    static const char* kStatuses[] = {"חבר", "בן-חבר", "חבר זמני", "נפטר", "אחר"};
    QSqlQuery q(DbMain());
    // One transaction spans all the inserts; without it each row would be committed by itself and
    // the untimed setup would take far longer.
    DbMain().transaction();
    q.prepare("INSERT INTO TBmitpall (ID, family, privt, min, status, D_leda) "
              "VALUES (?, ?, ?, ?, ?, ?)");
    // Values bind by position, so the calls below must keep the order of the column list. The
    // modulo steps spread the rows: 300 family names, and the five statuses in turn.
    for (int i = 1; i <= kMembers; ++i) {
        q.addBindValue(i);
        q.addBindValue(QString("משפחה %1").arg(i % 300));
        q.addBindValue(QString("פרטי %1").arg(i));
        q.addBindValue(i % 2);
        q.addBindValue(kStatuses[i % 5]);
        // Births over 80 years; every 50th member has none.
        q.addBindValue(i % 50 == 0
                           ? QVariant()
                           : QVariant(QDate(1945, 1, 1).addDays(i * 14).toString("yyyy-MM-dd")));
        if (!q.exec()) {
            *error = "insert failed";
            return false;
        }
    }
    return DbMain().commit();
}

void QueryWithBarMitzvah(benchmark::State& state) {
    QTemporaryDir dir;
    if (!benchsupport::OpenFreshData(state, dir.path(), fillCongregation)) return;
    QString error;
    tovel::members::QueryChoice choice;
    choice.barMitzvah = true;
    int rows = 0;
    for (auto _ : state) {
        // The refresh must report all 2,000 members, including the 40 without a birth date (ids
        // 50, 100 and so on to 2000). Any other result ends the run with the error text.
        if (tovel::members::RefreshBarMitzvah(DbMain(), &error) != kMembers) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        // The choice has only the bar-mitzvah box set, so the condition built from it narrows by
        // nothing else ticked here. The row count is kept for the check after the loop.
        rows = tovel::members::FillQueryTable(DbMain(), tovel::members::QueryCondition(choice),
                                              &error);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
    benchsupport::Measured(state, double(rows), "rows");
    tovel::CloseDataFiles();
}
BENCHMARK(QueryWithBarMitzvah)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunBenchmarks(argc, argv, benchsupport::BenchApp::Core);
}
