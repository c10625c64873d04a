#pragma once

#include "engine/SourceTracks.h"
#include "engine/TrackChoice.h"

/**
 * A choice of one file's tracks made into a rule for any file: the languages of the tracks
 * picked, "all", "first" or "none", and the subtitle to burn by "forced" or its language. What
 * a saved profile keeps of the choice on show, so that it applies to files whose tracks lie
 * in another order.
 */
namespace TrackRule {

/// The rule for what `choice` picks of `tracks`; a pick that languages cannot tell (a track
/// with no language among them) becomes "all" or "first".
TrackChoice of(const TrackChoice &choice, const SourceTracks &tracks);

} // namespace TrackRule
