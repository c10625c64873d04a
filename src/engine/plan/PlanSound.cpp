#include "engine/plan/PlanStages.h"

#include <algorithm>

namespace {

// Sound whose stamps jump or overlap (millisecond stamps of Matroska, a camera's MP3) makes
// an encoder stamp its packets out of order; stretching or padding the samples to the stamps
// keeps them in order.
Filter stampsInOrder()
{
    return {QStringLiteral("aresample"), QStringLiteral("async=1"), {}, {}};
}

// The sound chain of a converted stream: the filters the codec options name ("-af"), with the
// one that keeps the stamps in order.
FilterChain soundFilters(const FilterChain &given)
{
    FilterChain chain = given;
    if (!chain.contains(stampsInOrder()))
        chain << stampsInOrder();
    return chain;
}

} // namespace

namespace PlanStages {

EncodePlan planSound(const PlanContext &context, EncodePlan plan)
{
    for (StreamPlan &audio : plan.streams) {
        if (audio.kind != StreamPlan::Kind::Audio || audio.action == StreamPlan::Action::Copy)
            continue;
        audio.rate = context.audioKbps > 0 ? RateChoice::kbps(context.audioKbps) : RateChoice{};
        audio.sampleRate = context.sampleRate;
        audio.codec = context.audioCodec;
        if (audio.action == StreamPlan::Action::Convert) {
            // The chain goes as one argument of its own, so its options leave the codec's.
            audio.codec.remove(QStringLiteral("-af"));
            audio.codec.remove(QStringLiteral("-filter:a"));
            audio.filters = soundFilters(context.audioFilters);
        }
        // Otherwise the profile's options as they stand: they drop the sound ("-an"), or the
        // source has none for them to act on.
    }
    return plan;
}

} // namespace PlanStages
