/*
 * Turns what the media prober reports about a file into SourceFacts: probe() fills a MediaInfo for
 * the path and fromMediaInfo() does the mapping.
 */
#include "app/ProbeFacts.h"

#include <QFileInfo>

#include "sources/MediaInfo.h"
#include "sources/ProbeMediaFile.h"

namespace ProbeFacts {

SourceFacts fromMediaInfo(const QString &path, const MediaInfo &info)
{
    SourceFacts facts;
    // One sign of content is enough, so a sound file without a picture size still counts as known.
    facts.known = info.durationSeconds > 0 || info.width > 0 || info.hasAudio;
    facts.durationMs = qint64(info.durationSeconds) * 1000;
    facts.fileBytes = QFileInfo(path).size();
    facts.hasVideo = info.width > 0 && info.height > 0;
    facts.hasAudio = info.hasAudio;
    facts.video.width = info.width;
    facts.video.height = info.height;
    facts.video.bitRate = info.bitRate;
    // A rate of 25 becomes 25/1; without one, both fields keep their defaults.
    if (info.frameRate > 0) {
        facts.video.fpsNum = info.frameRate;
        facts.video.fpsDen = 1;
    }
    return facts;
}

SourceFacts probe(const QString &path)
{
    MediaInfo info;
    ProbeMediaFile(path, 0, 0, info);
    return fromMediaInfo(path, info);
}

} // namespace ProbeFacts
