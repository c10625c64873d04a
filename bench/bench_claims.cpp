// What claiming an output costs per file: the exclusive file beside it made, checked and
// removed again, as every entry of a library run does (on the folder given, so a shared
// disk can be measured too).
#include <chrono>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "engine/outputs/OutputClaims.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const int files = argc > 2 ? std::atoi(argv[2]) : 2000;
    QTemporaryDir folder(QDir(base).filePath(QStringLiteral("cindervale-claims-XXXXXX")));
    if (!folder.isValid())
        return 1;
    OutputClaims claims;
    const auto start = std::chrono::steady_clock::now();
    int ours = 0;
    for (int i = 0; i < files; ++i) {
        const QString output = folder.filePath(QStringLiteral("clip %1.mp4").arg(i));
        if (claims.claimExact(output) == OutputClaims::Exact::Ours)
            ++ours;
        claims.release(output);
    }
    const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count();
    std::printf("claim and release: %.1f us per file (%d of %d claimed) in %s\n", us / files, ours,
                files, qPrintable(folder.path()));
    return ours == files ? 0 : 1;
}
