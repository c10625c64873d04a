/*
 * Turns the streams, chapters and metadata of an already opened FFmpeg context into one
 * SourceTracks record. read() walks the streams once: sound and subtitle streams become entries
 * through trackOf(), while video streams are only counted, to place the cover among them.
 * Container-level tags follow after the loop. Every metadata value passes through tag(), so the
 * code tests for an empty string and never for a null entry.
 */
#include "sources/ProbeTracks.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace ProbeTracks {

namespace {

// A missing key, a null value and a value of nothing but spaces all come back as an empty string.
QString tag(const AVDictionary *tags, const char *key)
{
    // Keys are matched ignoring case: Matroska writes "LOCATION" where MP4 writes "location".
    const AVDictionaryEntry *entry = av_dict_get(tags, key, nullptr, 0);
    return entry && entry->value ? QString::fromUtf8(entry->value).trimmed() : QString();
}

// MP4 muxers name every track's handler; names like "SoundHandler" say nothing of the track.
bool isGenericHandler(const QString &name)
{
    return name.isEmpty() || name.endsWith(QLatin1String("Handler")) ||
           name.startsWith(QLatin1String("Core Media")) ||
           name == QLatin1String("GPAC ISO Audio Handler");
}

SourceTrack trackOf(const AVStream *stream, SourceTrack::Kind kind, int number)
{
    const AVCodecParameters *parameters = stream->codecpar;
    SourceTrack track;
    track.kind = kind;
    track.number = number;
    track.codec = QString::fromLatin1(avcodec_get_name(parameters->codec_id));
    track.language = tag(stream->metadata, "language");
    // "und" is the ISO 639 code for an undetermined language; cleared, it reads the same as a
    // stream without a language tag.
    if (track.language == QLatin1String("und"))
        track.language.clear();
    track.title = tag(stream->metadata, "title");
    if (track.title.isEmpty()) {
        // MP4 keeps a track's name only as its handler's (its own title is not read back).
        const QString handler = tag(stream->metadata, "handler_name");
        if (!isGenericHandler(handler))
            track.title = handler;
    }
    track.isDefault = stream->disposition & AV_DISPOSITION_DEFAULT;
    track.forced = stream->disposition & AV_DISPOSITION_FORCED;
    if (kind == SourceTrack::Kind::Sound)
        track.channels = std::max(parameters->ch_layout.nb_channels, 0);
    // The descriptor is null for a codec id FFmpeg does not know; picture then keeps its default.
    if (const AVCodecDescriptor *descriptor = avcodec_descriptor_get(parameters->codec_id))
        track.picture = descriptor->props & AV_CODEC_PROP_BITMAP_SUB;
    return track;
}

bool isImage(const AVStream *stream)
{
    return tag(stream->metadata, "mimetype").startsWith(QLatin1String("image/"));
}

} // namespace

SourceTracks read(const AVFormatContext *format)
{
    SourceTracks tracks;
    int videoStreams = 0;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream *stream = format->streams[i];
        switch (stream->codecpar->codec_type) {
        case AVMEDIA_TYPE_AUDIO:
            // The size is taken before the append, so numbers start at 0 and count within one
            // kind: video, sound, subtitle, sound gives sounds 0 and 1 and subtitle 0.
            tracks.sound << trackOf(stream, SourceTrack::Kind::Sound, int(tracks.sound.size()));
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            tracks.subtitles << trackOf(stream, SourceTrack::Kind::Subtitle,
                                        int(tracks.subtitles.size()));
            break;
        case AVMEDIA_TYPE_VIDEO:
            // The first attached picture wins. Its number counts video streams, not all streams:
            // film, sound, cover gives 1.
            if ((stream->disposition & AV_DISPOSITION_ATTACHED_PIC) && tracks.coverNumber < 0) {
                tracks.coverPicture = true;
                tracks.coverNumber = videoStreams;
            }
            ++videoStreams;
            break;
        case AVMEDIA_TYPE_ATTACHMENT:
            // An attached image is no video stream, so it sets the flag but leaves coverNumber
            // alone.
            if (isImage(stream))
                tracks.coverPicture = true;
            break;
        default:
            // Data streams (an MP4's chapter titles, a camera's telemetry) are no track.
            break;
        }
    }
    tracks.chapters = int(format->nb_chapters);
    tracks.title = tag(format->metadata, "title");
    tracks.creationTime = tag(format->metadata, "creation_time");
    tracks.location = tag(format->metadata, "location");
    if (tracks.location.isEmpty())
        tracks.location = tag(format->metadata, "com.apple.quicktime.location.ISO6709");
    for (const char *key :
         {"make", "model", "software", "com.apple.quicktime.make", "com.apple.quicktime.model",
          "com.apple.quicktime.software", "com.android.manufacturer", "com.android.model",
          "com.android.version"}) {
        // The key is recorded, not its value.
        if (!tag(format->metadata, key).isEmpty())
            tracks.deviceTags << QString::fromLatin1(key);
    }
    return tracks;
}

} // namespace ProbeTracks
