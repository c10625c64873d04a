#include "engine/batch/BatchJob.h"

#include <algorithm>
#include <cmath>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "engine/plan/EncodePlanner.h"
#include "engine/run/EncoderRunGroup.h"
#include "engine/tracks/Mp4SubtitleFlags.h"
#include "engine/tracks/TrackProof.h"
#include "engine/run/FailureReason.h"
#include "engine/plan/OutputEstimate.h"
#include "engine/batch/ParallelRule.h"
#include "engine/plan/ProfileTarget.h"
#include "engine/run/RunFlags.h"
#include "engine/run/StreamCopier.h"
#include "engine/plan/StreamCopyCommand.h"
#include "engine/cut/CutRanges.h"
#include "platform/FileIdentity.h"
#include "platform/PlatformPaths.h"

namespace {

// An output this much shorter than the length the probe found means the source ends early.
constexpr double ShortOutputShare = 0.9;
constexpr qint64 ShortOutputSlackMs = 2000;
// A size target that came out too large gets another last pass at a rate this much under
// the share that would have fitted; short clips, where the encoder's rate control has little
// time to settle, may need a second one.
constexpr double RetryMargin = 0.96;
constexpr int MostRetries = 2;

QString lengthText(qint64 ms)
{
    const qint64 s = (ms + 500) / 1000;
    return s < 120 ? QStringLiteral("%1 s").arg(s) : QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60);
}

bool usesPassLogs(const EncodePlan &plan)
{
    for (const EncodeStep &step : plan.steps) {
        if (step.arguments.contains(QStringLiteral("-passlogfile")))
            return true;
    }
    return false;
}

} // namespace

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
    std::list<Slot> active;
    std::list<Slot> stopped;
    bool stopping = false;
    bool listEnded = false;
    int position = m_firstPosition;

    // The lock covers every call to the host and the run's shared state; it is let go only
    // while waiting, so the entries' threads report their progress in between.
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Entries that have ended are reported in the order they end; the report at the
        // end of the run puts them in the list's order.
        for (auto it = active.begin(); it != active.end();) {
            if (!it->done) {
                ++it;
                continue;
            }
            it->thread.join();
            m_slotsByNumber.erase(it->fileNumber);
            m_progress.finished(it->fileNumber);
            if (it->outcome.state == EntryOutcome::State::Stopped) {
                stopping = true;
                stopped.splice(stopped.end(), active, it++);
                continue;
            }
            // Told before the bar moves on, so that a failed file is not shown as done.
            record(*it);
            showPosition();
            it = active.erase(it);
        }

        // A press of Stop ends every encoder of the run, not only the one that sees it first.
        if (!active.empty() && m_flags.m_bStopRequested.exchange(0) == 1)
            stopping = true;
        if (stopping) {
            for (Slot &slot : active)
                slot.flags->m_bStopRequested.store(1);
        }
        if (active.empty() && (stopping || listEnded))
            break;

        if (!stopping && !listEnded) {
            std::optional<BatchSource> next;
            if (position <= m_host.sourceCount() - 1) {
                refreshSourcePaths();
                next = m_host.sourceAt(position);
            }
            if (!next) {
                listEnded = true;
                continue;
            }
            if (int(active.size()) < encodersAtOnceFor(*next)) {
                m_host.selectSource(position);
                // The list may have been cleared or reordered meanwhile; an entry that is
                // gone ends the run as the end of the list would.
                next = m_host.sourceAt(position);
                if (!next) {
                    listEnded = true;
                    continue;
                }
                const ProfileStringsCopy strings = m_host.profileStrings();
                m_settings.strFormat = strings.outputFormat;
                m_settings.strVideoCodecOptions = strings.videoCodecArgs;
                m_settings.strAudioCodecOptions = strings.audioCodecArgs;
                Slot &slot = active.emplace_back();
                slot.position = position;
                slot.fileNumber = position - m_firstPosition + 1;
                slot.source = *next;
                slot.settings = m_settings;
                // Named here, in the list's order, so that of two sources of one name the
                // first in the list keeps the plain name whichever encoder starts first.
                slot.outputPath = chooseOutput(slot);
                settleExisting(slot);
                m_slotFlags.push_back(std::make_unique<RunFlags>());
                slot.flags = m_slotFlags.back().get();
                m_progress.planned(slot.fileNumber, next->durationSeconds);
                m_progress.started(slot.fileNumber);
                m_slotsByNumber[slot.fileNumber] = &slot;
                m_host.entryStarted(position);
                showRunning();
                slot.thread = std::thread([this, &slot] { runSlot(slot); });
                ++position;
                continue;
            }
        }
        m_changed.wait_for(lock, std::chrono::milliseconds(EncoderRunner::PollMs));
    }
    lock.unlock();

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

