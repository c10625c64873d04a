#pragma once

#include <atomic>

/**
 * The two flags through which the window thread and the conversion worker coordinate.
 * Each holds 0 or 1 and is only ever exchanged as a whole.
 */
struct RunFlags
{
    /// 1 from the moment a run starts until its worker's very last step.
    std::atomic<int> m_bConverting{0};
    /// 1 from a press of Stop until the runner acts on it (or a new run discards it).
    std::atomic<int> m_bStopRequested{0};
    /// 1 when the stop comes from the program being ended (a signal): the partial file is
    /// kept without asking, since nobody may be there to answer.
    std::atomic<int> m_bStopWithoutAsking{0};
};
