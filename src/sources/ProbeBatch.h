#pragma once

#include <atomic>
#include <functional>
#include <map>

#include <QObject>
#include <QSize>
#include <QStringList>
#include <QThreadPool>

#include "sources/MediaInfo.h"
#include "sources/ProbeResult.h"

/**
 * Probes a list of files on a small pool of worker threads and hands the results back on the
 * owner's thread in the order of the list, however the workers finish. Each file is probed
 * exactly once. cancel() ends the batch at once: no result is delivered after it, probes still
 * running give up at their next read, and the destructor waits for them.
 */
class ProbeBatch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProbeBatch)
public:
    using ProbeFunction =
            std::function<ProbeResult(const QString &path, int width, int height, MediaInfo &info,
                                      const std::atomic<bool> *cancel)>;

    ProbeBatch(const QStringList &paths, QSize thumbnailSize, QObject *parent = nullptr);
    ~ProbeBatch() override;

    /// The probe to run; ProbeMediaFile unless replaced before start().
    void setProbeFunction(ProbeFunction probe);
    /// Workers in the pool; by default as many as there are cores, at most four.
    void setWorkerCount(int count);

    void start();
    void cancel();

    /// Waits until no worker runs any more (after the batch ended or was cancelled).
    bool waitForWorkers(int timeoutMs) { return m_pool.waitForDone(timeoutMs); }

    int total() const { return int(m_paths.size()); }
    int deliveredCount() const { return m_delivered; }
    bool isFinished() const { return m_finished; }

Q_SIGNALS:
    /// One per file, in list order.
    void probed(int index, const QString &path, const MediaInfo &info, ProbeResult result);
    /// After the last probed(), or at once on cancel() with cancelled true.
    void finished(bool cancelled);

private:
    struct Outcome
    {
        MediaInfo info;
        ProbeResult result = ProbeResult::CouldNotOpen;
    };

    void workLoop();
    void accept(int index, const Outcome &outcome);
    void finish(bool cancelled);

    const QStringList m_paths;
    const QSize m_thumbnailSize;
    ProbeFunction m_probe;
    QThreadPool m_pool;
    std::atomic<int> m_next{0};
    std::atomic<bool> m_cancel{false};
    std::map<int, Outcome> m_waiting; // finished out of order, held until their turn
    int m_delivered = 0;
    bool m_started = false;
    bool m_finished = false;
};
