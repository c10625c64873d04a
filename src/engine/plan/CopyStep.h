#pragma once

#include <optional>

#include "engine/plan/EncodePlan.h"
#include "engine/plan/TrackWords.h"

/**
 * The copy the program makes in process for a run of the encoder that only copies streams,
 * built from the plan's values as the renderer lays out the same run's words. Only what a copy
 * is known to carry alike is taken: any other value leaves the run to the encoder, so the two
 * never write different files.
 */
namespace CopyStep {

/// A run's picture and sound as it gives them: the plan's, with the codec choices the run lays
/// out.
struct RunStreams
{
    StreamPlan video;
    StreamPlan audio;
};

/// The copy of a run reading `inputs`, its tracks mapped from the inputs `numbers` names;
/// nothing when the run does more than copy.
std::optional<StreamCopyCommand> of(const EncodePlan &plan, const RunStreams &streams,
                                    const QList<StreamCopyCommand::Input> &inputs,
                                    const TrackInputs &numbers);
/// The same, with the sound taken as a file's first (a join whose sound was cut apart).
std::optional<StreamCopyCommand> withSoundOf(const EncodePlan &plan, const RunStreams &streams,
                                             const QList<StreamCopyCommand::Input> &inputs,
                                             int tagsFrom, int soundInput);

} // namespace CopyStep
