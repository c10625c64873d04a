#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include "engine/ConversionSettings.h"
#include "engine/plan/OptionValues.h"
#include "engine/SourceFacts.h"

/**
 * What a profile with its options asks of an output, read from the run's texts: the codec
 * arguments say codec, profile, level, pixel format and peak rate; the option boxes say size,
 * frame rate and bit rates. The same target decides whether a source's stream can be copied
 * as it is and checks an output once it is written, so "fits" means one thing in both places.
 */
struct ProfileTarget
{
    struct Video
    {
        bool present = true;   ///< false for "-vn" (a sound-only profile)
        QString encoder;       ///< "libx264"
        QString codec;         ///< the stream's codec as the probe names it: "h264"
        QString profile;       ///< as the arguments give it, lower case: "high", "main", "baseline"
        int maxLevel = 0;      ///< ten times the level; 0 when none is set
        QString pixelFormat;   ///< "yuv420p"; empty when the arguments set none
        qint64 peakBitRate = 0; ///< bits/s of "-maxrate"; 0 when none
        OptionValues::Resolution size;
        OptionValues::FrameRate rate;
        OptionValues::VideoRate bitRate;
        /// The arguments place key frames ("-g", "-force_key_frames"): a stream made
        /// elsewhere cannot be known to have them there.
        bool placesKeyFrames = false;
        /// The arguments make fields ("-flags +ildct", x264's "interlaced=1"); every profile
        /// of ours makes whole frames.
        bool interlaced = false;
    };
    struct Audio
    {
        bool present = true; ///< false for "-an"
        QString encoder;     ///< "aac"
        QString codec;       ///< "aac"
        int channels = 0;    ///< "-ac"; 0 when the source's are kept
        int sampleRate = 0;  ///< 0 when the source's is kept
        int kbps = 0;        ///< 0 when the codec's own rate
    };

    QString format; ///< the container ("mp4")
    Video video;
    Audio audio;

    /// Builds the target from a run's texts; option texts that do not parse count as unset.
    static ProfileTarget from(const ConversionSettings &settings);
};

namespace TargetFit {

/// Copy: may the stream be taken over as it is (every limit, the average bit rate too).
/// Output: does a written stream meet the target (an encoder's average rate may stray from
/// the rate asked for, so rates are not held against an output).
enum class Check { Copy, Output };

/// How a stream differs from what the target asks, in words ("level 5.1 is above 4.1"); empty
/// when it meets every limit. Unknown facts count as a difference: nothing is assumed to fit.
QStringList videoMismatches(const SourceFacts &facts, const ProfileTarget &target, Check check);
QStringList audioMismatches(const SourceFacts &facts, const ProfileTarget &target, Check check);

/**
 * The proof that a written output is what the run promised: each stream the source had and
 * the profile keeps is there and meets the target, and the picture plays turned as the
 * source's did. `videoCopied`: the picture was taken over as it is, so its turn must be too.
 */
QStringList outputMismatches(const SourceFacts &source, const SourceFacts &output,
                             const ProfileTarget &target, bool videoCopied);

/// Whether the container of an output format keeps a picture's turn when a stream is copied
/// into it: MP4 and its kin carry it (ffmpeg 5.1); Matroska, WebM and the rest drop it.
bool keepsRotation(const QString &format);

/// A file's streams in a few words: "H.264 High 4.1, 1920x1080, 30 fps, AAC stereo".
QString describe(const SourceFacts &facts);

/// The codec's common name: "h264" gives "H.264".
QString codecName(const QString &codec);

/// The size a picture of the given display shape gets in the target's box: scaled down to fit
/// with its shape kept and even sides; never up. The box turns with a portrait picture.
QSize fitWithin(int displayWidth, int displayHeight, int boxWidth, int boxHeight);

/// The facts' picture as shown: sample aspect ratio applied and rotation taken into account.
QSize displaySize(const SourceFacts::Video &video);

/// The stored picture turned upright, as the encoder's filters get it (pixels, not shape).
QSize turnedSize(const SourceFacts::Video &video);

/// The size a typed exact size ("721x405") gives an output: 4:2:0 pictures have even sides,
/// so each side goes to its nearest even number; a GIF keeps what was typed.
QSize exactSize(const ProfileTarget &target);

} // namespace TargetFit