void BatchJob::runSlot(Slot &slot)
{
    EncoderRunner runner(*slot.flags);
    prepareRunner(runner, slot);
    EntryOutcome outcome = convertEntry(slot, runner);
    std::lock_guard lock(m_mutex);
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

EntryOutcome BatchJob::convertEntry(Slot &slot, EncoderRunner &runner)
{
    const BatchSource &source = slot.source;
    const QString outputPath = slot.outputPath;
    EntryOutcome outcome;
    outcome.sourcePath = source.path;
    outcome.outputPath = outputPath;
    const auto release = [&] {
        std::lock_guard lock(m_mutex);
        // A refused name is not this entry's: it may be held by another entry of the run.
        if (slot.refusal.isEmpty())
            m_claims.release(outputPath);
    };
    const auto refuse = [&](const QString &reason) {
        outcome.reason = reason;
        outcome.outputPath.clear();
        release();
        return outcome;
    };
    if (!QFileInfo::exists(source.path))
        return refuse(QStringLiteral("the file is gone"));
    if (QFileInfo(source.path).isDir())
        return refuse(QStringLiteral("it is a folder, not a file"));
    // A pipe or a device would keep the encoder waiting for ever.
    if (!FileIdentity::isPlainFile(source.path))
        return refuse(QStringLiteral("it is not a plain file (a pipe or a device)"));
    if (std::optional<EntryOutcome> settled = libraryOutcome(slot, outcome)) {
        release();
        return *settled;
    }

    QString workProblem;
    const QString workPath = OutputClaims::createWorkFile(outputPath, &workProblem);
    if (workPath.isEmpty()) {
        outcome.reason = workProblem;
        release();
        return outcome;
    }
    slot.workPath = workPath;
    runner.setOutputFile(workPath);
    PlanRequest request = PlanRequest::forEntry(source, slot.settings, workPath);
    const ProfileTarget target = ProfileTarget::from(request.settings);
    const FailureContext context{source.path, !target.video.present, source.facts.hasAudio || !source.facts.known};

    // A stand-in for the passes' logs, to learn whether the plan has passes at all.
    request.passLogPrefix = QDir::temp().filePath(QStringLiteral("cindervale-pass"));
    EncodePlan plan = EncodePlanner::plan(request);
    // The passes' logs in a folder of the entry's own, which goes with everything in it: no
    // other entry's logs can be taken for its. Made only for an entry that has passes.
    std::unique_ptr<QTemporaryDir> passLogs;
    if (usesPassLogs(plan) || !plan.workFiles.isEmpty()) {
        passLogs = std::make_unique<QTemporaryDir>(
                QDir::temp().filePath(QStringLiteral("cindervale-XXXXXX")));
        if (!passLogs->isValid()) {
            outcome.reason =
                    QStringLiteral("the temporary folder %1 cannot be written").arg(QDir::tempPath());
            QFile::remove(workPath);
            release();
            return outcome;
        }
        request.passLogPrefix = passLogs->filePath(QStringLiteral("pass"));
        plan = EncodePlanner::plan(request);
    }
    outcome.copiedVideo = plan.copiesVideo();
    outcome.copiedAudio = plan.copiesAudio();
    double stepBase = 0;
    double stepShare = 1;
    const double entrySeconds = source.durationSeconds;
    const auto progress = [&, number = slot.fileNumber](int seconds) {
        reportProgress(number, stepBase + stepShare * seconds);
    };
    runner.setProgressCallback(progress);
    int retries = 0;
    for (int i = 0; outcome.reason.isEmpty() && plan.problem.isEmpty() && i < plan.steps.size(); ++i) {
        const EncodeStep &step = plan.steps.at(i);
        stepShare = step.progressShare;
        stepBase = 0;
        for (int j = 0; j < i; ++j)
            stepBase += plan.steps.at(j).progressShare * entrySeconds;

        // A copy of streams is made here: starting the encoder would cost as much again.
        if (const std::optional<StreamCopyCommand> &copy = step.copy) {
            StreamCopier copier(*slot.flags);
            copier.setProgressCallback(progress);
            const int copied = copier.copy(*copy);
            if (copied == -1) {
                outcome.state = EntryOutcome::State::Stopped;
                return outcome;
            }
            if (copier.error().isEmpty()) {
                if (copier.cutShort())
                    outcome.note = QStringLiteral("the source ends in the middle of a frame: it is cut short or still being written; every whole frame before it is kept");
                continue;
            }
            // The copier stops at the first fault. The encoder copies all that can be read of a
            // damaged source, and the read-back says what is missing: nothing readable is lost.
            QFile::remove(workPath);
        }
        // Steps that start together (a cut's stretches and its sound) are waited for
        // together; the group counts as its last step.
        std::vector<EncodeStep> together{step};
        while (together.back().runsWithNext && i + 1 < plan.steps.size())
            together.push_back(plan.steps.at(++i));
        EncoderRunGroup group(*slot.flags, [&](EncoderRunner &r) { prepareRunner(r, slot); });
        group.setProgressCallback([&, number = slot.fileNumber](double reached) {
            reportProgress(number, stepBase + reached);
        });
        const int result = together.size() == 1 ? runner.RunEncoder(step.arguments) : group.run(together);
        const EncoderRunResult &ran = together.size() == 1 ? runner.lastResult() : group.result();
        if (result == -1) {
            // The claim is kept until the question about the partial file is settled.
            outcome.state = EntryOutcome::State::Stopped;
            return outcome;
        }
        if (result == 0) {
            outcome.reason = QStringLiteral("the encoder %1 could not be started (%2)")
                                     .arg(request.settings.strEncoderPath, ran.startError);
        } else if (ran.failed) {
            outcome.reason = FailureReason::of(ran, context);
        } else if (together.size() == 1) {
            outcome.reason = FailureReason::faultDespiteSuccess(ran.messageLines);
        } else {
            for (const EncoderRunResult &each : group.results()) {
                if (outcome.reason.isEmpty())
                    outcome.reason = FailureReason::faultDespiteSuccess(each.messageLines);
            }
        }

        // A size target is checked once written; one more last pass at a lower rate mends an
        // output that came out too large.
        const bool last = i == plan.steps.size() - 1;
        if (last && outcome.reason.isEmpty() && plan.sizeLimitBytes > 0 && retries < MostRetries) {
            const qint64 written = QFileInfo(workPath).size();
            if (written > plan.sizeLimitBytes) {
                ++retries;
                request.rateScale *= double(plan.sizeLimitBytes) / double(written) * RetryMargin;
                plan = EncodePlanner::plan(request);
                i = int(plan.steps.size()) - 2; // the loop's step moves on to the last pass
            }
        }
    }
    if (outcome.reason.isEmpty() && !plan.problem.isEmpty())
        outcome.reason = plan.problem;
    if (outcome.reason.isEmpty() && plan.sizeLimitBytes > 0 && QFileInfo(workPath).size() > plan.sizeLimitBytes)
        outcome.reason = QStringLiteral("the output came out larger than %1 MB even at a lower rate")
                                 .arg(plan.sizeLimitBytes / 1e6);
    // What the writer marked of its own is set as planned; a file that cannot be set is left
    // as written, and its proof below says what is amiss.
    if (outcome.reason.isEmpty() && plan.tracks.setsSubtitleFlagsAfter)
        Mp4SubtitleFlags::write(workPath, plan.tracks.subtitleDefaults());
    if (outcome.reason.isEmpty())
        outcome = finishWritten(outcome, source, workPath, slot.replacesExisting);
    if (outcome.state == EntryOutcome::State::Converted) {
        // The proof that the output fits: what was written, read back, against the profile
        // and against what the source had.
        outcome.misfits << TargetFit::outputMismatches(source.facts, outcome.output, target,
                                                       plan.copiesVideo());
        outcome.misfits << TrackProof::mismatches(plan.tracks, outcome.output);
    }
    if (outcome.state != EntryOutcome::State::Converted)
        QFile::remove(workPath);
    release();
    return outcome;
}

EntryOutcome BatchJob::finishWritten(EntryOutcome outcome, const BatchSource &source,
                                     const QString &workPath, bool replaces)
{
    const QString folder = QFileInfo(outcome.outputPath).path();
    if (!QFileInfo(folder).isDir()) {
        outcome.reason = QStringLiteral("the output folder is gone");
        return outcome;
    }
    if (!QFileInfo::exists(workPath) || QFileInfo(workPath).size() == 0) {
        outcome.reason = QStringLiteral("the encoder wrote no output");
        return outcome;
    }
    const SourceFacts written = m_host.inspect(workPath);
    if (!written.known || (!written.hasVideo && !written.hasAudio)) {
        outcome.reason = QStringLiteral("the output could not be read back");
        return outcome;
    }
    QString reason;
    if (!moveIntoPlace(outcome.outputPath, workPath, replaces, &reason)) {
        outcome.reason = reason;
        return outcome;
    }
    if (!QFileInfo::exists(outcome.outputPath)) {
        outcome.reason = QStringLiteral("the output folder is gone");
        return outcome;
    }
    outcome.state = EntryOutcome::State::Converted;
    outcome.output = written;
    outcome.outputBytes = QFileInfo(outcome.outputPath).size();
    qint64 expected = source.facts.durationMs > 0 ? source.facts.durationMs
                                                  : qint64(source.durationSeconds) * 1000;
    if (!source.cuts.isEmpty())
        expected = CutRanges::lengthMs(CutRanges::within(source.cuts, source.facts.durationMs));
    // The output's longest stream: a damaged picture may end early while the sound decodes
    // to the end, and then the source is whole.
    const qint64 lasts = std::max(written.durationMs, written.fileDurationMs);
    if (expected > 0 && lasts > 0 && lasts < expected * ShortOutputShare - ShortOutputSlackMs)
        outcome.note = QStringLiteral("the output lasts %1, but the source claimed %2: the source may be cut short")
                               .arg(lengthText(lasts), lengthText(expected));
    return outcome;
}
