#pragma once

#include "engine/plan/EncodePlan.h"
#include "engine/plan/PlanContext.h"

/**
 * The stages a plan is built in, in the order EncodePlanner runs them. Each is a pure function:
 * the context and the plan so far in, the plan with its own part decided out. A stage that
 * finds nothing can be run sets the plan's problem, and no later stage runs.
 */
namespace PlanStages {

using Stage = EncodePlan (*)(const PlanContext &context, EncodePlan plan);

/// One stream per kind, copied where it fits and may be copied, converted, or dropped (the
/// profile keeps none, or the source has none), each with the source's stream it comes from.
/// Under a size target only a whole file already within the size is copied. A stream that
/// fits is converted all the same where ForcedConversion says so (a cut's ends, a burned
/// subtitle, sound tracks that differ); a cut whose picture is copied between keyframes is
/// decided here too.
EncodePlan chooseStreams(const PlanContext &context, EncodePlan plan);

/// Every sound and subtitle track, the chapters and the recording's tags the target holds
/// and the user keeps, mapped one by one; what it cannot hold named.
EncodePlan planTracks(const PlanContext &context, EncodePlan plan);

/// The picture of a stream that is not copied: the encoder's options at the chosen speed, and
/// where the profile makes a picture, the filters (fields, rate cap, tone map, size, GIF
/// palette), the exact size, the rate or quality on the encoder's scale, the frame-rate rule
/// and the colour tags.
EncodePlan planPicture(const PlanContext &context, EncodePlan plan);

/// The sound of a stream that is not copied: the encoder's options, the rate and sample rate,
/// and for a converted stream the filter chain that keeps it in step.
EncodePlan planSound(const PlanContext &context, EncodePlan plan);

/// The container, and for a size target the rates that fit it: one run for sound alone, two
/// passes over a picture.
EncodePlan planContainerAndPasses(const PlanContext &context, EncodePlan plan);

/// The ranges of a cut, within the source.
EncodePlan cutStreams(const PlanContext &context, EncodePlan plan);

/// The order: streams first, as every later stage works on the streams chosen, and a cut
/// right after them, as the tracks' stage drops what a cut cannot carry; the container and
/// passes last, as a size target shares out what the streams take.
inline constexpr Stage InOrder[] = {chooseStreams, cutStreams, planTracks, planPicture,
                                    planSound, planContainerAndPasses};

} // namespace PlanStages
