/*
 * Flattens a probe's findings into the facts a conversion is planned with, choosing a fallback
 * where the preferred value is unknown. One function converts findings already at hand; the other
 * probes a path first and sends the result through that same conversion, so both fill the fields
 * by the same rules.
 */
#include "sources/MediaFacts.h"

#include <algorithm>

#include <QFileInfo>

#include "sources/MediaInfo.h"
#include "sources/ProbeMediaFile.h"

namespace MediaFacts {

SourceFacts fromMediaInfo(const QString &path, const MediaInfo &info)
{
    SourceFacts facts;
    facts.hasVideo = info.width > 0 && info.height > 0;
    facts.hasAudio = info.hasAudio;
    facts.known = facts.hasVideo || facts.hasAudio;
    facts.container = info.container.formatName;
    facts.fileBytes = QFileInfo(path).size();
    // The first known length wins: the video stream's, then the container's, then the whole
    // seconds. The cast comes before the multiplication because an int would overflow past
    // 2,147,483 seconds.
    facts.durationMs = info.video.durationMs > 0 ? info.video.durationMs
                       : info.container.durationMs > 0 ? info.container.durationMs
                                                        : qint64(info.durationSeconds) * 1000;
    // A video stream of 60000 ms in a container of 62500 ms gives durationMs 60000 but 62500 here.
    facts.fileDurationMs = std::max(facts.durationMs, info.container.durationMs);

    SourceFacts::Video &v = facts.video;
    v.codec = info.video.codecName;
    v.profile = info.video.profileName;
    v.level = info.video.level == MediaInfo::UnknownLevel ? 0 : info.video.level;
    v.width = info.width;
    v.height = info.height;
    v.sarNum = info.video.sampleAspectRatio.num;
    v.sarDen = info.video.sampleAspectRatio.den;
    // The exact ratio, such as 30000/1001, is preferred; the rounded rate is the fallback and goes
    // in as 30/1.
    if (info.video.frameRate.isKnown()) {
        v.fpsNum = info.video.frameRate.num;
        v.fpsDen = info.video.frameRate.den;
    } else if (info.frameRate > 0) {
        v.fpsNum = info.frameRate;
        v.fpsDen = 1;
    }
    v.rotation = info.video.rotation;
    // A file that does not state its field order counts as progressive.
    v.interlaced = !info.video.fieldOrder.isEmpty() &&
                   info.video.fieldOrder != QLatin1String("progressive");
    v.pixelFormat = info.video.pixelFormat;
    v.bitsPerComponent = info.video.bitsPerComponent;
    v.colorTransfer = info.video.colorTransfer;
    v.colorPrimaries = info.video.colorPrimaries;
    // What a copy would carry: the stream's own rate, else the estimate the list shows.
    v.bitRate = info.video.bitRate > 0 ? info.video.bitRate : info.bitRate;

    facts.audio.codec = info.audio.codecName;
    facts.audio.profile = info.audio.profileName;
    facts.audio.sampleRate = info.audio.sampleRate;
    facts.audio.channels = info.audio.channels;
    facts.audio.bitRate = info.audio.bitRate;
    facts.tracks = info.tracks;
    return facts;
}

SourceFacts probe(const QString &path)
{
    MediaInfo info;
    ProbeMediaFile(path, 0, 0, info);
    return fromMediaInfo(path, info);
}

} // namespace MediaFacts
