#include "engine/plan/PlanRenderer.h"

#include "engine/CommandLine.h"
#include "engine/plan/CutCommand.h"
#include "platform/PlatformPaths.h"

namespace {

using Kind = StreamPlan::Kind;

// The classic line's trial flag ("compliance") stays out: no encoder our profiles name needs
// it, and without it an encoder still on trial is refused rather than used unasked.
CommandLine::CommandParts partsOf(const EncodePlan &plan)
{
    CommandLine::CommandParts p;
    p.encoder = plan.encoder;
    p.source = plan.sourcePath;
    p.format = plan.container.muxer;
    if (const StreamPlan *video = plan.first(Kind::Video)) {
        p.videoCodecOptions = video->codecOptions;
        p.videoFilters = video->filters.join(QLatin1Char(','));
        p.resolution = video->size;
        p.videoRate = video->rate;
        p.frameRate = video->frameRate;
        p.videoTags = video->tags;
    }
    if (const StreamPlan *audio = plan.first(Kind::Audio)) {
        p.audioCodecOptions = audio->codecOptions;
        p.audioFilters = audio->filters.join(QLatin1Char(','));
        p.audioRate = audio->rate;
        p.sampleRate = audio->sampleRate;
    }
    p.output = plan.workPath;
    return p;
}

EncodeStep step(const CommandLine::CommandParts &parts, double share, bool writes)
{
    return EncodeStep{CommandLine::arguments(parts), CommandLine::displayText(parts), share,
                      writes};
}

} // namespace

namespace PlanRenderer {

QList<EncodeStep> render(const EncodePlan &plan)
{
    CommandLine::CommandParts parts = partsOf(plan);
    if (!plan.passes.twoPasses) {
        CutCommand::apply(parts, plan, true);
        return {step(parts, 1.0, true)};
    }

    CommandLine::CommandParts first = parts;
    first.format = QStringLiteral("null");
    first.audioCodecOptions.clear();
    first.audioFilters.clear();
    first.audioRate.clear();
    first.sampleRate.clear();
    // Both passes must see the same frames: the null muxer of the first and the file's muxer
    // of the second would otherwise each add or drop frames their own way.
    first.passOptions = QStringLiteral("-fps_mode passthrough -pass 1 -an");
    first.passLogFile = plan.passes.logPrefix;
    first.output = PlatformPaths::nullDevice();
    CutCommand::apply(first, plan, false);
    CommandLine::CommandParts second = parts;
    CutCommand::apply(second, plan, true);
    second.passOptions = QStringLiteral("-fps_mode passthrough -pass 2");
    second.passLogFile = plan.passes.logPrefix;
    return {step(first, plan.passes.firstShare, false),
            step(second, 1 - plan.passes.firstShare, true)};
}

} // namespace PlanRenderer
