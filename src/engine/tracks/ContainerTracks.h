#pragma once

#include <QString>

/**
 * What an output container can hold besides its picture and first sound, as ffmpeg 5.1 writes
 * and reads it back (tried on each: a container that fails, or silently loses a kind, holds
 * none of it).
 */
struct ContainerTracks
{
    QString name;        ///< the container as the user knows it: "MP4", "AVI"
    int soundTracks = 1; ///< how many sound tracks it holds (at least one)
    /// The codec text subtitles are written in ("copy", "mov_text", "webvtt"); empty: none.
    QString textSubtitles;
    /// The codec picture subtitles are written in ("copy", "dvdsub"); empty: none.
    QString pictureSubtitles;
    bool chapters = false;
    bool recordingDate = false; ///< creation_time reads back from the output
    /// A cover picture beside the sound (MP3's ID3, MP4's covr, FLAC's); Matroska would take it
    /// as a second video track.
    bool cover = false;
    /// Each subtitle track's default flag reads back as it was written.
    bool subtitleFlags = false;
    /// The writer marks the first subtitle track to be shown when it is told of none (MP4 and
    /// its kin): the marks are set in the written file.
    bool marksFirstSubtitle = false;

    /// By the output format (the file's extension): "mp4", "mkv", "3gp", …
    static ContainerTracks of(const QString &format);
};
