// The source list with many files: the time to add 200 files through the parallel add (as a
// drop or the dialog would), and the program's resident memory with 1000 entries listed.
// Usage: bench_sources_list [files-to-add] [entries-for-memory]. Runs on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise.
#include <cstdio>
#include <filesystem>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "sources/CVideoFileListBox.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

/// VmRSS and VmHWM of this process, in MiB.
std::pair<double, double> residentMemory()
{
    // This file exists on Linux; where it cannot be opened, both figures stay 0.
    QFile status(QStringLiteral("/proc/self/status"));
    double rss = 0;
    double peak = 0;
    if (!status.open(QIODevice::ReadOnly))
        return {rss, peak};
    for (const QByteArray &line : status.readAll().split('\n')) {
        // simplified turns the tabs and runs of spaces into single spaces, so the number is the
        // second part. The kernel gives kB: 153600 becomes 150 MiB.
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        if (parts[0] == "VmRSS:")
            rss = parts[1].toDouble() / 1024;
        else if (parts[0] == "VmHWM:")
            peak = parts[1].toDouble() / 1024;
    }
    return {rss, peak};
}

QStringList makeClips(const QTemporaryDir &folder)
{
    const QList<QPair<QString, QStringList>> kinds{
            {"clip.mp4", {"-c:v", "libx264", "-c:a", "aac"}},
            {"clip.mkv", {"-c:v", "libx264", "-c:a", "aac"}},
            {"clip.avi", {"-c:v", "mpeg4", "-c:a", "libmp3lame"}},
            {"clip.mpg", {"-c:v", "mpeg2video", "-c:a", "mp2"}},
            {"clip.ts", {"-c:v", "libx264", "-c:a", "aac"}},
            {"clip.wmv", {"-c:v", "wmv2", "-c:a", "wmav2"}},
    };
    QStringList clips;
    for (const auto &[name, codecs] : kinds) {
        const QString path = folder.filePath(name);
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     QStringList{"-y", "-v", "error", "-f", "lavfi", "-i",
                                 "testsrc2=size=640x360:rate=25:duration=10", "-f", "lavfi", "-i",
                                 "sine=duration=10", "-pix_fmt", "yuv420p"} +
                             codecs + QStringList{path});
        // One failed clip gives up the whole set; the empty list is how main learns of it.
        if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
            return {};
        clips << path;
    }
    return clips;
}

/// `count` distinct names, hard links to the clips in turn (no copies of the data).
QStringList manyFiles(const QTemporaryDir &folder, const QStringList &clips, int count,
                      const QString &prefix)
{
    QStringList files;
    for (int i = 0; i < count; ++i) {
        // The clips are used in rotation, so the formats are mixed evenly. With six clips, i = 7
        // takes the second one, and the prefix "add" gives "add7.mkv".
        const QString &clip = clips.at(i % clips.size());
        const QString path = folder.filePath(
                QStringLiteral("%1%2.%3").arg(prefix).arg(i).arg(clip.section('.', -1)));
        // With an error_code the call reports failure instead of throwing, and a file system
        // without hard links falls back to real copies.
        std::error_code error;
        std::filesystem::create_hard_link(clip.toStdString(), path.toStdString(), error);
        if (error)
            QFile::copy(clip, path);
        files << path;
    }
    return files;
}

// Returns the seconds from handing over the files until the list signals that adding has finished.
// The wait runs an event loop, so the list can go on handling its events meanwhile, and it ends
// after 600 s at the latest.
double addAll(CVideoFileListBox &list, const QStringList &files)
{
    // The spy has to exist before the adding starts, since it records only signals sent after its
    // creation.
    QSignalSpy finished(&list, &CVideoFileListBox::addingFinished);
    QElapsedTimer timer;
    timer.start();
    list.addSourceFiles(files);
    finished.wait(600000);
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, whose constructor picks the platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    av_log_set_level(AV_LOG_QUIET);
    const int addCount = argc > 1 ? atoi(argv[1]) : 200;
    const int memoryCount = argc > 2 ? atoi(argv[2]) : 1000;

    QTemporaryDir folder;
    std::printf("Making 6 clips of 10 s, 640x360, with sound (mp4 mkv avi mpg ts wmv)...\n");
    const QStringList clips = makeClips(folder);
    if (clips.isEmpty()) {
        std::fprintf(stderr, "ffmpeg could not make the clips\n");
        return 1;
    }

    {
        // The block ends this list's life before the memory baseline is read, so its entries are
        // not still held when the second list is measured.
        CVideoFileListBox list;
        list.resize(420, 228);
        list.show();
        const QStringList files = manyFiles(folder, clips, addCount, QStringLiteral("add"));
        const double seconds = addAll(list, files);
        std::printf("Adding %d files: %.2f s (%.1f ms per file, %d workers), %d entries listed\n",
                    addCount, seconds, seconds * 1000 / addCount, QThread::idealThreadCount(),
                    list.entryCount());
    }

    // Only the resident figure is kept from this reading. The peak printed at the end is the
    // high-water mark of the whole process, so it also covers the first list.
    const auto [before, ignored] = residentMemory();
    CVideoFileListBox list;
    list.resize(420, 228);
    list.show();
    // Both sets of files share one folder; the different prefix keeps these names from colliding
    // with the earlier ones.
    const QStringList files = manyFiles(folder, clips, memoryCount, QStringLiteral("mem"));
    const double seconds = addAll(list, files);
    // Picks an entry in the middle, number 500 of 1000, so the measured state includes a selection
    // away from the top.
    list.selectEntry(memoryCount / 2);
    list.grab(); // paints the visible entries
    // Lets work already queued by the selection and the painting run before memory is read.
    QApplication::processEvents();
    const auto [rss, peak] = residentMemory();
    std::printf("With %d entries listed (added in %.1f s): resident %.1f MiB (peak %.1f MiB; "
                "%.1f MiB before the list; goal under 150 MB)\n",
                list.entryCount(), seconds, rss, peak, before);
    return 0;
}
