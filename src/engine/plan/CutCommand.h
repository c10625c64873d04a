#pragma once

#include "engine/encoders/CommandLine.h"
#include "engine/plan/EncodePlan.h"

/**
 * A cut as the encoder's arguments. Each range is read from its own seek ("-ss IN" before the
 * source), which decodes from the keyframe before it and hands on frames and samples from the
 * in point exactly; "trim"/"atrim" then end it before the out point, and the ranges are joined
 * by "concat", which keeps sound and picture in step at every join.
 */
namespace CutCommand {

/// The parts of a plan with a cut: reads of the source, and its filters in front of the
/// stream's own. `withSound` false for a first pass, which writes no sound. `firstRead` is the
/// input number of the source's first read (1 when another input comes before it).
void apply(CommandLine::CommandParts &parts, const EncodePlan &plan, bool withSound, int firstRead = 0);

} // namespace CutCommand
