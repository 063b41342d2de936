// A small program for the single-copy test: "first" when it is the only copy
// on the folder (then it prints "raise" at each raise request and runs until
// killed), "second" when another copy runs (then it ends with 0).
#include "platform/instance.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    tovel::InstanceGuard guard;
    if (!guard.TstInstance(QString::fromLocal8Bit(argv[1]))) {
        std::puts("second");
        std::fflush(stdout);
        return 0;
    }
    QObject::connect(&guard, &tovel::InstanceGuard::raiseRequested, [] {
        std::puts("raise");
        std::fflush(stdout);
    });
    std::puts("first");
    std::fflush(stdout);
    return app.exec();
}
