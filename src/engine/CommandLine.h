#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include "engine/ConversionSettings.h"

/**
 * The two texts composed for every source: the output file name and the encoder's command
 * line. The command line exists twice from one list of pieces: as the display text a user
 * can read and copy, and as the argument vector that is actually run. Paths are one
 * argument each whatever they contain; every option text is split on blanks; no shell is
 * ever involved.
 */
namespace CommandLine {

/// The source's base name (after the last separator, before the last full stop), a full
/// stop and the format: /clips/holiday.trip.avi with mp4 gives holiday.trip.mp4.
QString ComposeOutputName(const QString &sourcePath, const QString &format);

/// The output folder, one separator and the output name, joined as they are.
QString outputPath(const ConversionSettings &settings, const QString &outputName);

/// An output name that never names the source itself, nor a file another source of the same
/// run writes: the composed name, or else the first free "base (n).ext". With takenOutputs
/// (the output paths of the run so far) the chosen path is added to it.
QString safeOutputName(const ConversionSettings &settings, const QString &sourcePath,
                       QSet<QString> *takenOutputs = nullptr);

/// The command line as one text (paths in double quotes).
QString ComposeCommandLine(const ConversionSettings &settings, const QString &sourcePath);
QString ComposeCommandLine(const ConversionSettings &settings, const QString &sourcePath,
                           const QString &outputName);

/// The same command line as the argument vector that is run; [0] is the encoder.
QStringList composeArguments(const ConversionSettings &settings, const QString &sourcePath);
QStringList composeArguments(const ConversionSettings &settings, const QString &sourcePath,
                             const QString &outputName);

/// The text of an option box as the run uses it: "N/A" (any letter case) becomes empty, and
/// so does "Keep original" for the resolution; anything else stays exactly as typed.
QString normaliseOption(const QString &text, bool isResolution);

} // namespace CommandLine
