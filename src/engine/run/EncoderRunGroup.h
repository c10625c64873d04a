#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/run/EncoderRunner.h"
#include "engine/plan/EncodePlan.h"

/**
 * Encoder runs of one entry started together and waited for together: the stretches a cut
 * encodes and its sound, none of which reads what another writes. Each has a runner and a
 * thread of its own; the caller's thread waits for them and hands a stop request on to every
 * one (a runner takes the request back when it acts on it, so each needs flags of its own).
 */
class EncoderRunGroup final
{
public:
    /// `prepare` sets each runner up as the entry's own runner is (stop grace, callbacks).
    EncoderRunGroup(RunFlags &flags, std::function<void(EncoderRunner &)> prepare);

    /// Called, from any of the runs' threads but one at a time, with the runs' progress added
    /// up: each step's share times the output seconds it has reached.
    void setProgressCallback(std::function<void(double)> callback);

    /// Runs the steps and waits for every one. -1 when one was stopped, 0 when one could not
    /// be started, else 1; result() is then the first, in order, that did not end well.
    int run(const std::vector<EncodeStep> &steps);
    const EncoderRunResult &result() const { return m_result; }
    /// Every run's result, in the steps' order.
    const std::vector<EncoderRunResult> &results() const { return m_results; }

    /// How often a stop request is looked for while the runs go on.
    static constexpr int StopPollMs = 20;

private:
    RunFlags &m_flags;
    std::function<void(EncoderRunner &)> m_prepare;
    std::function<void(double)> m_progress;
    EncoderRunResult m_result;
    std::vector<EncoderRunResult> m_results;
};
