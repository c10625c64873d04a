#pragma once

#include <QString>

#include "engine/plan/EncodePlan.h"

/**
 * A stream's values as the encoder's words, for the renderer and its parts: the one place they
 * become text. Each gives an empty text for a value that leaves it to the encoder.
 */
namespace StreamWords {

/// The encoder's options in the order the profile gave them: "-vcodec libx264 -preset fast".
QString codec(const CodecChoice &codec);
/// The same, one argument each.
QStringList codecWords(const CodecChoice &codec);
/// One filter argument: "fps=30,scale=640:360", branches as "split[a][b];[a]…".
QString filters(const FilterChain &chain);
/// "-b 900k", or the encoder's quality words ("-crf 23").
QString videoRate(const StreamPlan &video);
QString audioRate(const StreamPlan &audio); ///< "-ab 128k"
QString frameRate(const FrameRateRule &rule); ///< "-r 25", "-fpsmax 30"
QString options(const QList<CodecOption> &options); ///< "-color_trc bt709"
QString sampleRate(int hertz);                     ///< "-ar 48000"
QString size(const QSize &size);                   ///< "640x360"

} // namespace StreamWords
