/*
 * Converts the entries of a source list one after another and gathers what went wrong for a
 * closing message. ConvertThreadProc walks the list and hands each entry to convertEntry, which
 * claims an output name, runs the planned encoder steps and passes the result to finishWritten, or
 * to finishStopped after a stop. An outcome starts as Failed, so a path that just sets a reason
 * and returns reports a failure. The entry's length and the current step's base and share are kept
 * in members, where the progress callback reads them, so they must be set before the encoder runs.
 */
#include "engine/BatchJob.h"

#include <cmath>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "engine/EncodePlan.h"
#include "engine/FailureReason.h"
#include "engine/ProfileTarget.h"
#include "engine/RunFlags.h"
#include "platform/FileIdentity.h"
#include "platform/PlatformPaths.h"

namespace {

// An output this much shorter than the length the probe found means the source ends early.
constexpr double ShortOutputShare = 0.9;
// Taken off after the share, so small differences in short files raise no note: a source of 100 s
// is noted below 88 s (90 s less 2 s), and one of 2 s cannot be noted at all.
constexpr qint64 ShortOutputSlackMs = 2000;
// A size target that came out too large gets one more pass at a rate this much under the
// share that would have fitted.
constexpr double RetryMargin = 0.97;

// Rounds to the nearest second before choosing the form, so 119499 ms gives "119 s" and 119500 ms
// gives "2 min 0 s".
QString lengthText(qint64 ms)
{
    const qint64 s = (ms + 500) / 1000;
    return s < 120 ? QStringLiteral("%1 s").arg(s) : QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60);
}

// Deletes by name prefix, because the encoder adds its own endings to the name it is given. A
// prefix ending in 1 also matches one ending in 10, so no two entries of a process may have logs
// in use at once.
void removePassLogs(const QString &prefix)
{
    const QFileInfo info(prefix);
    QDir folder = info.dir();
    for (const QString &name : folder.entryList({info.fileName() + QLatin1Char('*')}, QDir::Files))
        folder.remove(name);
}

} // namespace

// The host and the flags are kept by reference and must outlive the job. The settings are a copy,
// which the run changes for each entry.
BatchJob::BatchJob(ConversionHost &host, RunFlags &flags, const ConversionSettings &settings)
    : m_host(host)
    , m_flags(flags)
    , m_settings(settings)
{
}

QString BatchJob::cancelQuestion()
{
    return QStringLiteral("Converting canceled. Delete the partial converting file?");
}

QString BatchJob::completedMessage()
{
    return QStringLiteral("Converting completed.");
}

// Each list gives one line per file. The singular wording is chosen for exactly one failure.
QString BatchJob::failureReport(const QList<Failure> &failures, const QList<Failure> &notes)
{
    QString text = failures.size() == 1
                           ? QStringLiteral("Converting finished, but 1 file could not be converted:\n")
                           : QStringLiteral("Converting finished, but %1 files could not be converted:\n")
                                     .arg(failures.size());
    for (const Failure &f : failures)
        text += QStringLiteral("\n%1: %2").arg(f.fileName, f.reason);
    if (!notes.isEmpty()) {
        text += QStringLiteral("\n\nConverted, but worth a look:\n");
        for (const Failure &n : notes)
            text += QStringLiteral("\n%1: %2").arg(n.fileName, n.reason);
    }
    return text;
}

QString BatchJob::completedReport(const QList<Failure> &notes)
{
    QString text = completedMessage();
    if (!notes.isEmpty()) {
        text += QStringLiteral("\n\nWorth a look:\n");
        for (const Failure &n : notes)
            text += QStringLiteral("\n%1: %2").arg(n.fileName, n.reason);
    }
    return text;
}

// Hands the list's paths to the claims, so that output names are chosen with the sources known.
// The known count starts at -1, so the first call loads the paths even for an empty list.
void BatchJob::refreshSourcePaths()
{
    const int count = m_host.sourceCount();
    if (count == m_knownSourceCount)
        return;
    m_knownSourceCount = count;
    m_claims.setSources(m_host.sourcePaths());
}

