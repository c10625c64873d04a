#include "engine/plan/PlanStages.h"

#include <algorithm>

#include "engine/cut/CutRanges.h"

namespace PlanStages {

EncodePlan cutStreams(const PlanContext &context, EncodePlan plan)
{
    const PlanRequest &request = context.request;
    if (request.cuts.isEmpty())
        return plan;
    const SourceFacts &source = request.source;
    plan.cuts = CutRanges::onFrames(
            CutRanges::within(request.cuts, std::max(source.durationMs, source.fileDurationMs)),
            source.video.fpsNum, source.video.fpsDen);
    if (plan.cuts.isEmpty()) {
        plan.problem = QStringLiteral("the cut starts after the source ends");
        return plan;
    }
    // A copy starts at the keyframe at or before the in point: the frames before it would show.
    for (StreamPlan &stream : plan.streams) {
        if (stream.action == StreamPlan::Action::Copy) {
            stream.action = StreamPlan::Action::Convert;
            stream.codecOptions.clear();
            stream.reason = QStringLiteral("it is cut");
        }
    }
    return plan;
}

} // namespace PlanStages
