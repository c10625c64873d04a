// The runner's overhead: the same ffmpeg command run directly and through RunEncoder on a
// 20 s clip, alternating, median of several runs each. Prints the ratio (goal: <= 1.02).
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include "engine/encoders/CommandLine.h"
#include "engine/run/EncoderRunner.h"

namespace {

// Takes its own copy, so sorting leaves the caller's order alone. The list must not be empty. With
// an even count the upper of the two middle values is returned: four times give index 2, the third
// smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Text that is no number reads as 0 and is raised to one round, which keeps both lists
    // non-empty for the median.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.avi"));
    // Blocks until the clip is written; an ffmpeg that cannot be started also gives a non-zero
    // result and ends the run here.
    if (QProcess::execute(QStringLiteral("ffmpeg"),
                          {"-y", "-loglevel", "error", "-f", "lavfi", "-i",
                           "testsrc2=size=640x480:rate=25:duration=20", "-f", "lavfi", "-i",
                           "sine=frequency=440:duration=20", "-c:v", "mpeg4", "-q:v", "4",
                           source}) != 0) {
        std::fprintf(stderr, "could not make the source clip\n");
        return 1;
    }

    ConversionSettings s;
    s.strEncoderPath = QCoreApplication::applicationDirPath() + QStringLiteral("/vc");
    s.strOutputFolder = dir.path();
    s.strFormat = QStringLiteral("mp4");
    s.strVideoCodecOptions = QStringLiteral("-vcodec libx264 -preset fast -pix_fmt yuv420p -sn");
    s.strAudioCodecOptions = QStringLiteral("-acodec aac -ac 2 -sn");
    s.strVideoBitrate = QStringLiteral("1500");
    s.strAudioBitrate = QStringLiteral("128");
    // Composed once, so both ways run the same command; its first element is the program, the rest
    // its arguments.
    const QStringList args = CommandLine::composeArguments(s, source);

    std::vector<double> direct;
    std::vector<double> viaRunner;
    RunFlags flags;
    EncoderRunner runner(flags);
    int updates = 0;
    // Counts over all rounds together, not per round.
    runner.setProgressCallback([&](int) { ++updates; });
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        QProcess p;
        // With both streams sent to the null device, the direct run spends no time on passing
        // output through pipes.
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(args.first(), args.mid(1));
        // No time limit, as the default of 30 s could stop the wait before a slow encode ends.
        p.waitForFinished(-1);
        direct.push_back(t.nsecsElapsed() / 1e9);

        t.restart();
        runner.RunEncoder(args);
        viaRunner.push_back(t.nsecsElapsed() / 1e9);
    }
    const double d = median(direct);
    const double r = median(viaRunner);
    std::printf("runner overhead on a 20 s clip, %d rounds\n", rounds);
    std::printf("  ffmpeg directly : %.3f s (median)\n", d);
    std::printf("  via RunEncoder  : %.3f s (median), %d progress updates in all\n", r, updates);
    // Medians of 2.00 s directly and 2.04 s through the runner give 1.02, just within the goal.
    std::printf("  ratio           : %.4f (goal <= 1.02)\n", r / d);
    return 0;
}
