#include "engine/batch/EntryConversion.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "engine/plan/EncodePlanner.h"
#include "engine/plan/ProfileTarget.h"
#include "engine/run/EncoderRunGroup.h"
#include "engine/run/FailureReason.h"
#include "engine/run/StreamCopier.h"
#include "engine/tracks/Mp4SubtitleFlags.h"
#include "engine/tracks/TrackProof.h"
#include "platform/FileIdentity.h"

namespace {

// A size target that came out too large gets another last pass at a rate this much under
// the share that would have fitted; short clips, where the encoder's rate control has little
// time to settle, may need a second one.
constexpr double RetryMargin = 0.96;
constexpr int MostRetries = 2;

bool usesPassLogs(const EncodePlan &plan)
{
    for (const EncodeStep &step : plan.steps) {
        if (step.arguments.contains(QStringLiteral("-passlogfile")))
            return true;
    }
    return false;
}

} // namespace

EntryConversion::EntryConversion(Entry entry, ConversionHost &host, RunFlags &flags, Claims claims)
    : m_entry(std::move(entry))
    , m_host(host)
    , m_flags(flags)
    , m_claims(claims)
    , m_setup([](EncoderRunner &) {})
    , m_progress([](double) {})
{
}

EntryConversion::~EntryConversion() = default;

void EntryConversion::addMeasurement(std::shared_ptr<EntryMeasurement> measurement)
{
    m_measurements.push_back(std::move(measurement));
}

void EntryConversion::setRunnerSetup(std::function<void(EncoderRunner &)> setup)
{
    if (setup)
        m_setup = std::move(setup);
}

void EntryConversion::setProgressCallback(std::function<void(double)> callback)
{
    if (callback)
        m_progress = std::move(callback);
}

EntryOutcome EntryConversion::run()
{
    if (!begin())
        return m_outcome;
    // A stand-in for the passes' logs, to learn whether the plan has passes at all.
    m_learnt.passLogPrefix = QDir::temp().filePath(QStringLiteral("cindervale-pass"));
    Next next = measure();
    while (next != Next::Finish && next != Next::Stop) {
        switch (next) {
        case Next::Plan:
            next = makePlan();
            break;
        case Next::Run:
            next = runSteps();
            break;
        case Next::Check:
            next = check();
            break;
        case Next::Finish:
        case Next::Stop:
            break;
        }
    }
    EntryOutcome outcome;
    if (next == Next::Stop) {
        // The claim and the work file are kept until the question about the partial file is
        // settled.
        m_outcome.state = EntryOutcome::State::Stopped;
        outcome = m_outcome;
    } else {
        outcome = finish();
    }
    m_workFolder.reset();
    return outcome;
}

void EntryConversion::release()
{
    // A refused name is not this entry's: it may be held by another entry of the run.
    if (!m_entry.holdsClaim)
        return;
    std::lock_guard lock(m_claims.mutex);
    m_claims.claims.release(m_entry.outputPath);
}

bool EntryConversion::begin()
{
    const BatchSource &source = m_entry.source;
    m_outcome.sourcePath = source.path;
    m_outcome.outputPath = m_entry.outputPath;
    const auto refuse = [&](const QString &reason) {
        m_outcome.reason = reason;
        m_outcome.outputPath.clear();
        release();
        return false;
    };
    if (!QFileInfo::exists(source.path))
        return refuse(QStringLiteral("the file is gone"));
    if (QFileInfo(source.path).isDir())
        return refuse(QStringLiteral("it is a folder, not a file"));
    // A pipe or a device would keep the encoder waiting for ever.
    if (!FileIdentity::isPlainFile(source.path))
        return refuse(QStringLiteral("it is not a plain file (a pipe or a device)"));
    if (m_entry.decided) {
        m_outcome = *m_entry.decided;
        release();
        return false;
    }
    QString workProblem;
    m_workPath = OutputClaims::createWorkFile(m_entry.outputPath, &workProblem);
    if (m_workPath.isEmpty()) {
        m_outcome.reason = workProblem;
        release();
        return false;
    }
    return true;
}

