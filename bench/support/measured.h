// The check every benchmark makes after its loop: it drew or read something
// (pages, rows, items). A benchmark that measured nothing fails with an
// error instead of reporting a time for no work.
#pragma once

#include <benchmark/benchmark.h>
#include <string>

namespace benchsupport {

// True when count is above 0; else the benchmark fails, naming what it lacked.
inline bool Measured(benchmark::State& state, double count, const char* what) {
    if (count > 0) return true;
    state.SkipWithError((std::string("measured nothing: no ") + what).c_str());
    return false;
}

} // namespace benchsupport
