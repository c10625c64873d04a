// What reporting every track costs the probe: the whole probe of a file (thumbnail included,
// as the list runs it) against the part that reads every track and looks for subtitle files
// beside it, in a folder of a few hundred other files. Prints per-file times and the ratio of
// the probe today to the probe without that part.
// Usage: bench_probe_tracks [repetitions]
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "sources/ProbeMediaFile.h"
#include "sources/ProbeTracks.h"
#include "sources/SidecarSubtitles.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace {

bool ffmpeg(const QStringList &args)
{
    QProcess process;
    process.start("ffmpeg", QStringList{"-v", "error", "-y"} + args);
    return process.waitForFinished(120000) && process.exitCode() == 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template<typename F>
double microseconds(int repetitions, F &&work)
{
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1000.0);
    }
    return median(times);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    av_log_set_level(AV_LOG_QUIET);
    const int repetitions = argc > 1 ? qMax(1, atoi(argv[1])) : 9;

    QTemporaryDir folder;
    const QString dir = folder.path();
    QFile srt(dir + "/film.en.srt");
    srt.open(QIODevice::WriteOnly);
    srt.write("1\n00:00:00,200 --> 00:00:00,800\nHello\n");
    srt.close();
    QFile::copy(dir + "/film.en.srt", dir + "/film.fr.forced.srt");
    // A folder of many films: the look for subtitle files beside one lists them all.
    for (int i = 0; i < 300; ++i) {
        QFile other(dir + QStringLiteral("/other-%1.mp4").arg(i));
        other.open(QIODevice::WriteOnly);
    }
    const QStringList lavfi{"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=10",
                            "-f", "lavfi", "-i", "sine=duration=10",
                            "-f", "lavfi", "-i", "sine=f=880:duration=10"};
    struct Sample
    {
        QString name;
        QStringList args;
    };
    const QList<Sample> samples{
            {"plain.mp4",
             {"-map", "0:v", "-map", "1:a", "-c:v", "libx264", "-preset", "ultrafast", "-c:a",
              "aac"}},
            {"film.mkv",
             {"-i", dir + "/film.en.srt", "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map",
              "3:s", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-c:s", "srt"}},
            {"film.mp4",
             {"-i", dir + "/film.en.srt", "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map",
              "3:s", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-c:s", "mov_text"}},
    };
    std::printf("%-10s %12s %12s %8s\n", "file", "probe us", "tracks us", "ratio");
    double wholeSum = 0, partSum = 0;
    for (const Sample &sample : samples) {
        const QString path = dir + '/' + sample.name;
        QStringList args = lavfi;
        // The subtitle input goes after the lavfi ones, so its index is 3.
        args << sample.args << path;
        if (!ffmpeg(args)) {
            std::fprintf(stderr, "could not make %s\n", qPrintable(sample.name));
            return 1;
        }
        const double whole = microseconds(repetitions, [&] {
            MediaInfo info;
            ProbeMediaFile(path, 70, 52, info);
        });
        AVFormatContext *format = nullptr;
        if (avformat_open_input(&format, path.toUtf8().constData(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(format, nullptr) < 0)
            return 1;
        const double part = microseconds(repetitions, [&] {
            SourceTracks tracks = ProbeTracks::read(format);
            tracks.subtitles << SidecarSubtitles::find(path, int(tracks.subtitles.size()));
        });
        avformat_close_input(&format);
        wholeSum += whole;
        partSum += part;
        std::printf("%-10s %12.0f %12.1f %8.4f\n", qPrintable(sample.name), whole, part,
                    whole / (whole - part));
    }
    std::printf("all files: the probe costs %.4f times what it cost without every track\n",
                wholeSum / (wholeSum - partSum));
    return 0;
}
