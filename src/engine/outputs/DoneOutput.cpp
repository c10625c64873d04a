#include "engine/outputs/DoneOutput.h"

#include <algorithm>

#include <QFileInfo>

#include "engine/outputs/OutputWholeness.h"
#include "engine/plan/ProfileTarget.h"
#include "engine/plan/EncodePlanner.h"
#include "platform/PlatformPaths.h"

namespace DoneOutput {

namespace {

// The leeway a finished conversion gets before it is called short; for a source of a few
// seconds the slack shrinks with it, or no output of it could ever be short.
constexpr double ShortShare = 0.9;
constexpr qint64 ShortSlackMs = 2000;

// The picture's stored size against the one the plan makes of this source with these
// settings; empty when they agree or either is not known. A copied picture keeps the source's.
QString sizeMisfit(const SourceFacts &source, const SourceFacts &written, const EncodePlan &plan)
{
    const StreamPlan *video = plan.first(StreamPlan::Kind::Video);
    if (!video || !written.known || !written.hasVideo)
        return {};
    QSize made;
    if (video->action == StreamPlan::Action::Copy)
        made = QSize(source.video.width, source.video.height);
    else if (video->action == StreamPlan::Action::Convert)
        made = video->pictureSize;
    const QSize is(written.video.width, written.video.height);
    if (!made.isValid() || made.isEmpty() || is == made)
        return {};
    return QStringLiteral("%1x%2, not the %3x%4 this source makes")
            .arg(is.width())
            .arg(is.height())
            .arg(made.width())
            .arg(made.height());
}

} // namespace

Verdict judge(const BatchSource &source, const QString &outputPath, const SourceFacts &written,
              const ConversionSettings &settings, Reading reading)
{
    Verdict verdict;
    const QString name = PlatformPaths::fileName(outputPath);
    if (!QFileInfo::exists(outputPath))
        return verdict;
    if (!written.known || (!written.hasVideo && !written.hasAudio)) {
        verdict.reason = QStringLiteral("%1 is there but cannot be read back").arg(name);
        return verdict;
    }
    const qint64 expected = source.facts.durationMs > 0 ? source.facts.durationMs
                                                        : qint64(source.durationSeconds) * 1000;
    const qint64 lasts = std::max(written.durationMs, written.fileDurationMs);
    if (expected > 0 && lasts < expected * ShortShare - std::min(ShortSlackMs, expected / 10)) {
        verdict.reason = QStringLiteral("%1 is shorter than the source").arg(name);
        return verdict;
    }
    PlanRequest request = PlanRequest::forEntry(source, settings, outputPath);
    request.passLogPrefix =
            QFileInfo(outputPath).absolutePath() + QStringLiteral("/cindervale-pass");
    const EncodePlan plan = EncodePlanner::plan(request);
    QStringList misfits = TargetFit::outputMismatches(
            source.facts, written, ProfileTarget::from(settings), plan.copiesVideo());
    if (misfits.isEmpty()) {
        if (const QString size = sizeMisfit(source.facts, written, plan); !size.isEmpty())
            misfits << size;
    }
    if (!misfits.isEmpty()) {
        verdict.reason = QStringLiteral("%1 does not fit the profile (%2)")
                                 .arg(name, misfits.join(QStringLiteral("; ")));
        return verdict;
    }
    // Last, as the one check that reads the media itself rather than the header.
    if (const QString broken =
                reading == Reading::Media ? OutputWholeness::problem(outputPath) : QString();
        !broken.isEmpty()) {
        verdict.reason = QStringLiteral("%1 is not whole (%2)").arg(name, broken);
        return verdict;
    }
    verdict.done = true;
    verdict.reason =
            QStringLiteral("already converted: %1 reads back as fitting the profile").arg(name);
    return verdict;
}

} // namespace DoneOutput
