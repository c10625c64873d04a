#include "engine/plan/PlanStages.h"

#include <algorithm>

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
    const CopyCutFacts &copyCut = request.copyCut;
    const bool copiesSome = std::any_of(copyCut.ranges.begin(), copyCut.ranges.end(),
                                        [](const CopyCutRange &r) { return r.copies(); });
    const bool joinable = copyCut.joinable && copyCut.ranges.size() == plan.cuts.size() && copiesSome;
    // With no range running from one keyframe to the next there is nothing to copy, and the
    // cut is converted.
    QString why = QStringLiteral("no part of it runs from one keyframe to the next");
    if (!copyCut.joinable) {
        why = QStringLiteral("its picture cannot be joined to a copy");
        if (!copyCut.why.isEmpty() && copyCut.why != why)
            why += QStringLiteral(": ") + copyCut.why;
    }
    for (StreamPlan &stream : plan.streams) {
        if (stream.action != StreamPlan::Action::Copy)
            continue;
        if (stream.kind == StreamPlan::Kind::Video && joinable && stream.sourceStream == 0) {
            plan.copyCut = copyCut;
            plan.workPrefix = request.passLogPrefix;
            continue;
        }
        stream.action = StreamPlan::Action::Convert;
        stream.codecOptions.clear();
        stream.reason = QStringLiteral("it is cut");
        if (stream.kind == StreamPlan::Kind::Video) {
            stream.reason = QStringLiteral("it is cut, and ") + why;
        }
    }
    return plan;
}

} // namespace PlanStages
