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
    /// Kept, in output order; files beside the source last. Their default and forced flags are
    /// the output's.
    QList<SourceTrack> subtitles;
    QString subtitleCodec; ///< what every kept subtitle track is written as ("copy", "mov_text")
    /// The output keeps each subtitle track's default flag as written, so the proof checks it.
    bool subtitleFlags = false;
    /// The encoder's writer marks a subtitle track shown that is to be none (MP4's): the kept
    /// tracks' default flags are set in the written file (Mp4SubtitleFlags).
    bool setsSubtitleFlagsAfter = false;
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
    /// The words before each of those inputs: the character set of one not in UTF-8.
    QStringList sidecarReads() const;
    /// Per kept subtitle track, in output order, whether it is the default.
    QList<bool> subtitleDefaults() const;
    /// What the run carries besides one picture and one sound track, in a few words: "2 sound
    /// tracks, 2 subtitles, chapters"; empty when nothing more.
    QString carries() const;
};
