#pragma once

#include <QImage>
#include <QString>

#include "engine/SourceTracks.h"

/**
 * What one probe learned about a source file. The first numbers describe the one video stream
 * the probe selected (for a file without video, durationSeconds is the sound's length);
 * hasAudio describes the whole file. A value the probe could not learn stays zero (a null
 * image for the thumbnail).
 *
 * Behind them stand the facts that tell whether a file's streams already suit an output and
 * whether its picture is HDR: for the file, for the selected video stream and for the first
 * sound stream. Every one of them starts as "unknown": an empty text, 0, a 0/0 ratio, or
 * UnknownLevel for the level.
 */
struct MediaInfo
{
    int durationSeconds = 0; ///< whole seconds, the fraction dropped
    int width = 0;
    int height = 0;
    /// Bits per second of the video for the list: the rate the stream states, else the file's
    /// overall rate less its sound streams' rates; 0 when neither is known.
    int bitRate = 0;
    int frameRate = 0; ///< frames per second, rounded half up
    bool hasAudio = false;
    QImage thumbnail; ///< the frame at the grab time, scaled to the size asked for

    /// A ratio as FFmpeg keeps it, e.g. 30000/1001 frames per second; 0/0 when unknown.
    struct Ratio
    {
        int num = 0;
        int den = 0;
        bool isKnown() const { return num > 0 && den > 0; }
        bool operator==(const Ratio &) const = default;
    };

    static constexpr int UnknownLevel = -1;

    struct ContainerFacts
    {
        QString formatName; ///< the demuxer's name, e.g. "matroska,webm", "mov,mp4,m4a,3gp,3g2,mj2"
        qint64 bitRate = 0; ///< bits per second of the whole file
        qint64 durationMs = 0; ///< the whole file's length, milliseconds dropped below 1
    };

    struct VideoFacts
    {
        QString codecName;   ///< FFmpeg's short name: "h264", "hevc", "vp9", "av1", "mpeg4" ...
        QString profileName; ///< as FFmpeg names it: "High", "Constrained Baseline", "Main 10" ...
        /**
         * The level as the codec states it: H.264 and most others ten times the level
         * (41 for 4.1); HEVC's general_level_idc, which is thirty times the level, is given in
         * the same unit (51 for 5.1). AV1 states its seq_level_idx (0 for 2.0).
         */
        int level = UnknownLevel;
        QString pixelFormat;      ///< FFmpeg's name, e.g. "yuv420p", "yuv420p10le"
        int bitsPerComponent = 0; ///< 8, 10, 12 ...
        QString colorTransfer;    ///< e.g. "bt709", "smpte2084" (PQ), "arib-std-b67" (HLG)
        QString colorPrimaries;   ///< e.g. "bt709", "bt2020"
        QString colorMatrix;      ///< e.g. "bt709", "bt2020nc"
        Ratio sampleAspectRatio;  ///< the shape of one pixel; 0/0 when the file does not say
        Ratio frameRate;          ///< the exact rate that frameRate above is rounded from
        qint64 bitRate = 0;       ///< bits per second as the stream itself states it
        qint64 durationMs = 0;    ///< as durationSeconds: the stream's length, else the file's
        /// Degrees of the turn the file asks for at display (0, 90, 180 or 270), as its
        /// "rotate" tag and ffprobe give it: a phone held upright records a landscape picture
        /// with a note to turn it a quarter.
        int rotation = 0;
        /// How the picture is stored, as ffprobe names it: "progressive", or the fields' order
        /// for an interlaced picture ("tt", "bb", "tb", "bt"); empty when the file does not say.
        QString fieldOrder;
    };

    struct AudioFacts
    {
        QString codecName;   ///< FFmpeg's short name: "aac", "mp3", "opus", "ac3", "flac" ...
        QString profileName; ///< e.g. "LC", "HE-AAC"; empty for codecs without profiles
        int sampleRate = 0;  ///< samples per second
        int channels = 0;
        qint64 bitRate = 0; ///< bits per second as the stream states it
    };

    ContainerFacts container;
    VideoFacts video;
    AudioFacts audio; ///< the file's first sound stream
    /// Every sound and subtitle track (subtitle files beside the source too), the chapters,
    /// the cover and the recording's tags.
    SourceTracks tracks;
};