void BatchJob::ConvertThreadProc()
{
    m_host.showProgress(true);

    // With nothing selected the host answers -1, which becomes entry 0.
    const int first = std::max(0, m_host.selectedSource());
    EncoderRunner runner(m_flags);
    runner.setStopGraceMs(m_stopGraceMs);
    runner.setProgressCallback([this](int seconds) {
        // The encoder reports seconds within its own step. With an entry of 100 s and two steps of
        // share 0.5, second 40 of the second step shows as 50 + 20 = 70. The cap keeps the bar
        // within its maximum if the encoder reports more than the probed length.
        const double entry = m_stepBase + m_stepShare * seconds;
        m_host.setProgressPosition(int(std::lround(std::min<double>(entry, m_entrySeconds))));
    });

    for (int position = first; position <= m_host.sourceCount() - 1; ++position) {
        m_host.selectSource(position);
        // The list may have been cleared or reordered since it was counted; an entry that
        // is gone ends the run as the end of the list would.
        const std::optional<BatchSource> source = m_host.sourceAt(position);
        if (!source)
            break;

        // Read again for each entry and written into the job's own settings before convertEntry
        // copies them into its request.
        const ProfileStringsCopy strings = m_host.profileStrings();
        m_settings.strFormat = strings.outputFormat;
        m_settings.strVideoCodecOptions = strings.videoCodecArgs;
        m_settings.strAudioCodecOptions = strings.audioCodecArgs;
        refreshSourcePaths();

        m_entrySeconds = source->durationSeconds;
        // Both numbers count from the entry the run began at: starting at position 2 of 7 entries,
        // position 4 is file 3 of 5. The maximum keeps the total from falling below the file
        // number if the list shrinks meanwhile.
        m_host.startProgress(source->durationSeconds, position - first + 1,
                             std::max(position - first + 1, m_host.sourceCount() - first));

        const EntryOutcome outcome = convertEntry(*source, runner);
        m_host.entryFinished(position, outcome);
        const QString name = PlatformPaths::fileName(source->path);
        // A stopped entry counts neither as converted nor as failed, even when its partial file
        // was kept.
        if (outcome.state == EntryOutcome::State::Stopped) {
            m_stopped = true;
            break;
        }
        if (outcome.state == EntryOutcome::State::Failed) {
            m_failures.append({name, outcome.reason.isEmpty() ? QStringLiteral("the encoder failed") : outcome.reason});
        } else {
            ++m_converted;
            if (!outcome.note.isEmpty())
                m_notes.append({name, outcome.note});
        }
    }

    m_host.showProgress(false);
    // Files that failed before a stop are still told, after the question about the partial file.
    if (!m_failures.isEmpty())
        m_host.tell(failureReport(m_failures, m_notes), true);
    else if (!m_stopped)
        m_host.tell(completedReport(m_notes), false);
    // The button is reset while the run still counts as going on. Clearing the flag must stay
    // last, since 0 tells others that the run is over.
    m_host.setConvertLook(ConvertLook::Idle);
    m_flags.m_bConverting.exchange(0);
}

