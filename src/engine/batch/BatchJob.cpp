#include "engine/batch/BatchJob.h"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QFileInfo>

#include "engine/batch/EntryConversion.h"
#include "engine/batch/ParallelRule.h"
#include "engine/measure/BarMeasurement.h"
#include "engine/measure/FieldMeasurement.h"
#include "engine/plan/EncodePlanner.h"
#include "engine/plan/OutputEstimate.h"
#include "engine/plan/PictureCrop.h"
#include "engine/plan/ProfileTarget.h"
#include "engine/run/RunFlags.h"
#include "platform/PlatformPaths.h"

BatchJob::BatchJob(ConversionHost &host, RunFlags &flags, const ConversionSettings &settings)
    : m_host(host)
    , m_flags(flags)
    , m_settings(settings)
{
}

// Called with m_mutex held.
void BatchJob::refreshSourcePaths()
{
    const int count = m_host.sourceCount();
    if (count == m_knownSourceCount)
        return;
    m_knownSourceCount = count;
    m_claims.setSources(m_host.sourcePaths());
    // Entries appended during the run belong to it; their lengths count in the time left.
    for (int position = m_firstPosition; position < count; ++position) {
        const int number = position - m_firstPosition + 1;
        if (number > m_progress.fileCount()) {
            if (const std::optional<BatchSource> s = m_host.sourceAt(position))
                m_progress.planned(number, s->durationSeconds);
        }
    }
}

int BatchJob::encodersAtOnceFor(const BatchSource &source) const
{
    if (m_encodersAtOnce > 0)
        return m_encodersAtOnce;
    const PlanRequest request = PlanRequest::forEntry(source, m_settings);
    const EncodePlan plan = EncodePlanner::plan(request);
    const int cores = m_cores > 0 ? m_cores : std::max(1, int(std::thread::hardware_concurrency()));
    return ParallelRule::encodersAtOnce(OutputEstimate::pixelsPerSecond(request, plan), cores);
}

// Called with m_mutex held.
void BatchJob::showRunning()
{
    const QList<int> running = m_progress.running();
    if (running.isEmpty() || m_finishing)
        return;
    const bool changed = running != m_shownRunning;
    if (changed) {
        m_shownRunning = running;
        // The bar spans the whole run, however many files run at once, so that it never
        // goes back when one file ends and the next begins.
        m_host.startProgress(BarSteps, running.first(),
                             std::max(running.last(), m_progress.fileCount()));
        m_shownPosition = -1;
    }
    const int left = m_progress.secondsLeft();
    const double speed = m_progress.speed();
    // The time left is said in minutes, the speed to a few digits; telling the host more
    // often would only cost.
    // Division rounds toward zero, so "unknown" (-1) and the first half minute would look
    // alike without the sign test.
    if (changed || (left < 0) != (m_shownSecondsLeft < 0) || left / 30 != m_shownSecondsLeft / 30 ||
        std::abs(speed - m_shownSpeed) > 0.01 * speed) {
        m_shownSecondsLeft = left;
        m_shownSpeed = speed;
        m_host.setProgressDetails(ProgressDetails{running, m_progress.fileCount(), left, speed});
    }
    showPosition();
}

// Called with m_mutex held.
void BatchJob::showPosition()
{
    if (m_finishing || m_shownRunning.isEmpty())
        return;
    const int position = m_progress.shownPermille();
    if (position != m_shownPosition) {
        m_shownPosition = position;
        m_host.setProgressPosition(position);
    }
}

void BatchJob::showFinishing()
{
    std::lock_guard lock(m_mutex);
    if (m_finishing)
        return;
    m_finishing = true;
    m_host.showFinishing(finishingText(int(m_slotsByNumber.size())));
}

void BatchJob::reportProgress(int fileNumber, double entrySeconds)
{
    std::lock_guard lock(m_mutex);
    if (m_finishing)
        return;
    m_progress.advanced(fileNumber, entrySeconds);
    if (const auto slot = m_slotsByNumber.find(fileNumber); slot != m_slotsByNumber.end()) {
        const int length = slot->second->source.durationSeconds;
        const int percent =
                length > 0 ? int(std::clamp(entrySeconds * 100 / length, 0.0, 100.0)) : 0;
        // A pass run again starts over; the entry's percent waits for it rather than drop.
        if (percent > slot->second->percentShown) {
            slot->second->percentShown = percent;
            m_host.entryProgress(slot->second->position, percent);
        }
    }
    // A press of Stop reaches every runner at the next report, not only at the loop's next
    // look; the loop still takes the press itself.
    if (m_flags.m_bStopRequested.load() == 1) {
        for (const auto &[number, running] : m_slotsByNumber)
            running->flags->m_bStopRequested.store(1);
    }
    showRunning();
}

