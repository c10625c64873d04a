#pragma once

#include <QList>
#include <QString>

#include "engine/SourceTracks.h"

/**
 * Subtitle files lying beside a source, which players show with it and so a conversion
 * carries as the source's own tracks: "film.srt", "film.en.srt", "film.fr.forced.srt",
 * "film.de.ass", "film.vtt". The words between the source's base name and the extension give
 * the language and the "forced" and "default" flags.
 */
namespace SidecarSubtitles {

/// The subtitle files beside sourcePath, in name order, numbered from `firstNumber` on.
QList<SourceTrack> find(const QString &sourcePath, int firstNumber);

} // namespace SidecarSubtitles
