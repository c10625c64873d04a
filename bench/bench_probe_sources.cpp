// The in-process probe, thumbnail included, against what the same answers cost with the
// command-line tools: ffprobe for the facts plus an ffmpeg run that grabs the 70 x 52 frame.
// Usage: bench_probe_sources [repetitions]. Prints per-file times and the ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include "sources/ProbeMediaFile.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

// Makes one short clip per container with ffmpeg, then times the in-process probe and the two
// command-line tools on the same clip, one right after the other in each repetition. Each file is
// judged by the median of its repetitions, and the medians are summed for the last row. Each
// sample pairs an output name with the codec arguments that go with it, and all clips live in a
// temporary folder that is removed when main returns.
struct Sample
{
    // The extension decides the container, because no output format is passed to ffmpeg.
    const char *file;
    QStringList codecArgs;
};

// Blocks until the program ends, so a timer around the call includes process start-up. True needs
// a normal exit with code 0 within 120 s; a program that cannot be started gives false.
bool run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, args);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Takes a copy, so sorting leaves the caller's order alone. The vector must not be empty. An even
// count gives the upper middle value: 1, 2, 3, 4 yields index 2, which is 3.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    av_log_set_level(AV_LOG_QUIET);
    // Text that is not a number reads as 0 and is raised to 1, so median always has a value to
    // return.
    const int repetitions = argc > 1 ? qMax(1, atoi(argv[1])) : 5;

    QTemporaryDir folder;
    const QList<Sample> samples{
            {"clip.mp4", {"-c:v", "libx264", "-c:a", "aac"}},
            {"clip.mkv", {"-c:v", "libx264", "-c:a", "aac"}},
            {"clip.mov", {"-c:v", "libx264", "-c:a", "aac"}},
            {"clip.avi", {"-c:v", "mpeg4", "-c:a", "libmp3lame"}},
            {"clip.mpg", {"-c:v", "mpeg2video", "-c:a", "mp2"}},
            {"clip.ts", {"-c:v", "libx264", "-c:a", "aac"}},
            {"clip.wmv", {"-c:v", "wmv2", "-c:a", "wmav2"}},
            {"clip.flv", {"-c:v", "flv1", "-c:a", "libmp3lame", "-ar", "44100"}},
    };
    std::printf("Making %lld clips of 10 s, 640x360, 25 fps, with sound...\n",
                static_cast<long long>(samples.size()));
    QStringList paths;
    for (const Sample &sample : samples) {
        const QString path = folder.filePath(QString::fromLatin1(sample.file));
        QStringList args{"-y",
                         "-v",
                         "error",
                         "-f",
                         "lavfi",
                         "-i",
                         "testsrc2=size=640x360:rate=25:duration=10",
                         "-f",
                         "lavfi",
                         "-i",
                         "sine=frequency=440:duration=10",
                         "-pix_fmt",
                         "yuv420p"};
        // The order matters to ffmpeg: both inputs come first, then the options for the output,
        // then the output path.
        if (!run(QStringLiteral("ffmpeg"), args + sample.codecArgs + QStringList{path})) {
            std::fprintf(stderr, "ffmpeg could not make %s\n", sample.file);
            return 1;
        }
        paths << path;
    }
    const QString grab = folder.filePath(QStringLiteral("grab.bmp"));

    std::printf("\n%-10s %14s %16s %8s\n", "file", "in-process ms", "ffprobe+ffmpeg ms", "ratio");
    double totalProbe = 0;
    double totalTools = 0;
    for (const QString &path : paths) {
        std::vector<double> probeMs;
        std::vector<double> toolMs;
        for (int i = 0; i < repetitions; ++i) {
            QElapsedTimer timer;
            timer.start();
            MediaInfo info;
            ProbeMediaFile(path, 70, 52, info);
            probeMs.push_back(timer.nsecsElapsed() / 1e6);
            if (info.thumbnail.isNull())
                std::fprintf(stderr, "no thumbnail for %s\n", qPrintable(path));

            // Restarted after the thumbnail check, so a printed warning does not count against the
            // tools. The time taken below is the sum of both processes run in sequence.
            timer.restart();
            run(QStringLiteral("ffprobe"), {"-v", "error", "-show_format", "-show_streams", path});
            // Placed before -i, -ss seeks in the input instead of decoding and dropping the first
            // 3 s, which keeps the comparison fair to ffmpeg.
            run(QStringLiteral("ffmpeg"), {"-y", "-v", "error", "-ss", "3", "-i", path, "-frames:v",
                                           "1", "-s", "70x52", grab});
            toolMs.push_back(timer.nsecsElapsed() / 1e6);
        }
        const double probe = median(probeMs);
        const double tools = median(toolMs);
        totalProbe += probe;
        totalTools += tools;
        std::printf("%-10s %14.1f %16.1f %7.1fx\n", qPrintable(QDir(path).dirName()), probe, tools,
                    tools / probe);
    }
    // The last ratio divides the totals, so slow files weigh more. With probes of 10 and 1 ms
    // against tools of 100 and 20 ms it is 120 / 11 = 10.9, not the mean of 10 and 20.
    std::printf("%-10s %14.1f %16.1f %7.1fx   (per file on average; goal: at least 5x)\n",
                "average", totalProbe / paths.size(), totalTools / paths.size(),
                totalTools / totalProbe);
    return 0;
}
