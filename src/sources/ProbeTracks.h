#pragma once

#include "engine/SourceTracks.h"

struct AVFormatContext;

/**
 * Reads every sound and subtitle track of an opened file, its chapters, cover and the
 * recording's tags, from what the demuxer learnt on opening: no packet is read for them.
 */
namespace ProbeTracks {

SourceTracks read(const AVFormatContext *format);

} // namespace ProbeTracks
