#include "engine/plan/PlanStages.h"

#include <algorithm>

#include "engine/encoders/CodecArgs.h"

namespace {

// Sound whose stamps jump or overlap (millisecond stamps of Matroska, a camera's MP3) makes
// an encoder stamp its packets out of order; stretching or padding the samples to the stamps
// keeps them in order.
const QString StampsInOrder = QStringLiteral("aresample=async=1");

// The sound chain of a converted stream: the filters the codec options name ("-af"), with the
// one that keeps the stamps in order.
QStringList soundFilters(const QStringList &words)
{
    QStringList chain;
    for (const char *option : {"-af", "-filter:a"}) {
        const QString given = CodecArgs::value(words, {option});
        if (!given.isEmpty())
            chain << given;
    }
    const bool inStep = std::any_of(chain.cbegin(), chain.cend(), [](const QString &filters) {
        return filters.split(QLatin1Char(',')).contains(StampsInOrder);
    });
    if (!inStep)
        chain << StampsInOrder;
    return chain;
}

} // namespace

namespace PlanStages {

EncodePlan planSound(const PlanContext &context, EncodePlan plan)
{
    for (StreamPlan &audio : plan.streams) {
        if (audio.kind != StreamPlan::Kind::Audio || audio.action == StreamPlan::Action::Copy)
            continue;
        audio.rate = context.audioKbps > 0 ? QStringLiteral("-ab %1k").arg(context.audioKbps)
                                           : QString();
        audio.sampleRate = context.sampleRate > 0 ? QStringLiteral("-ar %1").arg(context.sampleRate)
                                                  : QString();
        if (audio.action == StreamPlan::Action::Convert) {
            // The chain goes as one argument of its own, so its words leave the codec's.
            audio.codecOptions = CodecArgs::without(context.audioWords, {"-af", "-filter:a"})
                                         .join(QLatin1Char(' '));
            audio.filters = soundFilters(context.audioWords);
        } else {
            // The profile's words as they stand: they drop the sound ("-an"), or the source
            // has none for them to act on.
            audio.codecOptions = context.request.settings.strAudioCodecOptions;
        }
    }
    return plan;
}

} // namespace PlanStages
