#pragma once

#include <QString>

/**
 * Sources with many tracks, made by ffmpeg in TestMedia's folder, once per name:
 * - film: 2 s H.264 160x120 with two AAC tracks (English; French titled "Francais", the
 *   default), two SubRip tracks (English, the default; French, forced), a picture subtitle
 *   track (German, DVD subtitles), two chapters, a title, the date and place of recording and
 *   the recording device's make. The container follows the extension: ".mkv" holds all of
 *   it, ".mp4" all but the picture subtitles (its text subtitles as mov_text);
 * - phoneClip: 2 s H.264 320x240 MP4 with AAC, a quarter turn (rotation 90), the date and
 *   place of recording and the phone's make and model;
 * - subtitleFile: a SubRip file of two cues (0.2-0.8 s, 1.2-1.8 s) under the given name, to
 *   lie beside a source.
 */
namespace TrackMedia {

QString film(const QString &fileName);
QString phoneClip(const QString &fileName);
QString subtitleFile(const QString &fileName, const QString &text);
/// A SubRip file of one cue of two lines of W's, from `from` to `to` ("01,200"): drawn into a
/// black picture it makes the frame bright.
QString cueFile(const QString &name, const QString &from, const QString &to);
/// The mean brightness (0-255) of the frame of `path` shown at `seconds`; -1 when unread.
double brightnessAt(const QString &path, double seconds);

/// What the film and the phone clip state as the time and place of their recording.
inline constexpr char RecordedAt[] = "2024-05-01T10:20:30";
inline constexpr char RecordedWhere[] = "+48.8577+002.2950/";

} // namespace TrackMedia
