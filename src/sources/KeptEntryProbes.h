#pragma once

#include <QList>
#include <QObject>
#include <QSize>
#include <QStringList>

#include "sources/ProbeBatch.h"

/**
 * The probes of the entries a list brought back from where it was kept: listed already, they
 * wait for their facts and thumbnails, which come in the background (ProbeBatch) and are
 * reported by the entry's id. Entries brought back while others still wait join them: the
 * files not reported yet are probed with theirs, each once.
 */
class KeptEntryProbes final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeptEntryProbes)
public:
    explicit KeptEntryProbes(QSize thumbnailSize, QObject *parent = nullptr);
    /// Waits for probes still running.
    ~KeptEntryProbes() override;

    /// The probe and the workers for the next batch (see ProbeBatch); a count of 0 leaves a
    /// core to the window, which is in use meanwhile.
    void setProbeFunction(ProbeBatch::ProbeFunction probe) { m_probe = std::move(probe); }
    void setWorkerCount(int count) { m_workerCount = count; }

    /// Probes the files of the entries of these ids (paths in the same order), after those
    /// waiting.
    void probe(const QList<int> &entries, const QStringList &paths);
    /// Stops: nothing more is reported, finished() included.
    void stop();
    bool isRunning() const { return m_batch != nullptr; }

Q_SIGNALS:
    /// One per file, in the order asked.
    void probed(int entry, const QString &path, const MediaInfo &info);
    /// Every file asked for is reported.
    void finished();

private:
    void batchFinished();
    void dropBatch();

    const QSize m_thumbnailSize;
    ProbeBatch::ProbeFunction m_probe;
    int m_workerCount = 0;
    ProbeBatch *m_batch = nullptr;
    // The entry's id and the path of each file of the batch.
    QList<int> m_items;
    QStringList m_paths;
};
