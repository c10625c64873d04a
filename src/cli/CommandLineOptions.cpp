/*
 * Registers the options and the FILE argument with a parser, which has to happen before it parses;
 * the caller then queries the parser with the same option members.
 */
#include "cli/CommandLineOptions.h"

#include <QCommandLineParser>

void CommandLineOptions::addTo(QCommandLineParser &parser) const
{
    parser.setApplicationDescription(
            QStringLiteral("Cindervale video converter. Without options it opens its window (with "
                           "the FILEs in its list)."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({convert,    printCommands, listProfiles, probe, profile,       output,
                       videoCodec, resolution,    videoBitrate, fps,   audioCodec,    audioBitrate,
                       sampleRate, noCopy,        speed,        jobs,  deletePartial, audio,
                       subtitles,  burnSubtitles, stripPlace,   cut,   crop,          interlacing,
                       denoise,    sharpen,       rotate,       flip,  grayscale});
    library.addTo(parser);
    // The brackets only shape the help text: the parser accepts a line without files, so
    // CommandLineMode::run() checks for them itself.
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Source files."),
                                 QStringLiteral("[FILE...]"));
}
