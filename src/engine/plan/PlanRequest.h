#pragma once

#include <QString>

#include "engine/BatchSource.h"
#include "engine/ConversionSettings.h"
#include "engine/SourceFacts.h"
#include "engine/CopyCutFacts.h"
#include "engine/PictureMeasures.h"
#include "engine/CutRange.h"

/// What a plan is made from: one source, the run's texts and the output's paths.
struct PlanRequest
{
    ConversionSettings settings; ///< with this source's format and codec options
    QString sourcePath;
    SourceFacts source;
    QString outputPath; ///< what the encoder writes (the work file of the run)
    /// Streams may be copied when they fit and the user has not changed that stream's options.
    bool mayCopyVideo = false;
    bool mayCopyAudio = false;
    /// Where the passes of a size target keep their log (a path prefix of the run's own).
    QString passLogPrefix;
    /// A later pass of a size target that came out too large: its rate is scaled by this.
    double rateScale = 1.0;
    /// The stretches of the source to keep, joined in order; empty for all of it.
    CutRangeList cuts;
    /// Where the picture of the cut can be copied, as learnt from the source (CopyCutProbe);
    /// not joinable when nobody looked.
    CopyCutFacts copyCut;
    /// What measuring the source's picture found (its bars, its fields); unmeasured when
    /// nobody looked.
    PictureMeasures picture;

    /// The request for one entry under the run's settings: its facts, cut, choice of tracks
    /// and what may be copied, written to outputPath. Where passes keep their log is the
    /// caller's to say.
    static PlanRequest forEntry(const BatchSource &entry, const ConversionSettings &settings,
                                const QString &outputPath = {});
};
