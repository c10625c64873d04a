#include "engine/plan/PlanStages.h"

#include "engine/cut/CutSource.h"

namespace PlanStages {

EncodePlan cutStreams(const PlanContext &context, EncodePlan plan)
{
    // Which streams a cut has converted, and whether its picture is copied between keyframes,
    // was decided with the copy (ForcedConversion).
    const PlanRequest &request = context.request;
    if (request.cuts.isEmpty())
        return plan;
    plan.cuts = keptRanges(request.cuts, request.source);
    if (plan.cuts.isEmpty())
        plan.problem = QStringLiteral("the cut starts after the source ends");
    return plan;
}

} // namespace PlanStages
