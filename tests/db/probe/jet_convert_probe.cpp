// Converts a Jet data file in place as start-up does, for the test that
// kills a conversion part-way. Each progress report and each step of the
// swap that puts the converted file in place is written to standard output;
// with "step" the program then waits for a line on standard input before it
// goes on, so that the test can kill it at a chosen report or step.
#include "db/jetconvert.h"
#include "db/swap/swap.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: jet_convert_probe <data file> [step]\n");
        return 2;
    }
    const bool step = argc > 2 && std::strcmp(argv[2], "step") == 0;
    const auto report = [step](const char* text) {
        std::printf("%s\n", text);
        std::fflush(stdout);
        if (step) {
            char line[16];
            if (!std::fgets(line, sizeof line, stdin)) std::exit(3);
        }
    };
    const auto progress = [&report](const tovel::jet::Progress& p) {
        if (p.finishing)
            report("finishing");
        else
            report(qPrintable(QStringLiteral("table %1 rows %2").arg(p.table).arg(p.rowsDone)));
    };
    // Each step of the swap that puts the converted file in place, as
    // "swap <step>".
    tovel::setSwapStepHook(
        [&report](const char* s) { report(qPrintable(QStringLiteral("swap ") + s)); });
    QString error;
    tovel::jet::Converted converted;
    const bool ok = tovel::jet::ConvertInPlace(
        QString::fromLocal8Bit(argv[1]), QStringLiteral(".dat"), progress, &converted, &error);
    // What could not be read, on the error channel.
    for (const tovel::jet::LeftOut& lost : converted.leftOut)
        std::fprintf(stderr, "left out: %s\n", qPrintable(tovel::jet::LeftOutText(lost, 1)));
    std::printf("%s %s\n", ok ? "done" : "failed", qPrintable(ok ? converted.aside : error));
    return ok ? 0 : 1;
}