EntryConversion::Next EntryConversion::measure()
{
    for (const std::shared_ptr<EntryMeasurement> &measurement : m_measurements) {
        Measured found = measurement->measure(m_entry.source, m_flags);
        const bool stopped = found.stopped;
        m_learnt.measured << std::move(found);
        if (stopped)
            return Next::Stop;
    }
    return Next::Plan;
}

PlanRequest EntryConversion::request() const
{
    PlanRequest request = PlanRequest::forEntry(m_entry.source, m_entry.settings, m_workPath);
    for (const Measured &measured : m_learnt.measured) {
        if (measured.feed)
            measured.feed(request);
    }
    request.passLogPrefix = m_learnt.passLogPrefix;
    request.rateScale *= m_learnt.rateScale;
    return request;
}

EntryConversion::Next EntryConversion::makePlan()
{
    m_request = request();
    m_plan = EncodePlanner::plan(m_request);
    // The passes' logs in a folder of the entry's own, which goes with everything in it: no
    // other entry's logs can be taken for its. Made only for an entry that has passes.
    if (!m_workFolder && (usesPassLogs(m_plan) || !m_plan.workFiles.isEmpty())) {
        m_workFolder = std::make_unique<QTemporaryDir>(
                QDir::temp().filePath(QStringLiteral("cindervale-XXXXXX")));
        if (!m_workFolder->isValid()) {
            m_outcome.reason = QStringLiteral("the temporary folder %1 cannot be written")
                                       .arg(QDir::tempPath());
            return Next::Finish;
        }
        m_learnt.passLogPrefix = m_workFolder->filePath(QStringLiteral("pass"));
        return Next::Plan;
    }
    m_outcome.copiedVideo = m_plan.copiesVideo();
    m_outcome.copiedAudio = m_plan.copiesAudio();
    return m_plan.problem.isEmpty() ? Next::Run : Next::Finish;
}

EntryConversion::Next EntryConversion::runSteps()
{
    const double entrySeconds = m_entry.source.durationSeconds;
    const int count = int(m_plan.steps.size());
    for (int i = m_from == LastStep ? std::max(0, count - 1) : m_from; i < count; ++i) {
        const EncodeStep &step = m_plan.steps.at(i);
        double base = 0;
        for (int j = 0; j < i; ++j)
            base += m_plan.steps.at(j).progressShare * entrySeconds;
        m_lastRanInProcess = false;
        // A copy of streams is made here: starting the encoder would cost as much again.
        const Next next = step.copy && m_learnt.inProcessCopyRefused.isEmpty()
                                  ? copyInProcess(i, base)
                                  : runGroup(i, base);
        if (next != Next::Run)
            return next;
    }
    return Next::Check;
}

EntryConversion::Next EntryConversion::copyInProcess(int at, double base)
{
    const EncodeStep &step = m_plan.steps.at(at);
    StreamCopier copier(m_flags);
    copier.setProgressCallback([this, base, share = step.progressShare](int seconds) {
        m_progress(base + share * seconds);
    });
    const int copied = copier.copy(*step.copy);
    m_runs << Ran{Ran::Way::InProcessCopy, step.arguments, copier.error()};
    if (copied == -1)
        return Next::Stop;
    if (copier.error().isEmpty()) {
        m_lastRanInProcess = true;
        if (copier.cutShort())
            m_outcome.note =
                    QStringLiteral("the source ends in the middle of a frame: it is cut short or "
                                   "still being written; every whole frame before it is kept");
        return Next::Run;
    }
    // The copier stops at the first fault. The encoder copies all that can be read of a
    // damaged source, and the read-back says what is missing: nothing readable is lost. The
    // step's arguments are the encoder's way to the same file.
    QFile::remove(m_workPath);
    m_learnt.inProcessCopyRefused = copier.error();
    m_from = at;
    return Next::Plan;
}

