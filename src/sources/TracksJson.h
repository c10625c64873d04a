#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include "engine/SourceTracks.h"

/// A source's tracks and recording tags as JSON, for the headless probe output.
namespace TracksJson {

/// Per track: {"number", "codec", "language", "title", "default", "forced", "channels"} for
/// sound, {"number", "codec", "language", "title", "default", "forced", "picture", "file",
/// "charset"} for subtitles ("file" is the subtitle file beside the source, else null;
/// "charset" the 8-bit character set it is read by, null for UTF-8).
QJsonArray sound(const SourceTracks &tracks);
QJsonArray subtitles(const SourceTracks &tracks);

/// {"title", "creationTime", "location", "rotation", "cover", "deviceTags"}; unknown is null.
QJsonObject tags(const SourceTracks &tracks, int rotation);

} // namespace TracksJson
