// The schema writer on a missing file and on a current one; the watch on
// the data file (db/cleanclose.h) over changes of one row and of many: it
// looks at the file where a change begins, so a row costs as much in a
// change of ten thousand as in one of a hundred.
#include "common/dbmain.h"
#include "db/newdb.h"
#include "support/benchmain.h"
#include "support/measured.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The bytes of the data file the schema writer made.
double sizeOfTheFile() {
    return double(QFileInfo(tovel::DatFile()).size());
}

void NewDbOnCurrentFile(benchmark::State& state) {
    QTemporaryDir dir;
    tovel::SetDataFolder(dir.path());
    QString error;
    if (!tovel::NEW_DB(tovel::DatFile(), &error)) state.SkipWithError(qPrintable(error));
    for (auto _ : state)
        tovel::NEW_DB(tovel::DatFile(), &error);
    benchsupport::Measured(state, sizeOfTheFile(), "data file written");
    tovel::CloseDataFiles();
}
BENCHMARK(NewDbOnCurrentFile)->Unit(benchmark::kMillisecond);

void NewDbOnMissingFiles(benchmark::State& state) {
    QTemporaryDir dir;
    tovel::SetDataFolder(dir.path());
    QString error;
    for (auto _ : state) {
        state.PauseTiming();
        tovel::CloseDataFiles();
        QFile::remove(tovel::DatFile());
        QFile::remove(tovel::PicFile());
        state.ResumeTiming();
        if (!tovel::NEW_DB(tovel::DatFile(), &error)) state.SkipWithError(qPrintable(error));
    }
    benchsupport::Measured(state, sizeOfTheFile(), "data file written");
    tovel::CloseDataFiles();
}
BENCHMARK(NewDbOnMissingFiles)->Unit(benchmark::kMillisecond);

// One change of `rows` new rows of the data file, as a window's save or a
// rebuild writes them; the rows are removed between iterations.
void ChangeOfRows(benchmark::State& state) {
    QTemporaryDir dir;
    QString error;
    if (!tovel::OpenDataFiles(dir.path(), &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const int rows = int(state.range(0));
    long long written = 0;
    QSqlQuery q(DbMain());
    for (auto _ : state) {
        DbMain().transaction();
        q.prepare("INSERT INTO TBaliot (ID, IDחבר, עליהID, תאריך) VALUES (?, ?, 1, '2025-01-12')");
        for (int i = 1; i <= rows; ++i) {
            q.addBindValue(i);
            q.addBindValue(i % 500 + 1);
            if (q.exec()) ++written;
        }
        DbMain().commit();
        state.PauseTiming();
        q.exec("DELETE FROM TBaliot");
        state.ResumeTiming();
    }
    q.finish();
    state.counters["rows"] = rows;
    state.counters["per_row"] = benchmark::Counter(
        double(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    benchsupport::Measured(state, double(written), "rows written");
    tovel::CloseDataFiles();
}
BENCHMARK(ChangeOfRows)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunBenchmarks(argc, argv, benchsupport::BenchApp::Core);
}
