#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "engine/ConversionSettings.h"
#include "engine/SourceFacts.h"

/// One run of the encoder within the conversion of a source.
struct EncodeStep
{
    QStringList arguments;  ///< argv; [0] is the encoder
    QString displayText;    ///< the same command as a user reads it
    double progressShare = 1.0; ///< this step's part of the entry's progress bar
    bool writesOutput = true;   ///< a first pass writes only its log
};

/**
 * What to run for one source: one encoder step, or two passes for a size target, with the
 * streams that already fit copied. Decided once, from the source's facts, the run's texts and
 * the output's paths; the window, the command line and --print-commands all take it from here,
 * and the runner and the batch only carry it out.
 */
struct EncodePlan
{
    QList<EncodeStep> steps;
    /// Set when nothing can be run for this source; the reason in plain words.
    QString problem;
    bool copiesVideo = false;
    bool copiesAudio = false;
    bool toneMaps = false;
    /// A size target: the output must not be larger (bytes); 0 for none.
    qint64 sizeLimitBytes = 0;
    int videoKbps = 0; ///< the rate a size target led to
    int soundKbps = 0; ///< the sound's rate under a size target (copied sound: the source's)
};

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
};

namespace EncodePlanner {

EncodePlan plan(const PlanRequest &request);

/// The constant-quality arguments of an encoder at a quality ("-crf 23"); empty for encoders
/// without such a scale.
QString qualityArguments(const QString &encoder, int quality);

/// The filter chain that makes 10-bit HDR (PQ or HLG) into 8-bit BT.709.
QString toneMapFilter();

} // namespace EncodePlanner