void BatchJob::ConvertThreadProc()
{
    m_host.showProgress(true);

    m_firstPosition = std::max(0, m_host.selectedSource());
    Schedule run;
    run.position = m_firstPosition;
    {
        // The lock covers every call to the host and the run's shared state; it is let go
        // only while waiting, so the entries' threads report their progress in between.
        std::unique_lock lock(m_mutex);
        for (;;) {
            takeEnded(run);
            // A press of Stop ends every encoder of the run, not only the one that sees it first.
            if (!run.active.empty() && m_flags.m_bStopRequested.exchange(0) == 1)
                run.stopping = true;
            if (run.stopping) {
                for (Slot &slot : run.active)
                    slot.flags->m_bStopRequested.store(1);
            }
            if (run.active.empty() && (run.stopping || run.listEnded))
                break;
            if (!run.stopping && !run.listEnded && startNext(run))
                continue;
            m_changed.wait_for(lock, std::chrono::milliseconds(EncoderRunner::PollMs));
        }
    }
    endRun(run.stopped);
}

// Called with m_mutex held.
void BatchJob::takeEnded(Schedule &run)
{
    // Entries that have ended are reported in the order they end; the report at the end of
    // the run puts them in the list's order.
    for (auto it = run.active.begin(); it != run.active.end();) {
        if (!it->done) {
            ++it;
            continue;
        }
        it->thread.join();
        m_slotsByNumber.erase(it->fileNumber);
        m_progress.finished(it->fileNumber);
        if (it->outcome.state == EntryOutcome::State::Stopped) {
            run.stopping = true;
            run.stopped.splice(run.stopped.end(), run.active, it++);
            continue;
        }
        // Told before the bar moves on, so that a failed file is not shown as done.
        record(*it);
        showPosition();
        it = run.active.erase(it);
    }
}

// Called with m_mutex held: starts the next entry when there is room for it. False when the
// run is to wait for an entry to end first.
bool BatchJob::startNext(Schedule &run)
{
    std::optional<BatchSource> next;
    if (run.position <= m_host.sourceCount() - 1) {
        refreshSourcePaths();
        next = m_host.sourceAt(run.position);
    }
    if (!next) {
        run.listEnded = true;
        return true;
    }
    if (int(run.active.size()) >= encodersAtOnceFor(*next))
        return false;
    m_host.selectSource(run.position);
    // The list may have been cleared or reordered meanwhile; an entry that is gone ends the
    // run as the end of the list would.
    next = m_host.sourceAt(run.position);
    if (!next) {
        run.listEnded = true;
        return true;
    }
    startSlot(run.active.emplace_back(), run.position, *next);
    ++run.position;
    return true;
}

// Called with m_mutex held.
void BatchJob::startSlot(Slot &slot, int position, const BatchSource &source)
{
    const ProfileStringsCopy strings = m_host.profileStrings();
    m_settings.strFormat = strings.outputFormat;
    m_settings.strVideoCodecOptions = strings.videoCodecArgs;
    m_settings.strAudioCodecOptions = strings.audioCodecArgs;
    slot.position = position;
    slot.fileNumber = position - m_firstPosition + 1;
    slot.source = source;
    slot.settings = m_settings;
    // Named here, in the list's order, so that of two sources of one name the first in the
    // list keeps the plain name whichever encoder starts first.
    slot.outputPath = chooseOutput(slot);
    settleExisting(slot);
    m_slotFlags.push_back(std::make_unique<RunFlags>());
    slot.flags = m_slotFlags.back().get();
    m_progress.planned(slot.fileNumber, source.durationSeconds);
    m_progress.started(slot.fileNumber);
    m_slotsByNumber[slot.fileNumber] = &slot;
    m_host.entryStarted(position);
    showRunning();
    slot.thread = std::thread([this, &slot] { runSlot(slot); });
}

void BatchJob::endRun(std::list<Slot> &stopped)
{
    // The progress display is closed before the question, so that nothing about the run's
    // progress follows it.
    m_host.showProgress(false);
    if (!stopped.empty()) {
        m_stopped = true;
        settleStopped(stopped);
    }
    for (const auto &[at, failure] : m_failuresAt)
        m_failures.append(failure);
    for (const auto &[at, note] : m_notesAt)
        m_notes.append(note);
    // Files that failed before a stop are still told, after the question about the partial file.
    if (!m_failures.isEmpty())
        m_host.tell(failureReport(m_failures, m_notes), true);
    else if (!m_stopped)
        m_host.tell(completedReport(m_notes), false);
    m_host.setConvertLook(ConvertLook::Idle);
    m_flags.m_bConverting.exchange(0);
}

