#pragma once

#include <QString>

/**
 * Whether a subtitle file lying beside a source can go with its conversion, read by the FFmpeg
 * libraries as the encoder will read it: a file that is empty, blank, not subtitles at all, or
 * one whose cues would take the encoder minutes to draw, would otherwise fail or stall the
 * conversion of the video it lies beside.
 */
namespace SidecarCheck {

/// Larger than any subtitle file of a film: the file is not read.
inline constexpr qint64 MaxBytes = 10 * 1024 * 1024;
/// Far longer than any cue a screen can show; drawing one of 2 MB into the picture takes the
/// encoder about 45 s per cue.
inline constexpr int MaxCueBytes = 16 * 1024;

struct Result
{
    /// Why the file cannot go with the video, in a few words ("not readable subtitles");
    /// empty when it can.
    QString problem;
    QString codec;   ///< what FFmpeg reads it as: "subrip", "ass", "webvtt", …
    QString charset; ///< as SubtitleCharset gives it: empty for UTF-8
};

/// Opens and reads the whole file: its text must decode into at least one cue. `language`
/// (from its name) chooses the character set of a file that is not UTF-8.
Result check(const QString &path, const QString &language);

} // namespace SidecarCheck
