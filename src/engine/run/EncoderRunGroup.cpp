/*
 * Runs several encoder steps at the same time, one thread and one runner each, and makes them look
 * like a single run. The calling thread prepares the runners, starts them, then waits, handing a
 * stop request on to each. Progress and exit codes are shared under one mutex, and once the
 * threads are joined the results are boiled down to one code and one result.
 */
#include "engine/run/EncoderRunGroup.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

EncoderRunGroup::EncoderRunGroup(RunFlags &flags, std::function<void(EncoderRunner &)> prepare)
    : m_flags(flags)
    , m_prepare(std::move(prepare))
{
}

void EncoderRunGroup::setProgressCallback(std::function<void(double)> callback)
{
    m_progress = std::move(callback);
}

int EncoderRunGroup::run(const std::vector<EncodeStep> &steps)
{
    const size_t count = steps.size();
    // Held by pointer so that each address stays put while the vectors grow: a runner is built on
    // a reference to its flags. Declared before the runners, the flags also outlive them.
    std::vector<std::unique_ptr<RunFlags>> flags;
    std::vector<std::unique_ptr<EncoderRunner>> runners;
    std::vector<int> codes(count, 0);
    std::vector<int> reached(count, 0);
    std::mutex mutex;
    std::condition_variable ended;
    size_t running = count;
    for (size_t k = 0; k < count; ++k) {
        flags.push_back(std::make_unique<RunFlags>());
        auto runner = std::make_unique<EncoderRunner>(*flags.back());
        if (m_prepare)
            m_prepare(*runner);
        // What each writes is its last argument; its size tells how long finishing may take.
        runner->setOutputFile(steps[k].arguments.isEmpty() ? QString() : steps[k].arguments.last());
        // Reports from different runs take turns on the mutex, which stays held during m_progress,
        // so a slow callback holds up the others. Shares of 0.5 with 10 and 20 seconds reached add
        // up to 15.
        runner->setProgressCallback([&, k](int seconds) {
            std::lock_guard lock(mutex);
            reached[k] = seconds;
            double sum = 0;
            for (size_t j = 0; j < count; ++j)
                sum += steps[j].progressShare * reached[j];
            if (m_progress)
                m_progress(sum);
        });
        runners.push_back(std::move(runner));
    }
    std::vector<std::thread> threads;
    for (size_t k = 0; k < count; ++k) {
        threads.emplace_back([&, k] {
            const int code = runners[k]->RunEncoder(steps[k].arguments);
            std::lock_guard lock(mutex);
            codes[k] = code;
            --running;
            ended.notify_all();
        });
    }
    {
        std::unique_lock lock(mutex);
        while (running > 0) {
            // The wait lets go of the mutex, so runs can report and end meanwhile. The timeout is
            // what gets a stop noticed while no run ends.
            ended.wait_for(lock, std::chrono::milliseconds(StopPollMs));
            // The exchange takes the request and clears it in one go, so it is passed on once, to
            // every run's own flags.
            if (m_flags.m_bStopRequested.exchange(0) == 1) {
                for (const auto &each : flags)
                    each->m_bStopRequested.store(1);
            }
        }
    }
    // A run counts as ended shortly before its thread does; the join comes before the locals it
    // refers to go away.
    for (std::thread &thread : threads)
        thread.join();

    m_results.clear();
    for (const auto &runner : runners)
        m_results.push_back(runner->lastResult());
    // Every run ending well leaves the last one's lines, which say nothing the others' would not.
    m_result = count > 0 ? m_results.back() : EncoderRunResult{};
    // A code of -1 from any run outranks a failure in an earlier step. After that the first failed
    // step, in step order, gives the code and the result; with no steps the answer is 1.
    for (size_t k = 0; k < count; ++k) {
        if (codes[k] == -1) {
            m_result = m_results[k];
            return -1;
        }
    }
    for (size_t k = 0; k < count; ++k) {
        if (codes[k] == 0 || m_results[k].failed) {
            m_result = m_results[k];
            return codes[k];
        }
    }
    return 1;
}
