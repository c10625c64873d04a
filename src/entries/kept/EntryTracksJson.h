#pragma once

#include <optional>

#include <QJsonObject>

#include "engine/TrackChoice.h"

/**
 * An entry's own choice of tracks as the kept list holds it: the tracks by number as the
 * Tracks page picks them, or the words a saved profile's rule uses.
 *
 *     "tracks": {"sound": [0], "subtitles": [0, 2], "burn": 1}
 *     "tracks": {"sound": "eng,fra", "subtitles": "none", "burn": "forced"}
 *
 * A part left out is the default (the profile's rule, every subtitle, nothing burned).
 */
namespace EntryTracksJson {

QJsonObject toJson(const TrackChoice &choice);
/// Nothing when a part is not of its kind (the choice is then not taken at all).
std::optional<TrackChoice> fromJson(const QJsonObject &object);

} // namespace EntryTracksJson
