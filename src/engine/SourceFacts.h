#pragma once

#include <QString>

#include "engine/SourceTracks.h"

/**
 * What the engine knows of a media file: a source before its conversion, or an output read
 * back after it. Filled from the in-process probe by whoever hosts a run; every value the
 * probe could not learn stays at its "unknown" (0 or empty), and the engine then plans as
 * if it knew nothing of it (no copy, no tone-mapping, the source's own size).
 */
struct SourceFacts
{
    struct Video
    {
        QString codec;       ///< FFmpeg's short name: "h264", "hevc", "vp9", "mpeg4", …
        QString profile;     ///< "High", "Main", "Constrained Baseline", "Main 10", …
        int level = 0;       ///< ten times the level: 41 for 4.1 (H.264 and H.265 alike)
        int width = 0;
        int height = 0;
        int sarNum = 0;      ///< sample aspect ratio; 0 when none is stated (square)
        int sarDen = 0;
        int fpsNum = 0;      ///< the stream's frame rate as a fraction
        int fpsDen = 0;
        int rotation = 0;    ///< the display turn the file asks for (0, 90, 180, 270): 90 and 270 swap the sides
        /// stored as fields, as the file says; unknown counts as progressive
        bool interlaced = false;
        QString pixelFormat; ///< "yuv420p", "yuv420p10le", …
        int bitsPerComponent = 0;
        QString colorTransfer;  ///< "bt709", "smpte2084", "arib-std-b67", …
        QString colorPrimaries; ///< "bt709", "bt2020", …
        qint64 bitRate = 0;     ///< bits per second, stated or estimated; 0 unknown

        double fps() const { return fpsNum > 0 && fpsDen > 0 ? double(fpsNum) / fpsDen : 0.0; }
        bool isHdr() const
        {
            return colorTransfer == QLatin1String("smpte2084") || colorTransfer == QLatin1String("arib-std-b67");
        }
    };
    struct Audio
    {
        QString codec;   ///< "aac", "mp3", "opus", "ac3", "flac", …
        QString profile; ///< "LC", "HE-AAC", …
        int sampleRate = 0;
        int channels = 0;
        qint64 bitRate = 0;
    };

    bool known = false;   ///< false: nothing was learnt (the probe failed or never ran)
    qint64 durationMs = 0;
    /// The whole file's length, that of its longest stream: the sound may outlast a picture
    /// that ends early. 0 when unknown.
    qint64 fileDurationMs = 0;
    QString container;    ///< the demuxer's name: "mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm", …
    qint64 fileBytes = 0;
    bool hasVideo = false;
    bool hasAudio = false;
    Video video;
    Audio audio;
    SourceTracks tracks; ///< every sound and subtitle track, chapters, recording tags
};
