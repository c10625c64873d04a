#pragma once

#include <QString>

#include "engine/tracks/TrackPlan.h"

/// Which input of a run each of the tracks' maps names: the source is input 0 of an ordinary
/// run, but the second of a join, whose first is the joined picture.
struct TrackInputs
{
    int picture = 0;   ///< the input the picture is mapped from
    int source = 0;    ///< the input of the source's sound, cover, subtitles and tags
    int firstFile = 1; ///< the input of the first subtitle file beside the source
    /// False: the picture and sound come from a filter graph (or a file of their own) and are
    /// mapped apart; the source's own would come along beside them, whole.
    bool mapsStreams = true;
};

/// A plan's tracks as the encoder's words, part of the renderer.
namespace TrackWords {

/// Streams one by one, then the tags.
QString of(const TrackPlan &tracks, const TrackInputs &inputs = {});
/// What kept subtitle tracks are written as where it is not what the others are ("-c:s:1 srt").
QString recoded(const TrackPlan &tracks);

} // namespace TrackWords
