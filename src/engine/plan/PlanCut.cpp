#include "engine/plan/PlanStages.h"

#include "engine/cut/CutSource.h"

namespace PlanStages {

EncodePlan cutStreams(const PlanContext &context, EncodePlan plan)
{
    const PlanRequest &request = context.request;
    if (request.cuts.isEmpty())
        return plan;
    plan.cuts = keptRanges(request.cuts, request.source);
    if (plan.cuts.isEmpty()) {
        plan.problem = QStringLiteral("the cut starts after the source ends");
        return plan;
    }
    // A picture that fits is copied between the keyframes within each range, and only the
    // frames on either side encoded, when those can be made to match the copy. Anything else
    // copied would start at the keyframe before the in point, so it is converted; the sound
    // always is, to end where the picture does.
    const bool joinable = request.copyCut.joinable && request.copyCut.ranges.size() == plan.cuts.size();
    for (StreamPlan &stream : plan.streams) {
        if (stream.action != StreamPlan::Action::Copy)
            continue;
        if (stream.kind == StreamPlan::Kind::Video && joinable && stream.sourceStream == 0) {
            plan.copyCut = request.copyCut;
            plan.workPrefix = request.passLogPrefix;
            continue;
        }
        stream.action = StreamPlan::Action::Convert;
        stream.codecOptions.clear();
        stream.reason = QStringLiteral("it is cut");
        if (stream.kind == StreamPlan::Kind::Video) {
            const QString &why = request.copyCut.why;
            stream.reason = QStringLiteral("it is cut, and its picture cannot be joined to a copy");
            if (!why.isEmpty() && !stream.reason.endsWith(why))
                stream.reason += QStringLiteral(": ") + why;
        }
    }
    return plan;
}

} // namespace PlanStages
