#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "engine/SourceTracks.h"

/**
 * Which of the source's tracks and tags the output carries, mapped one by one so that nothing
 * is left to the encoder's own choice of one stream per kind; and, in plain words, what the
 * target cannot hold.
 */
struct TrackPlan
{
    /// False: nothing is known of the source, and the encoder picks its streams as it always
    /// did.
    bool explicitMaps = false;
    bool video = false;           ///< the source's picture is mapped
    QList<int> sound;             ///< the source's sound tracks kept, in output order
    QList<SourceTrack> subtitles; ///< kept, in output order; files beside the source last
    QString subtitleCodec; ///< what every kept subtitle track is written as ("copy", "mov_text")
    bool chapters = false;
    /// The source's cover picture kept in a sound file, as its place among the source's video
    /// streams; -1: none kept.
    int cover = -1;
    bool recordingDate = false;
    /// A subtitle track drawn into the picture (not also kept as a track of its own).
    bool burns = false;
    SourceTrack burned;
    int burnedPlace = -1; ///< its place in the source's subtitles (files beside it count)
    QStringList clearedTags; ///< tags emptied in the output (the place, the device)
    /// What the target cannot hold, one text each: "French sound dropped: 3GP holds one sound
    /// track", "subtitles dropped: AVI holds none".
    QStringList dropped;

    bool keepsSubtitles() const { return !subtitles.isEmpty(); }
    /// Files beside the source, each an input of its own after the source.
    QStringList sidecarInputs() const;
    /// What the run carries besides one picture and one sound track, in a few words: "2 sound
    /// tracks, 2 subtitles, chapters"; empty when nothing more.
    QString carries() const;
};
