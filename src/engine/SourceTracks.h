#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/**
 * Every sound and subtitle track a source carries, and what the file says of the recording:
 * what a conversion keeps by default where the target can hold it, and what the user picks
 * from. Subtitle files lying beside the source count as its tracks.
 */
struct SourceTrack
{
    enum class Kind { Sound, Subtitle };

    Kind kind = Kind::Sound;
    /// Which of the source's tracks of its kind this is (0 for the first), as `-map 0:a:N`
    /// names it; for a subtitle file beside the source, its place among those files.
    int number = 0;
    QString codec;    ///< FFmpeg's short name: "aac", "ac3", "subrip", "ass", "dvd_subtitle", …
    QString language; ///< as the file states it ("eng", "fra", "en"); empty when unstated
    QString title;    ///< the track's own name; empty when it has none
    bool isDefault = false;
    bool forced = false;
    int channels = 0;     ///< sound only
    bool picture = false; ///< a subtitle drawn as pictures (DVD, Blu-ray), not text
    /// A subtitle file beside the source, taken as an input of its own; empty for the
    /// source's own tracks.
    QString sidecarPath;
    /// The 8-bit character set a subtitle file beside the source is written in when it is not
    /// UTF-8 ("CP1252"), for the encoder to read it by; empty: UTF-8 (or a marked UTF-16).
    QString charset;

    bool isSidecar() const { return !sidecarPath.isEmpty(); }
};

struct SourceTracks
{
    QList<SourceTrack> sound;
    QList<SourceTrack> subtitles; ///< the source's own first, then the files beside it
    /// Subtitle files beside the source that cannot be carried, one text each: "clip.en.srt
    /// left out: not readable subtitles".
    QStringList leftOut;
    int chapters = 0;
    bool coverPicture = false; ///< a still picture attached as the file's cover
    /// The cover's place among the file's video streams (`-map 0:v:N`); -1 when there is none
    /// or it is attached as a file (Matroska's attachments).
    int coverNumber = -1;
    QString title;             ///< the file's own title tag
    QString creationTime;      ///< "2024-05-01T10:20:30.000000Z", as the file states it
    QString location;          ///< ISO 6709: "+48.8577+002.2950/"; empty when none
    /// Tags of the device that recorded the file (make, model, software): the place and these
    /// are what a user removes before sharing.
    QStringList deviceTags;
};
