#pragma once

#include <QString>

#include "engine/TrackChoice.h"

/**
 * A track choice as the user types it on the command line and as a saved profile keeps it:
 * sound "all", "first" or languages ("en,fr"); subtitles "all", "none" or languages; a
 * subtitle to burn in: "forced", a language, or the track's number as --probe prints it.
 */
namespace TrackChoiceText {

/// Each sets its part of `choice` and returns true; false (choice untouched) for a text that
/// names no choice, such as an unknown language.
bool setSound(const QString &text, TrackChoice &choice);
bool setSubtitles(const QString &text, TrackChoice &choice);
bool setBurn(const QString &text, TrackChoice &choice);

/// The texts the setters read; empty for the defaults (the profile's rule, all, none) and
/// for tracks picked by number, which name tracks of one file only and have no text here.
QString soundText(const TrackChoice &choice);
QString subtitlesText(const TrackChoice &choice);
QString burnText(const TrackChoice &choice);

} // namespace TrackChoiceText
