#pragma once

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

/**
 * The pieces of one encoder command in the order the encoder gets them. Word texts are split
 * on blanks; the source, the output and the filter chain are one argument each whatever
 * they hold. An empty text leaves its piece out, except the video codec options, which keep
 * their place (and blank) even when empty.
 */
struct CommandParts
{
    QString encoder;
    /// An input read ahead of the source, with the words before its "-i" (a list of pieces
    /// to join); empty for none. The source's reads then come after it.
    QString leadingReadWords;
    QString leadingInput; ///< one argument
    QString source;
    QString format;
    QString videoCodecOptions;
    QString videoFilters;  ///< one "-vf" argument
    QString resolution;    ///< "-s" value
    QString videoRate;     ///< words: "-b 768k", "-crf 23"
    QString frameRate;     ///< words: "-r 25", "-fpsmax 30"
    QString videoTags;     ///< words after the rates: colour tags
    QString audioCodecOptions;
    QString audioFilters;  ///< one "-af" argument
    QString audioRate;     ///< words: "-ab 128k"
    QString sampleRate;    ///< words: "-ar 44100"
    QString passOptions;   ///< words before the output options: "-pass 1", "-an"
    QString passLogFile;   ///< one "-passlogfile" argument
    /// Words after "-y": the "-strict experimental" every command once carried, for encoders
    /// long since out of their trial; a plan leaves it out.
    QString compliance;
    QString output;
    /// Further inputs after the source (subtitle files beside it), one argument each.
    QStringList extraInputs;
    /// Words before each further input's "-i", by its place ("-sub_charenc CP1252"); an
    /// input past the list's end has none.
    QStringList extraInputReads;
    /// Words before "-y": the streams mapped one by one and the tags kept or emptied.
    QString trackOptions;
    /// What subtitle tracks are written as; empty: "copy", as every command has always said.
    QString subtitleCodec;
    /// Words after it for a track written otherwise ("-c:s:3 srt"): the last word for a
    /// stream is the one the encoder takes.
    QString subtitleCodecWords;
    /// Words before each "-i" of the source ("-ss 70.200"), once per time it is read: a cut of
    /// several ranges reads it once per range. Empty: read once, from its start.
    QStringList sourceReads;
    QString filterGraph; ///< one "-filter_complex" argument, after the inputs
    QString maps;        ///< words: "-map [v] -map [a]"
};

/// The encoder's name for the container of an output format: the format is also the
/// file's extension, and for two of them the encoder knows the container by another name
/// (mkv is "matroska", m4a is "ipod").
QString muxerFor(const QString &format);

/// The parts a run's settings give for one source and one output path, as the program has
/// always composed them.
CommandParts partsOf(const ConversionSettings &settings, const QString &sourcePath,
                     const QString &outputPath);
/// The parts as the display text (paths and filters in double quotes) and as the argv run.
QString displayText(const CommandParts &parts);
QStringList arguments(const CommandParts &parts);

/// The source's base name (after the last separator, before the last full stop), a full
/// stop and the format: /clips/holiday.trip.avi with mp4 gives holiday.trip.mp4.
QString ComposeOutputName(const QString &sourcePath, const QString &format);

/// The output folder, one separator and the output name, joined as they are.
QString outputPath(const ConversionSettings &settings, const QString &outputName);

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
