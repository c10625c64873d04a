// The parallel probe batch: results in the order of the list whatever order the workers
// finish in, each file probed once, and a cancel that delivers nothing more.
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <mutex>

#include "TestMedia.h"
#include "sources/ProbeBatch.h"
#include "sources/ProbeMediaFile.h"

extern "C" {
#include <libavutil/log.h>
}

// QSignalSpy keeps signal arguments as QVariant; these declarations let the tests read them back
// with value<T>().
Q_DECLARE_METATYPE(MediaInfo)
Q_DECLARE_METATYPE(ProbeResult)

namespace {

constexpr int ThumbWidth = 70;
constexpr int ThumbHeight = 52;

// Returns the path, or an empty string when the file cannot be opened or is not written in full.
// The caller looks for that empty string in its list.
QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(TestMedia::folder()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace

class TestSourcesBatch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void batchDeliversInOrderOnce();
    void batchCancel();

private:
    QStringList m_clips;
};

// Fills m_clips, which both tests read. Input i becomes output i, with widths from 128 to 128 + 16
// * 7 = 240, so a result delivered under the wrong index shows in its size.
void TestSourcesBatch::initTestCase()
{
    av_log_set_level(AV_LOG_QUIET);
    // Eight clips of different sizes and containers from one ffmpeg run.
    QStringList args{"-y", "-hide_banner", "-loglevel", "error", "-nostdin"};
    QStringList outputs;
    const QStringList containers{"mp4", "mkv", "avi", "mpg", "mp4", "mkv", "avi", "mpg"};
    for (int i = 0; i < containers.size(); ++i) {
        args << "-f"
             << "lavfi"
             << "-i"
             << QStringLiteral("testsrc2=size=%1x96:rate=25:duration=1.5").arg(128 + 16 * i);
        const QString path =
                QDir(TestMedia::folder())
                        .filePath(QStringLiteral("batch%1.%2").arg(i).arg(containers[i]));
        // Collected apart from the inputs because -map refers to inputs by number and all of them
        // must come before the first output on the command line.
        outputs << "-map" << QString::number(i) << "-pix_fmt"
                << "yuv420p" << path;
        m_clips << path;
    }
    QByteArray output;
    QVERIFY2(TestMedia::run(QStringLiteral("ffmpeg"), args + outputs, &output) == 0,
             output.constData());
}

void TestSourcesBatch::batchDeliversInOrderOnce()
{
    QStringList paths = m_clips;
    // A text file and a folder join the eight clips, so failed probes must keep their place in the
    // order too.
    paths << writeFile("batch.txt", "not a clip") << TestMedia::folder();
    QVERIFY(!paths.contains(QString()));

    // The first file's probe waits until every other file is probed, so the results come
    // back in reverse order of the list.
    std::mutex mutex;
    QHash<QString, int> calls;
    QSemaphore othersDone;
    ProbeBatch batch(paths, QSize(ThumbWidth, ThumbHeight));
    // Two workers are the least that works here: one is held in the first file while the other
    // probes the remaining nine.
    batch.setWorkerCount(2);
    batch.setProbeFunction([&](const QString &path, int w, int h, MediaInfo &info,
                               const std::atomic<bool> *cancel) {
        {
            std::lock_guard lock(mutex);
            ++calls[path];
        }
        if (path == paths.first())
            othersDone.tryAcquire(int(paths.size()) - 1, 30000);
        const ProbeResult result = ProbeMediaFile(path, w, h, info, cancel);
        if (path != paths.first())
            othersDone.release();
        return result;
    });
    // Both spies are connected before start(), so no early signal is missed.
    QSignalSpy probed(&batch, &ProbeBatch::probed);
    QSignalSpy finished(&batch, &ProbeBatch::finished);
    batch.start();
    QVERIFY(finished.wait(30000));

    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(probed.size(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        QCOMPARE(probed[i][0].toInt(), i);
        QCOMPARE(probed[i][1].toString(), paths[i]);
        QCOMPARE(calls.value(paths[i]), 1);
    }
    // Probes each file again on its own and expects the batch to have delivered the same result,
    // size and thumbnail.
    for (int i = 0; i < paths.size(); ++i) {
        MediaInfo alone;
        const ProbeResult result = ProbeMediaFile(paths[i], ThumbWidth, ThumbHeight, alone);
        const MediaInfo delivered = probed[i][2].value<MediaInfo>();
        QCOMPARE(probed[i][3].value<ProbeResult>(), result);
        QCOMPARE(QSize(delivered.width, delivered.height), QSize(alone.width, alone.height));
        QCOMPARE(delivered.thumbnail, alone.thumbnail);
    }
    QCOMPARE(probed.last()[3].value<ProbeResult>(), ProbeResult::CouldNotOpen);
}

void TestSourcesBatch::batchCancel()
{
    const QStringList paths = m_clips;

    QSemaphore gate;
    std::atomic<int> calls{0};
    ProbeBatch batch(paths, QSize(ThumbWidth, ThumbHeight));
    batch.setWorkerCount(2);
    batch.setProbeFunction([&](const QString &path, int w, int h, MediaInfo &info,
                               const std::atomic<bool> *cancel) {
        // fetch_add returns the count before the call, so calls 0 and 1 go straight through and
        // later ones stop at the gate. Two results arrive while both workers are held.
        if (calls.fetch_add(1) >= 2)
            gate.tryAcquire(1, 30000);
        return ProbeMediaFile(path, w, h, info, cancel);
    });
    QSignalSpy probed(&batch, &ProbeBatch::probed);
    QSignalSpy finished(&batch, &ProbeBatch::finished);
    batch.start();
    QTRY_COMPARE_WITH_TIMEOUT(probed.size(), 2, 30000);

    batch.cancel();
    // Checked without running the event loop, so cancel() itself has to emit finished.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    // More permits than there are clips, so no held worker stays blocked.
    gate.release(100);
    QVERIFY(batch.waitForWorkers(30000));
    // Gives results still queued from the released workers a chance to arrive; the counts must
    // stay as they were.
    QCoreApplication::processEvents();
    QCOMPARE(probed.size(), 2);
    QCOMPARE(finished.size(), 1);
    // Two calls completed plus at most one held call per worker makes four.
    QVERIFY2(calls.load() <= 4, "workers stop taking files once cancelled");
}

QTEST_GUILESS_MAIN(TestSourcesBatch)
#include "tst_sources_batch.moc"
