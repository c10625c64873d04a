#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "engine/plan/OptionValues.h"
#include "engine/plan/ProfileTarget.h"
#include "engine/plan/PlanRequest.h"

/**
 * What every stage of a plan reads, worked out once from the request: the option texts as
 * values, the profile's target, and the codec words split as the encoder splits them.
 */
struct PlanContext
{
    PlanRequest request;
    ProfileTarget target;
    OptionValues::Resolution resolution;
    OptionValues::VideoRate videoRate;
    OptionValues::FrameRate frameRate;
    int audioKbps = 0;  ///< 0: the codec's own rate
    int sampleRate = 0; ///< 0: the codec's own
    QStringList videoWords;
    QStringList audioWords;
    bool isGif = false;
    bool sizeTarget = false; ///< the video rate is a size for the whole file

    const SourceFacts &source() const { return request.source; }

    /// Nothing, with the problem in words, when an option text cannot be used.
    static std::optional<PlanContext> from(const PlanRequest &request, QString *problem);
};