namespace {

// A moving picture made into whole frames: the only kind whose fields are worth a look.
bool makesWholeFrames(const BatchSource &source, const ConversionSettings &settings)
{
    const ProfileTarget target = ProfileTarget::from(settings);
    return target.video.present && !target.video.interlaced && source.facts.known &&
           source.facts.hasVideo && source.facts.durationMs > 0;
}

QString joinedNote(const QString &note, const QString &more)
{
    if (note.isEmpty() || more.isEmpty())
        return note + more;
    return note + QStringLiteral("; ") + more;
}

} // namespace

void BatchJob::runSlot(Slot &slot)
{
    EntryConversion::Entry entry{slot.source, slot.settings, slot.outputPath,
                                 slot.refusal.isEmpty(), slot.replacesExisting, libraryOutcome(slot)};
    EntryConversion conversion(std::move(entry), m_host, *slot.flags, {m_claims, m_mutex});
    conversion.setRunnerSetup([this, &slot](EncoderRunner &runner) { prepareRunner(runner, slot); });
    conversion.setProgressCallback(
            [this, number = slot.fileNumber](double seconds) { reportProgress(number, seconds); });
    if (const PictureChoices::Crop crop = slot.settings.picture.crop;
        crop == PictureChoices::Crop::Automatic || crop == PictureChoices::Crop::Always)
        conversion.addMeasurement(std::make_shared<BarMeasurement>());
    std::shared_ptr<FieldMeasurement> fields;
    if (slot.settings.picture.interlacing == PictureChoices::Interlacing::Auto &&
        makesWholeFrames(slot.source, slot.settings))
        conversion.addMeasurement(fields = std::make_shared<FieldMeasurement>(slot.settings.strEncoderPath));
    EntryOutcome outcome = conversion.run();
    if (outcome.state == EntryOutcome::State::Converted)
        outcome.note = joinedNote(outcome.note, PictureCrop::note(conversion.plannedFrom(), conversion.plan()));
    if (fields && outcome.state == EntryOutcome::State::Converted && !outcome.copiedVideo)
        outcome.note = joinedNote(outcome.note, fields->changedNote());
    std::lock_guard lock(m_mutex);
    slot.workPath = conversion.workPath();
    slot.outcome = std::move(outcome);
    slot.done = true;
    m_changed.notify_all();
}

void BatchJob::prepareRunner(EncoderRunner &runner, const Slot &slot)
{
    runner.setStopGraceMs(m_stopGraceMs);
    runner.setFinishingCallback([this] { showFinishing(); });
    runner.setSpeedCallback([this, number = slot.fileNumber](double speed) {
        std::lock_guard lock(m_mutex);
        m_progress.speed(number, speed);
    });
}

// Called with m_mutex held.
void BatchJob::record(const Slot &slot)
{
    m_host.entryFinished(slot.position, slot.outcome);
    const QString name = PlatformPaths::fileName(slot.source.path);
    if (slot.outcome.state == EntryOutcome::State::Failed) {
        m_failuresAt[slot.position] = {name, slot.outcome.reason.isEmpty() ? QStringLiteral("the encoder failed")
                                                                           : slot.outcome.reason};
    } else if (slot.outcome.state == EntryOutcome::State::Skipped) {
        ++m_skipped;
    } else {
        ++m_converted;
        if (!slot.outcome.note.isEmpty())
            m_notesAt[slot.position] = {name, slot.outcome.note};
    }
}

void BatchJob::settleStopped(std::list<Slot> &stopped)
{
    // One question for every partial file of the run, asked once all its encoders have ended.
    const bool keep = m_flags.m_bStopWithoutAsking.load() == 1 || !m_host.askYesNo(cancelQuestion());
    stopped.sort([](const Slot &a, const Slot &b) { return a.position < b.position; });
    for (Slot &slot : stopped) {
        EntryOutcome &outcome = slot.outcome;
        // Only a file that reads back is kept: an encoder that had to be ended before it
        // finished leaves one without its index, which no player opens.
        QString kept;
        if (keep && QFileInfo(slot.workPath).size() > 0) {
            const SourceFacts written = m_host.inspect(slot.workPath);
            if (written.known && (written.hasVideo || written.hasAudio) && written.durationMs > 0)
                kept = OutputClaims::keepPartial(slot.workPath, slot.outputPath);
        }
        if (kept.isEmpty()) {
            QFile::remove(slot.workPath);
            outcome.outputPath.clear();
        } else {
            outcome.outputPath = kept;
            outcome.outputBytes = QFileInfo(kept).size();
        }
        // Held until now, so that no other copy takes the name while the partial is settled.
        m_claims.release(slot.outputPath);
        m_host.entryFinished(slot.position, outcome);
    }
}
