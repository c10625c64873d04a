/*
 * Finds a plan's stream by kind and tells whether the picture or sound is copied, judging by the
 * first match alone.
 */
#include "engine/plan/EncodePlan.h"

const StreamPlan *EncodePlan::first(StreamPlan::Kind kind) const
{
    for (const StreamPlan &stream : streams) {
        if (stream.kind == kind)
            return &stream;
    }
    // Callers must expect null for a kind the plan lacks.
    return nullptr;
}

StreamPlan *EncodePlan::first(StreamPlan::Kind kind)
{
    // Casting const away is valid here because this plan itself is not const.
    return const_cast<StreamPlan *>(std::as_const(*this).first(kind));
}

bool EncodePlan::copiesVideo() const
{
    const StreamPlan *video = first(StreamPlan::Kind::Video);
    return video && video->action == StreamPlan::Action::Copy;
}

bool EncodePlan::copiesAudio() const
{
    const StreamPlan *audio = first(StreamPlan::Kind::Audio);
    return audio && audio->action == StreamPlan::Action::Copy;
}
