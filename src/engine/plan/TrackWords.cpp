#include "engine/plan/TrackWords.h"

#include <QStringList>

namespace TrackWords {

// Streams one by one (the source's input is 0, each subtitle file beside it the next), then
// the tags: -map_metadata keeps the recording's date, which the encoder otherwise drops.
QString of(const TrackPlan &tracks, const TrackInputs &inputs)
{
    QStringList words;
    if (tracks.video && inputs.mapsStreams)
        words << QStringLiteral("-map %1:V:0").arg(inputs.picture);
    for (const int number : tracks.sound) {
        if (inputs.mapsStreams)
            words << QStringLiteral("-map %1:a:%2").arg(inputs.source).arg(number);
    }
    if (tracks.cover >= 0)
        words << QStringLiteral("-map %1:v:%2 -c:v copy -disposition:v:0 attached_pic")
                         .arg(inputs.source)
                         .arg(tracks.cover);
    int file = inputs.firstFile;
    for (const SourceTrack &track : tracks.subtitles) {
        words << (track.isSidecar() ? QStringLiteral("-map %1:s:0").arg(file++)
                                    : QStringLiteral("-map %1:s:%2").arg(inputs.source).arg(track.number));
    }
    words << QStringLiteral("-map_metadata %1").arg(inputs.source);
    // A file beside the source states its language only in its name.
    for (qsizetype i = 0; i < tracks.subtitles.size(); ++i) {
        const SourceTrack &track = tracks.subtitles.at(i);
        if (track.isSidecar() && !track.language.isEmpty())
            words << QStringLiteral("-metadata:s:s:%1 language=%2").arg(i).arg(track.language);
    }
    // Every kept track's flags, none left to the encoder: without a word of ours it marks the
    // first of several subtitle tracks the default, which players then show unasked.
    for (qsizetype i = 0; i < tracks.subtitles.size(); ++i) {
        const SourceTrack &track = tracks.subtitles.at(i);
        words << QStringLiteral("-disposition:s:%1 %2")
                         .arg(i)
                         .arg(track.forced && track.isDefault ? QStringLiteral("default+forced")
                              : track.forced                  ? QStringLiteral("forced")
                              : track.isDefault               ? QStringLiteral("default")
                                                              : QStringLiteral("0"));
    }
    for (const QString &key : tracks.clearedTags)
        words << QStringLiteral("-metadata %1=").arg(key);
    return words.join(QLatin1Char(' '));
}

// A copied track keeps its bytes: a file beside the source in an 8-bit character set is
// written anew, which reads it as the character set says, in UTF-8.
QString recoded(const TrackPlan &tracks)
{
    if (tracks.subtitleCodec != QLatin1String("copy"))
        return {};
    QStringList words;
    for (qsizetype i = 0; i < tracks.subtitles.size(); ++i) {
        const SourceTrack &track = tracks.subtitles.at(i);
        if (track.charset.isEmpty())
            continue;
        const QString codec = track.codec == QLatin1String("ass") || track.codec == QLatin1String("ssa")
                                      ? QStringLiteral("ass")
                              : track.codec == QLatin1String("webvtt") ? QStringLiteral("webvtt")
                                                                       : QStringLiteral("srt");
        words << QStringLiteral("-c:s:%1 %2").arg(i).arg(codec);
    }
    return words.join(QLatin1Char(' '));
}

} // namespace TrackWords
