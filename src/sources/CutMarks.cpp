#include "sources/CutMarks.h"

#include <algorithm>

void CutMarks::markIn(qint64 ms)
{
    m_in = std::max<qint64>(0, ms);
}

bool CutMarks::markOut(qint64 ms)
{
    if (!m_in || ms <= *m_in)
        return false;
    m_ranges.append(CutRange{*m_in, ms});
    m_in.reset();
    return true;
}

void CutMarks::clear()
{
    m_ranges.clear();
    m_in.reset();
}

bool CutMarks::removeAt(qint64 ms)
{
    const auto found = std::find_if(m_ranges.begin(), m_ranges.end(), [ms](const CutRange &r) {
        return r.inMs <= ms && ms < r.outMs;
    });
    if (found == m_ranges.end())
        return false;
    m_ranges.erase(found);
    return true;
}

qint64 CutMarks::step(qint64 ms, int frames, int fpsNum, int fpsDen, qint64 durationMs)
{
    if (fpsNum <= 0 || fpsDen <= 0) {
        fpsNum = 25;
        fpsDen = 1;
    }
    // Counted in whole frames from the start, so that steps land on the frames' own stamps
    // instead of drifting by the millisecond rounding of each one.
    const qint64 frame = (ms * fpsNum + fpsDen * 500) / (qint64(fpsDen) * 1000);
    const qint64 target = std::max<qint64>(0, frame + frames);
    // Just past the frame's stamp, so the player shows that frame, not the one before.
    qint64 at = (target * fpsDen * 1000 + fpsNum - 1) / fpsNum;
    if (durationMs > 0)
        at = std::min(at, durationMs);
    return at;
}
