#pragma once

#include <QList>

#include "engine/encoders/CommandLine.h"
#include "engine/plan/CopyStep.h"
#include "engine/plan/EncodePlan.h"

/**
 * A cut whose picture is copied as the encoder's runs: for each range, the frames from the in
 * point to the first keyframe (the head) and from the last keyframe to the out point (the tail)
 * are encoded with the source's own x264 options into files of the run's own; then one last
 * run joins heads, the source's packets between the keyframes and tails, in order, through the
 * concat demuxer (its list given inline), and cuts and converts the sound of exactly the same
 * ranges beside them.
 */
namespace CopyCutCommand {

/// The runs, the joining one last; `parts` are the plan's own for one run of the whole file,
/// `run` its streams as they give them.
QList<EncodeStep> steps(const EncodePlan &plan, CommandLine::CommandParts parts, const CopyStep::RunStreams &run,
                        QStringList *workFiles);

} // namespace CopyCutCommand
