#include "engine/plan/PlanStages.h"

#include <cmath>

#include "engine/encoders/CommandLine.h"

namespace {

using Action = StreamPlan::Action;
using Kind = StreamPlan::Kind;

// Of the first pass's time, x264 spends less than on the second (it analyses faster).
constexpr double FirstPassShare = 0.4;
// What a size target leaves for the container's own bytes (index, headers): measured on MP4
// between 0.3 and 1.5 % of the file, so 3.5 % keeps every output below its size.
constexpr double ContainerShare = 0.035;
// Sound takes at most this part of a size target's budget; a small target lowers its rate.
constexpr double MaxSoundShare = 0.2;
constexpr int MinSoundKbps = 24;
constexpr int DefaultSoundKbps = 128;
constexpr int MinVideoKbps = 20;

// Sound alone has no passes: its rate is what the size leaves, up to the box's.
EncodePlan fitSoundAlone(const PlanContext &context, EncodePlan plan, double budgetKbps,
                         double seconds)
{
    const double fitting = budgetKbps * context.request.rateScale;
    StreamPlan *audio = plan.first(Kind::Audio);
    if (!audio || !audio->convertsSourceStream())
        return plan;
    if (fitting < MinSoundKbps) {
        plan.problem = QStringLiteral("%1 MB is too small for %2 s of sound")
                               .arg(context.videoRate.megabytes)
                               .arg(std::lround(seconds));
        return plan;
    }
    plan.soundKbps =
            std::min(context.audioKbps > 0 ? context.audioKbps : DefaultSoundKbps, int(fitting));
    audio->rate = RateChoice::kbps(plan.soundKbps);
    return plan;
}

// A picture: its rate is what the length leaves after the sound and the container's share,
// found in two passes.
EncodePlan fitInTwoPasses(const PlanContext &context, EncodePlan plan, double budgetKbps,
                          double seconds)
{
    int soundKbps = 0;
    StreamPlan *audio = plan.first(Kind::Audio);
    if (audio && audio->convertsSourceStream()) {
        soundKbps = context.audioKbps > 0 ? context.audioKbps : DefaultSoundKbps;
        if (soundKbps > budgetKbps * MaxSoundShare) {
            soundKbps = std::max(MinSoundKbps, int(budgetKbps * MaxSoundShare));
            audio->rate = RateChoice::kbps(soundKbps);
        }
    } else if (audio && audio->action == Action::Copy) {
        soundKbps = int(context.source().audio.bitRate / 1000);
    }
    plan.soundKbps = soundKbps;
    plan.videoKbps = int((budgetKbps - soundKbps) * context.request.rateScale);
    if (plan.videoKbps < MinVideoKbps) {
        plan.problem = QStringLiteral("%1 MB is too small for %2 s of video")
                               .arg(context.videoRate.megabytes)
                               .arg(std::lround(seconds));
        return plan;
    }
    plan.first(Kind::Video)->rate = RateChoice::kbps(plan.videoKbps);
    plan.passes.twoPasses = true;
    plan.passes.firstShare = FirstPassShare;
    plan.passes.logPrefix = context.request.passLogPrefix;
    return plan;
}

} // namespace

namespace PlanStages {

EncodePlan planContainerAndPasses(const PlanContext &context, EncodePlan plan)
{
    plan.container.muxer = CommandLine::muxerFor(context.request.settings.strFormat);
    // A whole file copied is within its size already.
    if (!context.sizeTarget || plan.copiesVideo())
        return plan;

    const double seconds = context.source().durationMs / 1000.0;
    if (seconds <= 0) {
        plan.problem =
                QStringLiteral(
                        "the length of the source is not known, so no rate can be found for %1 MB")
                        .arg(context.videoRate.megabytes);
        return plan;
    }
    plan.sizeLimitBytes = qint64(context.videoRate.megabytes * 1e6);
    const double budgetKbps = plan.sizeLimitBytes * 8 * (1 - ContainerShare) / seconds / 1000;
    const StreamPlan *video = plan.first(Kind::Video);
    if (!video || video->action == Action::Drop)
        return fitSoundAlone(context, std::move(plan), budgetKbps, seconds);
    return fitInTwoPasses(context, std::move(plan), budgetKbps, seconds);
}

} // namespace PlanStages