// Takes one entry from its checks to its final file. Once the output name is claimed, every way
// out has to release the claim and remove the pass logs, the stop branch included.
EntryOutcome BatchJob::convertEntry(const BatchSource &source, EncoderRunner &runner)
{
    EntryOutcome outcome;
    outcome.sourcePath = source.path;
    if (!QFileInfo::exists(source.path)) {
        outcome.reason = QStringLiteral("the file is gone");
        return outcome;
    }
    // A pipe or a device would keep the encoder waiting for ever; a folder is no media file.
    if (QFileInfo(source.path).isDir()) {
        outcome.reason = QStringLiteral("it is a folder, not a file");
        return outcome;
    }
    if (!FileIdentity::isPlainFile(source.path)) {
        outcome.reason = QStringLiteral("it is not a plain file (a pipe or a device)");
        return outcome;
    }

    const QString outputPath = m_claims.choose(m_settings.strOutputFolder, source.path, m_settings.strFormat, true);
    const QString workPath = OutputClaims::workPathFor(outputPath);
    outcome.outputPath = outputPath;
    PlanRequest request;
    request.settings = m_settings;
    request.sourcePath = source.path;
    request.source = source.facts;
    request.outputPath = workPath;
    request.mayCopyVideo = m_settings.bMayCopyVideo;
    request.mayCopyAudio = m_settings.bMayCopyAudio;
    // The process id keeps two running copies of the program apart, and the counter keeps the
    // entries of this run apart.
    request.passLogPrefix = QDir::temp().filePath(QStringLiteral("cindervale-%1-%2")
                                                          .arg(QCoreApplication::applicationPid())
                                                          .arg(++m_passLogs));
    const ProfileTarget target = ProfileTarget::from(m_settings);
    // A source the probe learnt nothing about is treated as possibly having sound.
    const FailureContext context{source.path, !target.video.present, source.facts.hasAudio || !source.facts.known};

    EncodePlan plan = EncodePlanner::plan(request);
    outcome.copiedVideo = plan.copiesVideo;
    outcome.copiedAudio = plan.copiesAudio;
    bool retried = false;
    // The first reason or plan problem ends the loop, so a later pass does not start after a
    // failed one.
    for (int i = 0; outcome.reason.isEmpty() && plan.problem.isEmpty() && i < plan.steps.size(); ++i) {
        const EncodeStep &step = plan.steps.at(i);
        m_stepShare = step.progressShare;
        // Summed afresh for each step, so the base stays right when the retry below goes back to
        // the last pass.
        m_stepBase = 0;
        for (int j = 0; j < i; ++j)
            m_stepBase += plan.steps.at(j).progressShare * m_entrySeconds;

        const int result = runner.RunEncoder(step.arguments);
        const EncoderRunResult &ran = runner.lastResult();
        // RunEncoder gives -1 for a stop and 0 when the encoder did not start. For other values,
        // the last result tells whether the run failed.
        if (result == -1) {
            removePassLogs(request.passLogPrefix);
            m_claims.release(outputPath);
            return finishStopped(outcome, workPath);
        }
        if (result == 0) {
            outcome.reason = QStringLiteral("the encoder %1 could not be started (%2)")
                                     .arg(m_settings.strEncoderPath, ran.startError);
        } else if (ran.failed) {
            outcome.reason = FailureReason::of(ran, context);
        } else {
            // A run that ended well can still have reported a fault in its messages; an empty
            // answer here means none was found.
            outcome.reason = FailureReason::faultDespiteSuccess(ran.messageLines);
        }

        // A size target is checked once written; one more last pass at a lower rate mends an
        // output that came out too large.
        const bool last = i == plan.steps.size() - 1;
        if (last && outcome.reason.isEmpty() && plan.sizeLimitBytes > 0 && !retried) {
            const qint64 written = QFileInfo(workPath).size();
            if (written > plan.sizeLimitBytes) {
                retried = true;
                // With a limit of 10 MB and 12.5 MB written, the scale is multiplied by 0.8 * 0.97
                // = 0.776. The new plan replaces the steps that the step reference points into, so
                // that reference must not be used after this.
                request.rateScale *= double(plan.sizeLimitBytes) / double(written) * RetryMargin;
                plan = EncodePlanner::plan(request);
                i = int(plan.steps.size()) - 2; // the loop's step moves on to the last pass
            }
        }
    }
    // Removed after the loop and not after each step, because a repeated last pass needs the logs
    // of the first.
    removePassLogs(request.passLogPrefix);
    if (outcome.reason.isEmpty() && !plan.problem.isEmpty())
        outcome.reason = plan.problem;
    // Catches an output still too large after the retry. The figure shown is in decimal megabytes.
    if (outcome.reason.isEmpty() && plan.sizeLimitBytes > 0 && QFileInfo(workPath).size() > plan.sizeLimitBytes)
        outcome.reason = QStringLiteral("the output came out larger than %1 MB even at a lower rate")
                                 .arg(plan.sizeLimitBytes / 1e6);
    if (outcome.reason.isEmpty())
        outcome = finishWritten(outcome, source, workPath);
    // A converted entry's work file has already been renamed; in the other cases it is still there
    // and must go. The claim is held until after this.
    if (outcome.state != EntryOutcome::State::Converted)
        QFile::remove(workPath);
    m_claims.release(outputPath);
    return outcome;
}

// The question asks whether to delete, so No means keep. When stopping without asking is set, the
// question is skipped and the file kept. An empty or missing work file, or a failed rename, falls
// through to deletion, and the cleared path then says that nothing was left.
EntryOutcome BatchJob::finishStopped(EntryOutcome outcome, const QString &workPath)
{
    outcome.state = EntryOutcome::State::Stopped;
    const bool keep = m_flags.m_bStopWithoutAsking.load() == 1 || !m_host.askYesNo(cancelQuestion());
    if (keep && QFileInfo(workPath).size() > 0 && FileIdentity::replace(workPath, outcome.outputPath)) {
        outcome.outputBytes = QFileInfo(outcome.outputPath).size();
        return outcome;
    }
    QFile::remove(workPath);
    outcome.outputPath.clear();
    return outcome;
}

// Each early return leaves the state at Failed, and convertEntry then deletes the work file.
EntryOutcome BatchJob::finishWritten(EntryOutcome outcome, const BatchSource &source, const QString &workPath)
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
    // Read back before the rename, so an unreadable result does not replace an earlier file under
    // the final name.
    const SourceFacts written = m_host.inspect(workPath);
    if (!written.known || (!written.hasVideo && !written.hasAudio)) {
        outcome.reason = QStringLiteral("the output could not be read back");
        return outcome;
    }
    QString reason;
    if (!FileIdentity::replace(workPath, outcome.outputPath, &reason)) {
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
    // The probe's milliseconds are preferred; without them the whole seconds of the list entry
    // serve. If either length is unknown, no comparison is made.
    const qint64 expected = source.facts.durationMs > 0 ? source.facts.durationMs : qint64(source.durationSeconds) * 1000;
    if (expected > 0 && written.durationMs > 0
        && written.durationMs < expected * ShortOutputShare - ShortOutputSlackMs)
        outcome.note = QStringLiteral("the output lasts %1, but the source claimed %2: the source may be cut short")
                               .arg(lengthText(written.durationMs), lengthText(expected));
    return outcome;
}
