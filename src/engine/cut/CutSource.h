#pragma once

#include <algorithm>

#include "engine/BatchSource.h"
#include "engine/cut/CutRanges.h"

/// A source of a run with its ranges: what is written lasts as long as they do, and that is
/// the length its progress and the time left count.
inline BatchSource cutSource(BatchSource source, const CutRangeList &cuts)
{
    if (cuts.isEmpty())
        return source;
    source.cuts = cuts;
    const qint64 sourceMs = source.facts.durationMs > 0 ? source.facts.durationMs
                                                        : qint64(source.durationSeconds) * 1000;
    source.durationSeconds = int(CutRanges::lengthMs(CutRanges::within(cuts, sourceMs)) / 1000);
    return source;
}

/// The ranges a plan keeps of a source: within its length, on its frames.
inline CutRangeList keptRanges(const CutRangeList &cuts, const SourceFacts &source)
{
    return CutRanges::onFrames(CutRanges::within(cuts, std::max(source.durationMs, source.fileDurationMs)),
                               source.video.fpsNum, source.video.fpsDen);
}
