#include "sources/KeptEntryProbes.h"

#include <QThread>

KeptEntryProbes::KeptEntryProbes(QSize thumbnailSize, QObject *parent)
    : QObject(parent)
    , m_thumbnailSize(thumbnailSize)
{
}

KeptEntryProbes::~KeptEntryProbes()
{
    delete m_batch;
}

void KeptEntryProbes::probe(const QList<int> &entries, const QStringList &paths)
{
    // One batch at a time: what a running one has not reported yet goes first in the new one.
    QList<int> items;
    QStringList files;
    if (m_batch) {
        items = m_items.mid(m_batch->deliveredCount());
        files = m_paths.mid(m_batch->deliveredCount());
        dropBatch();
    }
    m_items = items + entries;
    m_paths = files + paths;
    m_batch = new ProbeBatch(m_paths, m_thumbnailSize, this);
    if (m_probe)
        m_batch->setProbeFunction(m_probe);
    m_batch->setWorkerCount(m_workerCount > 0 ? m_workerCount : QThread::idealThreadCount() - 1);
    connect(m_batch, &ProbeBatch::probed, this,
            [this](int index, const QString &path, const MediaInfo &info) {
                Q_EMIT probed(m_items.at(index), path, info);
            });
    connect(m_batch, &ProbeBatch::finished, this, &KeptEntryProbes::batchFinished);
    m_batch->start();
}

void KeptEntryProbes::stop()
{
    if (m_batch)
        dropBatch();
    m_items.clear();
    m_paths.clear();
}

void KeptEntryProbes::batchFinished()
{
    // The batch may still be inside its own signal; let it go once that has returned.
    m_batch->deleteLater();
    m_batch = nullptr;
    m_items.clear();
    m_paths.clear();
    Q_EMIT finished();
}

void KeptEntryProbes::dropBatch()
{
    m_batch->disconnect(this);
    m_batch->cancel();
    m_batch->deleteLater();
    m_batch = nullptr;
}
