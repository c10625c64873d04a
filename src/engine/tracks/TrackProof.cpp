/*
 * Compares a plan with the facts read back from the written output and words each difference as a
 * text. Counts of sound and subtitle tracks are checked first, then default flags, chapters, cover
 * and recording date. An empty result means no difference was found, or that there was nothing to
 * compare.
 */
#include "engine/tracks/TrackProof.h"

#include <algorithm>

namespace TrackProof {

namespace {

QString count(qsizetype n, const QString &what)
{
    // The plural is a plain "s", used for 0 as well: "0 sound tracks", "1 sound track", "2 sound
    // tracks".
    return n == 1 ? QStringLiteral("1 %1").arg(what) : QStringLiteral("%1 %2s").arg(n).arg(what);
}

} // namespace

QStringList mismatches(const TrackPlan &promised, const SourceFacts &written)
{
    // Without explicit maps the plan's lists are no promise, and with unknown facts the zeros
    // would read as missing tracks.
    if (!promised.explicitMaps || !written.known)
        return {};
    QStringList missing;
    const qsizetype sound = written.tracks.sound.size();
    if (sound != promised.sound.size())
        missing << QStringLiteral("%1 promised, %2 written")
                           .arg(count(promised.sound.size(), QStringLiteral("sound track")))
                           .arg(sound);
    // Subtitle files lying beside the output are not the output's.
    const qsizetype subtitles =
            std::count_if(written.tracks.subtitles.cbegin(), written.tracks.subtitles.cend(),
                          [](const SourceTrack &track) { return !track.isSidecar(); });
    if (subtitles != promised.subtitles.size())
        missing << QStringLiteral("%1 promised, %2 written")
                           .arg(count(promised.subtitles.size(), QStringLiteral("subtitle track")))
                           .arg(subtitles);
    // Flags are compared by position, which makes sense only when the counts agree; that also
    // keeps at(place) in range. `place` moves on for embedded tracks alone, so a file beside the
    // output does not shift the pairing.
    if (promised.subtitleFlags && subtitles == promised.subtitles.size()) {
        qsizetype place = 0;
        for (const SourceTrack &track : written.tracks.subtitles) {
            if (track.isSidecar())
                continue;
            // The text counts tracks from 1 although `place` starts at 0.
            if (track.isDefault != promised.subtitles.at(place).isDefault)
                missing << (track.isDefault
                                    ? QStringLiteral("subtitle track %1 written as the default, promised not")
                                    : QStringLiteral("subtitle track %1 promised as the default, written not"))
                                   .arg(place + 1);
            ++place;
        }
    }
    if (promised.chapters && written.tracks.chapters == 0)
        missing << QStringLiteral("chapters promised, none written");
    // `cover` is a place, so 0 is a promise too and -1 is none.
    if (promised.cover >= 0 && !written.tracks.coverPicture)
        missing << QStringLiteral("the cover picture promised, none written");
    if (promised.recordingDate && written.tracks.creationTime.isEmpty())
        missing << QStringLiteral("the recording date promised, none written");
    return missing;
}

} // namespace TrackProof
