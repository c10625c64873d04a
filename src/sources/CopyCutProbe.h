#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "engine/CopyCutFacts.h"
#include "engine/CutRange.h"

/**
 * Whether, and where, the picture of a cut can be copied: the source's keyframes near the
 * ends of each range (read from a seek to each end, not through the whole file), and the proof
 * that a stretch encoded with the stream's own x264 options gets its parameter sets byte for
 * byte, made by opening the same encoder in process and comparing its headers with the
 * source's. `ranges` are already on the source's frames (CutRanges::onFrames).
 */
namespace CopyCutProbe {

CopyCutFacts read(const QString &path, const CutRangeList &ranges);

/**
 * The keyframes near the ends of each range alone, as read() places them once the picture
 * is known to be joinable (no proof, no answer kept): one entry per range, or nothing when
 * the file's picture or a range's keyframes cannot be read.
 */
std::optional<QList<CopyCutRange>> keyframes(const QString &path, const CutRangeList &ranges);

} // namespace CopyCutProbe

struct BatchSource;

/// The source with what its cut's picture may be copied from, learnt when it has a cut.
BatchSource withCopyCut(BatchSource source);

namespace CopyCutProbe {

} // namespace CopyCutProbe
