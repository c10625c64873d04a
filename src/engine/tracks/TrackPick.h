#pragma once

#include <QList>

#include "engine/SourceTracks.h"
#include "engine/TrackChoice.h"

/**
 * Which of a source's tracks a choice picks, before the target has its say: what the plan
 * keeps of them where the target holds them, and what the Tracks page shows ticked.
 */
namespace TrackPick {

/// The numbers of the sound tracks picked, in the source's order; `oneTrack` for a target
/// that plays one (a device), which the profile's rule then picks for the user.
QList<int> sound(const TrackChoice &choice, const QList<SourceTrack> &tracks, bool oneTrack);
/// Whether the subtitle track at `place` in `subtitles` is picked.
bool subtitle(const TrackChoice &choice, const QList<SourceTrack> &subtitles, int place);
/// The place in tracks.subtitles of the track to burn in; -1 when none is wanted or none fits
/// the choice. Forced subtitles of the first kept sound track's language go first.
int burned(const TrackChoice &choice, const SourceTracks &tracks, const QList<int> &keptSound);
/// What a device draws in when the choice leaves the burn-in to the profile: the place of the
/// forced text track of the first kept sound track's language that the choice keeps; -1: none.
int devicesForced(const TrackChoice &choice, const SourceTracks &tracks, const QList<int> &keptSound);

} // namespace TrackPick
