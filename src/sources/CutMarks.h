#pragma once

#include <optional>

#include "engine/CutRange.h"

/**
 * The in and out points the user marks on one entry while it plays: an in point waits until
 * an out point after it completes the range, which then joins the entry's ranges after those
 * marked before. Times in source milliseconds, as the preview reports them.
 */
class CutMarks
{
public:
    CutMarks() = default;
    explicit CutMarks(CutRangeList ranges)
        : m_ranges(std::move(ranges))
    {
    }

    const CutRangeList &ranges() const { return m_ranges; }
    std::optional<qint64> pendingIn() const { return m_in; }

    /// A later in point replaces one still waiting.
    void markIn(qint64 ms);
    /// Completes the range from the waiting in point; false (nothing changes) when there is
    /// none or the out point is not after it.
    bool markOut(qint64 ms);
    /// Forgets every range and the waiting in point.
    void clear();
    /// Removes the range holding `ms`; false when none does.
    bool removeAt(qint64 ms);

    /**
     * The position one frame before (`frames` < 0) or after the one at `ms`, at fpsNum/fpsDen
     * frames a second (25 when unknown), kept within [0, durationMs] (durationMs 0: no end).
     */
    static qint64 step(qint64 ms, int frames, int fpsNum, int fpsDen, qint64 durationMs);

private:
    CutRangeList m_ranges;
    std::optional<qint64> m_in;
};
