#pragma once

#include <QString>

#include "sources/MediaInfo.h"

/**
 * The text of a source list entry: the file name as the title, a "|", then the facts in
 * brackets and, on a line of its own, whether the file has sound, e.g.
 * "holiday.avi|(640 x 480, 1123Kbps, 25fps, 00:01:23)\n(Has Audio)". The size is the picture's
 * as it plays, turned where the file asks for a quarter turn.
 * Kept free of widgets so that the headless probe output prints the same text.
 */
QString sourceDisplayText(const QString &path, const MediaInfo &info);

/// The part of the path after its last native separator (the whole path when it has none).
QString sourceFileTitle(const QString &path);
