/*
 * Turns settings and a source path into one encoder command, in two forms. partsOf() fills a
 * CommandParts, pieces() lays it out in order, and displayText() and arguments() each walk that
 * one list, so what a user reads cannot differ in order or content from what is run. A new option
 * therefore belongs in pieces(), not in either of the two readers. The overloads without an output
 * name derive it from the source first and then take the same path.
 */
#include "engine/encoders/CommandLine.h"

#include <QFileInfo>
#include <QList>

#include "platform/PlatformPaths.h"

namespace CommandLine {

namespace {

// A stretch of the command line. One argument is quoted in the display text and passed on whole,
// blanks included; the rest is shown as it is and split on blanks. The blanks between pieces are
// part of the word texts, so a new word piece has to bring its own.
struct Piece
{
    QString text;
    bool isOneArgument = false;
};

// The one place where the command line is laid out; both of its forms are read from here.
QList<Piece> pieces(const CommandParts &p)
{
    QList<Piece> list;
    list.append({p.encoder, true});
    // The encoder numbers its inputs from 0 in the order they are given. With a leading input the
    // source's first read is therefore input 1, and stream numbers in the filter graph, the maps
    // and the track options have to count it.
    if (!p.leadingInput.isEmpty()) {
        list.append({QStringLiteral(" ") + p.leadingReadWords + QStringLiteral(" -i "), false});
        list.append({p.leadingInput, true});
    }
    if (p.sourceReads.isEmpty()) {
        list.append({QStringLiteral(" -i "), false});
        list.append({p.source, true});
    }
    // Each read opens the same path as an input of its own: "-ss 10" and "-ss 70" give two "-i"
    // with the source after each.
    for (const QString &read : p.sourceReads) {
        list.append({QStringLiteral(" ") + read + QStringLiteral(" -i "), false});
        list.append({p.source, true});
    }
    for (qsizetype i = 0; i < p.extraInputs.size(); ++i) {
        // value() gives an empty text past the end of the list, where at() would break its
        // precondition.
        const QString read = p.extraInputReads.value(i);
        list.append({read.isEmpty() ? QStringLiteral(" -i ") : QStringLiteral(" ") + read + QStringLiteral(" -i "),
                     false});
        list.append({p.extraInputs.at(i), true});
    }
    // The maps go in only together with a graph; without one their text is dropped, and streams
    // are chosen through the track options.
    if (!p.filterGraph.isEmpty()) {
        list.append({QStringLiteral(" -filter_complex "), false});
        list.append({p.filterGraph, true});
        list.append({QStringLiteral(" ") + p.maps, false});
    }
    // The encoder applies options to the next file named. From here on they are meant for the
    // output, so they have to stay after the last "-i"; before one, "-f" would name the format of
    // that input.
    list.append({QStringLiteral(" -f ") + p.format, false});
    // Added even when empty: the display text then shows two blanks in a row, while the argument
    // list drops the empty word.
    list.append({QStringLiteral(" ") + p.videoCodecOptions, false});
    if (!p.videoFilters.isEmpty()) {
        list.append({QStringLiteral(" -vf "), false});
        list.append({p.videoFilters, true});
    }
    if (!p.resolution.isEmpty())
        list.append({QStringLiteral(" -s ") + p.resolution, false});
    for (const QString *words : {&p.videoRate, &p.frameRate, &p.videoTags, &p.audioCodecOptions}) {
        if (!words->isEmpty())
            list.append({QStringLiteral(" ") + *words, false});
    }
    if (!p.audioFilters.isEmpty()) {
        list.append({QStringLiteral(" -af "), false});
        list.append({p.audioFilters, true});
    }
    for (const QString *words : {&p.audioRate, &p.sampleRate, &p.passOptions}) {
        if (!words->isEmpty())
            list.append({QStringLiteral(" ") + *words, false});
    }
    if (!p.passLogFile.isEmpty()) {
        list.append({QStringLiteral(" -passlogfile "), false});
        list.append({p.passLogFile, true});
    }
    if (!p.trackOptions.isEmpty())
        list.append({QStringLiteral(" ") + p.trackOptions, false});
    list.append({QStringLiteral(" -y "), false});
    if (!p.compliance.isEmpty())
        list.append({p.compliance + QLatin1Char(' '), false});
    list.append({QStringLiteral("-scodec %1 ")
                         .arg(p.subtitleCodec.isEmpty() ? QStringLiteral("copy") : p.subtitleCodec),
                 false});
    if (!p.subtitleCodecWords.isEmpty())
        list.append({p.subtitleCodecWords + QLatin1Char(' '), false});
    list.append({p.output, true});
    return list;
}

// Letter case is ignored for ASCII letters only, as the option words are plain ASCII.
bool equalsIgnoringAsciiCase(const QString &a, QLatin1String b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t c = a.at(i).unicode();
        const char16_t lower = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
        char w = b.at(i).toLatin1();
        if (w >= 'A' && w <= 'Z')
            w = char(w + 32);
        // Through uchar, so that a Latin-1 character above 127 is not sign-extended when it is
        // widened and compared.
        if (lower != char16_t(uchar(w)))
            return false;
    }
    return true;
}

} // namespace

