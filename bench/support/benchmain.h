// The main() of a benchmark program: the Qt application the measured code
// needs, then the benchmarks named on the command line.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

namespace benchsupport {

enum class BenchApp {
    // No windows, fonts or printing.
    Core,
    // Windows and pages drawn offscreen (unless QT_QPA_PLATFORM names
    // another platform).
    Widgets,
    // The same at 96 dots per inch, the screen the twips layouts assume.
    Widgets96Dpi,
};

// Makes the application, runs `setUp` (a false answer ends the program with
// 1), the benchmarks, then `tearDown`.
inline int RunBenchmarks(int& argc, char** argv, BenchApp kind,
                         const std::function<bool()>& setUp = {},
                         const std::function<void()>& tearDown = {}) {
    std::unique_ptr<QCoreApplication> app;
    if (kind == BenchApp::Core) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        if (kind == BenchApp::Widgets96Dpi) QApplication::setAttribute(Qt::AA_Use96Dpi);
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    }
    if (setUp && !setUp()) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (tearDown) tearDown();
    return 0;
}

} // namespace benchsupport
