#pragma once

#include <functional>

#include "engine/BatchSource.h"
#include "engine/ConversionSettings.h"
#include "engine/plan/PlanRequest.h"
#include "preview/ConvertedFrame.h"

/**
 * What the preview shows of an entry as converted: the picture's filter chain of the plan a
 * run makes for it as the options stand (the whole source, no cut: the preview shows the
 * source's own positions), as the renderer writes it, and the box its crop keeps.
 */
namespace PreviewPlan {

/// `measured` writes what measuring the entry found into its request (its bars); none when
/// it was not measured.
ConvertedPicture of(const BatchSource &entry, const ConversionSettings &settings,
                    const std::function<void(PlanRequest &)> &measured = {});

} // namespace PreviewPlan
