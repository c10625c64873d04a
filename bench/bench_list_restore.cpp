// The kept list brought back at start: kept lists of 500, 2,000 and 5,000 entries (hard links
// to one small clip, in the states a list holds after runs) restored into the real window on
// the offscreen platform. Prints, per size, the time until every entry is listed and the
// window answers, the longest the window then went without handling an event, and the time
// until every entry is probed (its thumbnail shown). Goal: 5,000 entries usable in under 3 s.
// Usage: bench_list_restore [sizes...] [--give-up SECONDS]
#include <cstdio>
#include <filesystem>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "app/CCindervaleDlg.h"
#include "entries/kept/ListFile.h"
#include "app/SettingsStore.h"
#include "sources/CVideoFileListBox.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

QString makeClip(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("clip.mkv"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-y", "-v", "error", "-f", "lavfi", "-i",
                  "testsrc2=size=160x120:rate=25:duration=1", "-f", "lavfi", "-i",
                  "sine=duration=1", "-c:v", "mpeg4", "-c:a", "mp2", path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 ? path : QString();
}

// A list of `count` entries over hard links to the clip: most waiting, some converted, some
// failed, as a list looks after a few runs.
ListFile keptList(const QTemporaryDir &folder, const QString &clip, int count)
{
    const QString files = folder.filePath(QStringLiteral("files%1").arg(count));
    QDir().mkpath(files);
    ListFile list;
    list.profile = 1;
    list.options = {"MPEG-4", "Keep original", "1000", "N/A", "AAC", "128", "44100"};
    list.selected = count / 2;
    for (int i = 0; i < count; ++i) {
        const QString path = QDir(files).filePath(QStringLiteral("clip %1.mkv").arg(i));
        std::error_code error;
        std::filesystem::create_hard_link(clip.toStdString(), path.toStdString(), error);
        CVideoFileListBox::KeptEntry entry{path, {}};
        if (i % 5 == 1) {
            entry.status.state = EntryStatus::State::Converted;
            entry.status.outputPath = QDir(files).filePath(QStringLiteral("clip %1.mp4").arg(i));
            entry.status.outputBytes = 123456;
            entry.status.detail =
                    QStringLiteral("fits: MPEG-4 Simple, 160x120, 25 fps, AAC stereo");
        } else if (i % 5 == 3) {
            entry.status.state = EntryStatus::State::Failed;
            entry.status.detail = QStringLiteral("the encoder failed");
        }
        list.entries << entry;
    }
    return list;
}

bool allProbed(const CVideoFileListBox &list, int count)
{
    if (list.entryCount() != count)
        return false;
    for (int pos = 0; pos < count; ++pos) {
        const std::optional<ListBoxItemData> data = list.entryData(pos);
        if (!data || list.thumbnails().isPlaceholder(data->imageIndex))
            return false;
    }
    return true;
}

struct Figures
{
    double listedS = -1; // every entry listed, and the window answered
    double probedS = -1; // every entry probed
    double stallMs = 0;  // the longest the window went without an event, once listed
};

Figures restore(const QString &listPath, int count, double giveUpS)
{
    QTemporaryDir settingsDir;
    SettingsStore settings(settingsDir.filePath(QStringLiteral("settings.ini")));
    settings.load();
    settings.setUpdate(0);
    CCindervaleDlg window(settings);
    window.show();
    QApplication::processEvents();

    Figures figures;
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    QEventLoop loop;
    // A tick every 10 ms: the gaps between ticks are the window's stalls.
    QTimer ticks;
    ticks.setInterval(10);
    int tick = 0;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const double now = clock.nsecsElapsed() / 1e9;
        if (figures.listedS >= 0)
            figures.stallMs = qMax(figures.stallMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.start();
        CVideoFileListBox &list = *window.sourceList();
        if (figures.listedS < 0 && list.entryCount() == count)
            figures.listedS = now;
        // Looking at every thumbnail takes a while itself: a tenth of the ticks do.
        if (figures.listedS >= 0 && ++tick % 10 == 0 && allProbed(list, count)) {
            figures.probedS = now;
            loop.quit();
        }
        if (now > giveUpS)
            loop.quit();
    });
    clock.start();
    sinceTick.start();
    window.keepList(listPath);
    ticks.start();
    loop.exec();
    // The window's end is not measured; a list still being probed is let go here.
    return figures;
}

QString seconds(double s, double giveUpS)
{
    return s < 0 ? QStringLiteral("> %1 s (given up)").arg(giveUpS)
                 : QStringLiteral("%1 s").arg(s, 0, 'f', 2);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    av_log_set_level(AV_LOG_QUIET);

    QList<int> sizes;
    double giveUpS = 120;
    const QStringList arguments = app.arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--give-up") && i + 1 < arguments.size())
            giveUpS = arguments.at(++i).toDouble();
        else
            sizes << arguments.at(i).toInt();
    }
    if (sizes.isEmpty())
        sizes = {500, 2000, 5000};

    QTemporaryDir folder;
    const QString clip = makeClip(folder);
    if (clip.isEmpty()) {
        std::fprintf(stderr, "ffmpeg could not make the clip\n");
        return 1;
    }
    std::printf("Kept lists restored into the window (%d cores; a 1 s 160x120 clip, hard links):\n",
                QThread::idealThreadCount());
    for (const int count : sizes) {
        const QString path = folder.filePath(QStringLiteral("list%1.json").arg(count));
        QString error;
        if (!keptList(folder, clip, count).write(path, &error)) {
            std::fprintf(stderr, "the list cannot be written: %s\n", qPrintable(error));
            return 1;
        }
        const Figures f = restore(path, count, giveUpS);
        std::printf("%5d entries: usable after %s, then the longest stall %.0f ms; all probed "
                    "after %s\n",
                    count, qPrintable(seconds(f.listedS, giveUpS)), f.stallMs,
                    qPrintable(seconds(f.probedS, giveUpS)));
        std::fflush(stdout);
    }
    return 0;
}