EntryConversion::Next EntryConversion::runGroup(int &at, double base)
{
    const EncodeStep &step = m_plan.steps.at(at);
    // Steps that start together (a cut's stretches and its sound) are waited for together;
    // the group counts as its last step.
    std::vector<EncodeStep> together{step};
    while (together.back().runsWithNext && at + 1 < m_plan.steps.size())
        together.push_back(m_plan.steps.at(++at));
    const bool alone = together.size() == 1;
    EncoderRunner runner(m_flags);
    m_setup(runner);
    runner.setOutputFile(m_workPath);
    runner.setProgressCallback([this, base, share = step.progressShare](int seconds) {
        m_progress(base + share * seconds);
    });
    EncoderRunGroup group(m_flags, m_setup);
    group.setProgressCallback([this, base](double reached) { m_progress(base + reached); });
    const int result = alone ? runner.RunEncoder(step.arguments) : group.run(together);
    const EncoderRunResult &ran = alone ? runner.lastResult() : group.result();

    QString reason;
    if (result == 0) {
        reason = QStringLiteral("the encoder %1 could not be started (%2)")
                         .arg(m_request.settings.strEncoderPath, ran.startError);
    } else if (result == 1 && ran.failed) {
        const ProfileTarget target = ProfileTarget::from(m_request.settings);
        const SourceFacts &facts = m_entry.source.facts;
        reason = FailureReason::of(
                ran, {m_entry.source.path, !target.video.present, facts.hasAudio || !facts.known});
    } else if (result == 1 && alone) {
        reason = FailureReason::faultDespiteSuccess(ran.messageLines);
    } else if (result == 1) {
        for (const EncoderRunResult &each : group.results()) {
            if (reason.isEmpty())
                reason = FailureReason::faultDespiteSuccess(each.messageLines);
        }
    }
    for (const EncodeStep &each : together)
        m_runs << Ran{Ran::Way::Encoder, each.arguments,
                      result == -1 ? QStringLiteral("stopped") : reason};
    if (result == -1)
        return Next::Stop;
    if (!reason.isEmpty()) {
        m_outcome.reason = reason;
        return Next::Finish;
    }
    return Next::Run;
}

EntryConversion::Next EntryConversion::check()
{
    // A size target is checked once written; one more last pass at a lower rate mends an
    // output that came out too large. A copy is what it is: a lower rate would not change it.
    const qint64 limit = m_plan.sizeLimitBytes;
    if (limit <= 0 || m_lastRanInProcess || m_learnt.sizeRetries >= MostRetries)
        return Next::Finish;
    const qint64 written = QFileInfo(m_workPath).size();
    if (written <= limit)
        return Next::Finish;
    ++m_learnt.sizeRetries;
    m_learnt.rateScale *= double(limit) / double(written) * RetryMargin;
    m_from = LastStep;
    return Next::Plan;
}

EntryOutcome EntryConversion::finish()
{
    EntryOutcome outcome = m_outcome;
    const EncodePlan &plan = m_plan;
    if (outcome.reason.isEmpty() && !plan.problem.isEmpty())
        outcome.reason = plan.problem;
    if (outcome.reason.isEmpty() && plan.sizeLimitBytes > 0 &&
        QFileInfo(m_workPath).size() > plan.sizeLimitBytes)
        outcome.reason =
                QStringLiteral("the output came out larger than %1 MB even at a lower rate")
                        .arg(plan.sizeLimitBytes / 1e6);
    // What the writer marked of its own is set as planned; a file that cannot be set is left
    // as written, and its proof below says what is amiss.
    if (outcome.reason.isEmpty() && plan.tracks.setsSubtitleFlagsAfter)
        Mp4SubtitleFlags::write(m_workPath, plan.tracks.subtitleDefaults());
    if (outcome.reason.isEmpty())
        outcome = finishWritten(outcome);
    if (outcome.state == EntryOutcome::State::Converted) {
        // The proof that the output fits: what was written, read back, against the profile
        // and against what the source had.
        const ProfileTarget target = ProfileTarget::from(m_request.settings);
        outcome.misfits << TargetFit::outputMismatches(m_entry.source.facts, outcome.output, target,
                                                       plan.copiesVideo());
        outcome.misfits << TrackProof::mismatches(plan.tracks, outcome.output);
    }
    if (outcome.state != EntryOutcome::State::Converted)
        QFile::remove(m_workPath);
    release();
    return outcome;
}
