/*
 * Builds a context from the request, passes one plan through the stages in order and renders it
 * last; the first problem ends the work before rendering.
 */
#include "engine/plan/EncodePlanner.h"

#include <optional>

#include "engine/plan/PlanContext.h"
#include "engine/plan/PlanRenderer.h"
#include "engine/plan/PlanStages.h"

namespace EncodePlanner {

EncodePlan plan(const PlanRequest &request)
{
    EncodePlan result;
    const std::optional<PlanContext> context = PlanContext::from(request, &result.problem);
    if (!context)
        return result;
    result.encoder = request.settings.strEncoderPath;
    result.sourcePath = request.sourcePath;
    result.workPath = request.outputPath;
    for (const PlanStages::Stage stage : PlanStages::InOrder) {
        result = stage(*context, std::move(result));
        if (!result.problem.isEmpty())
            return result;
    }
    // The renderer reads the plan by const reference while filling that same plan's workFiles.
    result.steps = PlanRenderer::render(result, &result.workFiles);
    return result;
}

} // namespace EncodePlanner
