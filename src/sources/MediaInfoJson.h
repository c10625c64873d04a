#pragma once

#include <QJsonObject>

#include "sources/MediaInfo.h"

/**
 * The facts of a MediaInfo as JSON objects, for the headless probe output. Every fact keeps
 * its key; one the probe did not learn is null. Ratios are written as ffprobe writes them:
 * "30000/1001" for a frame rate, "4:3" for a pixel shape.
 */
namespace MediaInfoJson {

/// {"format", "bitRate", "durationMs"}
QJsonObject container(const MediaInfo::ContainerFacts &facts);
/// {"codec", "profile", "level", "pixelFormat", "bitsPerComponent", "colorTransfer",
///  "colorPrimaries", "colorMatrix", "sampleAspectRatio", "frameRate", "bitRate", "durationMs",
///  "fieldOrder"}
QJsonObject video(const MediaInfo::VideoFacts &facts);
/// {"codec", "profile", "sampleRate", "channels", "bitRate"}
QJsonObject audio(const MediaInfo::AudioFacts &facts);

} // namespace MediaInfoJson