QString ComposeOutputName(const QString &sourcePath, const QString &format)
{
    const QString name = PlatformPaths::fileName(sourcePath);
    // Searched for in the file name alone, so a full stop in a folder's name cuts nothing:
    // /a.b/clip with mp4 gives clip.mp4.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    return base + QLatin1Char('.') + format;
}

QString outputPath(const ConversionSettings &settings, const QString &outputName)
{
    return PlatformPaths::join(settings.strOutputFolder, outputName);
}

QString ComposeCommandLine(const ConversionSettings &settings, const QString &sourcePath)
{
    return ComposeCommandLine(settings, sourcePath,
                              ComposeOutputName(sourcePath, settings.strFormat));
}

QString ComposeCommandLine(const ConversionSettings &settings, const QString &sourcePath,
                           const QString &outputName)
{
    return displayText(partsOf(settings, sourcePath, outputPath(settings, outputName)));
}

QString muxerFor(const QString &format)
{
    if (format.compare(QLatin1String("mkv"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("matroska");
    if (format.compare(QLatin1String("m4a"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ipod");
    return format;
}

// Parts not set here stay empty and pieces() leaves them out; subtitles are then copied, and the
// source is read once from its start.
CommandParts partsOf(const ConversionSettings &s, const QString &sourcePath, const QString &outputPath)
{
    CommandParts p;
    p.encoder = s.strEncoderPath;
    p.source = sourcePath;
    p.format = muxerFor(s.strFormat);
    p.videoCodecOptions = s.strVideoCodecOptions;
    p.resolution = s.strResolution;
    // The option goes in only with a number: 768 gives "-b 768k", while an empty rate would give a
    // lone "k" as the value.
    if (!s.strVideoBitrate.isEmpty())
        p.videoRate = QStringLiteral("-b ") + s.strVideoBitrate + QStringLiteral("k");
    if (!s.strFrameRate.isEmpty())
        p.frameRate = QStringLiteral("-r ") + s.strFrameRate;
    p.audioCodecOptions = s.strAudioCodecOptions;
    if (!s.strAudioBitrate.isEmpty())
        p.audioRate = QStringLiteral("-ab ") + s.strAudioBitrate + QStringLiteral("k");
    if (!s.strSampleRate.isEmpty())
        p.sampleRate = QStringLiteral("-ar ") + s.strSampleRate;
    p.compliance = QStringLiteral("-strict experimental");
    p.output = outputPath;
    return p;
}

QString displayText(const CommandParts &parts)
{
    QString line;
    for (const Piece &piece : pieces(parts)) {
        if (piece.isOneArgument)
            line += QLatin1Char('"') + piece.text + QLatin1Char('"');
        else
            line += piece.text;
    }
    return line;
}

QStringList arguments(const CommandParts &parts)
{
    QStringList args;
    for (const Piece &piece : pieces(parts)) {
        // The path goes in as it is, without the quotes of the display text, since no shell is
        // there to take them off. A word piece such as " -i " loses its blanks and becomes the one
        // word "-i".
        if (piece.isOneArgument)
            args << piece.text;
        else
            args << piece.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return args;
}

QStringList composeArguments(const ConversionSettings &settings, const QString &sourcePath)
{
    return composeArguments(settings, sourcePath,
                            ComposeOutputName(sourcePath, settings.strFormat));
}

QStringList composeArguments(const ConversionSettings &settings, const QString &sourcePath,
                             const QString &outputName)
{
    return arguments(partsOf(settings, sourcePath, outputPath(settings, outputName)));
}

// An empty result is what makes partsOf() leave an option out. The whole text has to match, so
// "N/A" with a blank after it is kept, and so is "Keep original" when the option is not the
// resolution.
QString normaliseOption(const QString &text, bool isResolution)
{
    if (isResolution && equalsIgnoringAsciiCase(text, QLatin1String("Keep original")))
        return {};
    if (equalsIgnoringAsciiCase(text, QLatin1String("N/A")))
        return {};
    return text;
}

} // namespace CommandLine
