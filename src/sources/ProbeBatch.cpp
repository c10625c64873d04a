/*
 * Probes files on pool threads and delivers the results in list order on the thread this object
 * lives in. Each worker claims indices from m_next and posts its outcomes to accept() as queued
 * calls; accept() parks them in m_waiting until their turn. Workers touch only the two atomics and
 * members that stay fixed once started, so the delivery state needs no lock.
 */
#include "sources/ProbeBatch.h"

#include <QThread>

#include "sources/ProbeMediaFile.h"

ProbeBatch::ProbeBatch(const QStringList &paths, QSize thumbnailSize, QObject *parent)
    : QObject(parent)
    , m_paths(paths)
    , m_thumbnailSize(thumbnailSize)
    , m_probe(&ProbeMediaFile)
{
    setWorkerCount(QThread::idealThreadCount());
}

ProbeBatch::~ProbeBatch()
{
    // Set before waiting, so that workers stop claiming files; they use this object's members and
    // must be gone before those are destroyed.
    m_cancel.store(true);
    m_pool.waitForDone();
}

void ProbeBatch::setProbeFunction(ProbeFunction probe)
{
    // Workers call m_probe without a lock, so it must not change once they run.
    if (!m_started && probe)
        m_probe = std::move(probe);
}

void ProbeBatch::setWorkerCount(int count)
{
    m_pool.setMaxThreadCount(qBound(1, count, 4));
}

void ProbeBatch::start()
{
    if (m_started)
        return;
    m_started = true;
    if (m_paths.isEmpty()) {
        finish(false);
        return;
    }
    const int workers = qMin(m_pool.maxThreadCount(), int(m_paths.size()));
    for (int i = 0; i < workers; ++i)
        m_pool.start([this] { workLoop(); });
}

void ProbeBatch::cancel()
{
    if (m_finished)
        return;
    m_cancel.store(true);
    finish(true);
}

void ProbeBatch::workLoop()
{
    for (;;) {
        if (m_cancel.load())
            return;
        // Every index is claimed by exactly one worker, so every file is probed once.
        const int index = m_next.fetch_add(1);
        // Each worker overshoots once: ten files and four workers leave m_next at 14.
        if (index >= m_paths.size())
            return;
        Outcome outcome;
        outcome.result = m_probe(m_paths.at(index), m_thumbnailSize.width(),
                                 m_thumbnailSize.height(), outcome.info, &m_cancel);
        QMetaObject::invokeMethod(
                this, [this, index, outcome] { accept(index, outcome); }, Qt::QueuedConnection);
    }
}

void ProbeBatch::accept(int index, const Outcome &outcome)
{
    if (m_finished)
        return;
    m_waiting.emplace(index, outcome);
    // If 2, 0, 1 arrive in that order, 2 waits, 0 goes out alone, and 1 releases both 1 and 2.
    for (auto it = m_waiting.find(m_delivered); it != m_waiting.end();
         it = m_waiting.find(m_delivered)) {
        // Taken out of the map before the signal, because a receiver that cancels makes finish()
        // clear m_waiting.
        const Outcome ready = std::move(it->second);
        m_waiting.erase(it);
        const int readyIndex = m_delivered++;
        Q_EMIT probed(readyIndex, m_paths.at(readyIndex), ready.info, ready.result);
        if (m_finished) // a receiver cancelled
            return;
    }
    if (m_delivered == m_paths.size())
        finish(false);
}

void ProbeBatch::finish(bool cancelled)
{
    if (m_finished)
        return;
    m_finished = true;
    m_waiting.clear();
    Q_EMIT finished(cancelled);
}
