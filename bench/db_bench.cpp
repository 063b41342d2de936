// The schema writer on a missing file and on a current one.
#include "common/dbmain.h"
#include "db/newdb.h"
#include "support/benchmain.h"
#include "support/measured.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunBenchmarks(argc, argv, benchsupport::BenchApp::Core);
}
