#pragma once

#include <QList>
#include <QString>

#include "engine/SourceTracks.h"

/**
 * Subtitle files lying beside a source, which players show with it and so a conversion
 * carries as the source's own tracks: "film.srt", "film.en.srt", "film.fr.forced.srt",
 * "film.de.ass", "film.vtt". The words between the source's base name and the extension give
 * the language and the "forced" and "default" flags; a file has neither flag unless its name
 * says so.
 */
namespace SidecarSubtitles {

/// The subtitle files beside sourcePath that can go with it, in name order, numbered from
/// `firstNumber` on; each that cannot (SidecarCheck) is named in `leftOut` with why.
QList<SourceTrack> find(const QString &sourcePath, int firstNumber, QStringList *leftOut = nullptr);

} // namespace SidecarSubtitles
