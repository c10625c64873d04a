#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "engine/plan/OptionValues.h"
#include "engine/plan/ProfileTarget.h"
#include "engine/plan/PlanRequest.h"
#include "engine/plan/StreamValues.h"

/**
 * What every stage of a plan reads, worked out once from the request: the option texts as
 * values, the profile's target, and the profile's codec texts read into the encoders and their
 * options: the one place those texts are taken apart.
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
    CodecChoice videoCodec;
    CodecChoice audioCodec;
    FilterChain audioFilters; ///< the chains its filter options ("-af") name, in order
    /// The options that encode a copied cut's ends like the source (CopyCutFacts).
    CodecChoice stretchCodec;
    bool isGif = false;
    bool sizeTarget = false; ///< the video rate is a size for the whole file

    const SourceFacts &source() const { return request.source; }

    /// Nothing, with the problem in words, when an option text cannot be used.
    static std::optional<PlanContext> from(const PlanRequest &request, QString *problem);
};
