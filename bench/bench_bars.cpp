// The black-bar measurement of one file, timed: what it found and the seconds it took.
//   bench_bars FILE
#include <chrono>
#include <cstdio>

#include <QCoreApplication>

#include "engine/measure/BarMeasurement.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_bars FILE\n");
        return 2;
    }
    BatchSource source;
    source.path = QString::fromLocal8Bit(argv[1]);
    RunFlags flags;
    const auto start = std::chrono::steady_clock::now();
    const Measured measured = BarMeasurement().measure(source, flags);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.3f %s\n", took.count(),
                measured.found.isEmpty() ? "no bars" : qPrintable(measured.found));
    return 0;
}
