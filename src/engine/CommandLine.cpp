/*
 * Works out output names and lays out the encoder's command line. One private list of pieces, each
 * marked as a path or as option text, feeds both the display text and the argument vector, so a
 * new option added there reaches both in the same order. Runs that must not overwrite a source or
 * each other's results first get a name from safeOutputName and pass it to the overloads that take
 * an output name. The shorter overloads use the plain composed name without any such check.
 */
#include "engine/CommandLine.h"

#include <QFileInfo>
#include <QList>

#include "platform/PlatformPaths.h"

namespace CommandLine {

namespace {

// Option text carries its own blanks, which separate the pieces in the display text and vanish
// when the text is split into arguments.
struct Piece
{
    QString text;
    bool isPath = false;
};

// The one place where the command line is laid out; both of its forms are read from here.
QList<Piece> pieces(const ConversionSettings &s, const QString &sourcePath,
                    const QString &outputName)
{
    QList<Piece> list;
    list.append({s.strEncoderPath, true});
    list.append({QStringLiteral(" -i "), false});
    list.append({sourcePath, true});
    list.append({QStringLiteral(" -f ") + s.strFormat, false});
    // Added even when empty: that leaves one extra blank in the display text and no argument in
    // the vector.
    list.append({QStringLiteral(" ") + s.strVideoCodecOptions, false});
    if (!s.strResolution.isEmpty())
        list.append({QStringLiteral(" -s ") + s.strResolution, false});
    // The boxes hold plain numbers and the unit is added here: 1500 becomes "-b 1500k".
    if (!s.strVideoBitrate.isEmpty())
        list.append({QStringLiteral(" -b ") + s.strVideoBitrate + QStringLiteral("k"), false});
    if (!s.strFrameRate.isEmpty())
        list.append({QStringLiteral(" -r ") + s.strFrameRate, false});
    if (!s.strAudioCodecOptions.isEmpty())
        list.append({QStringLiteral(" ") + s.strAudioCodecOptions, false});
    if (!s.strAudioBitrate.isEmpty())
        list.append({QStringLiteral(" -ab ") + s.strAudioBitrate + QStringLiteral("k"), false});
    if (!s.strSampleRate.isEmpty())
        list.append({QStringLiteral(" -ar ") + s.strSampleRate, false});
    // Lets the encoder overwrite an existing file without asking. The output path must follow all
    // of its options, as ffmpeg applies options to the file named after them.
    list.append({QStringLiteral(" -y "), false});
    list.append({QStringLiteral("-strict experimental "), false});
    list.append({QStringLiteral("-scodec copy "), false});
    list.append({outputPath(s, outputName), true});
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
        // The cast to uchar keeps Latin-1 characters above 127 from turning negative, which would
        // make equal characters differ.
        if (lower != char16_t(uchar(w)))
            return false;
    }
    return true;
}

// Canonical paths see through symbolic links, but Qt gives an empty one for a missing file. Two
// missing files would then look the same, so absolute paths are compared unless both exist.
bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

// A name without a full stop is kept whole, so "clip" with mp4 gives "clip.mp4". A name whose sole
// full stop comes first has an empty base, so ".clip" gives ".mp4".
QString ComposeOutputName(const QString &sourcePath, const QString &format)
{
    const QString name = PlatformPaths::fileName(sourcePath);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    return base + QLatin1Char('.') + format;
}

QString outputPath(const ConversionSettings &settings, const QString &outputName)
{
    return PlatformPaths::join(settings.strOutputFolder, outputName);
}

QString safeOutputName(const ConversionSettings &settings, const QString &sourcePath,
                       QSet<QString> *takenOutputs)
{
    // Taken outputs are compared as exact path text, so the set must hold paths built by
    // outputPath, as the insertion below does.
    const auto isFree = [&](const QString &name, bool mustNotExist) {
        const QString path = outputPath(settings, name);
        return !sameFile(path, sourcePath) && !(takenOutputs && takenOutputs->contains(path))
               && !(mustNotExist && QFileInfo::exists(path));
    };
    QString name = ComposeOutputName(sourcePath, settings.strFormat);
    // The composed name may overwrite an earlier result of the user's; a numbered one is only
    // taken when nothing lies there yet.
    if (!isFree(name, false)) {
        // The composed name has at least the full stop put before the format, so a position is
        // found. The extension keeps that stop: holiday.mp4 converted to mp4 in its own folder
        // becomes "holiday (1).mp4", or "holiday (2).mp4" if the first exists.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString base = name.left(dot);
        const QString extension = name.mid(dot);
        for (int n = 1;; ++n) {
            name = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(extension);
            if (isFree(name, true))
                break;
        }
    }
    // Recorded for both composed and numbered names. Callers must pass the same set for every
    // source of a run, or two sources can get one name.
    if (takenOutputs)
        takenOutputs->insert(outputPath(settings, name));
    return name;
}

QString ComposeCommandLine(const ConversionSettings &settings, const QString &sourcePath)
{
    return ComposeCommandLine(settings, sourcePath,
                              ComposeOutputName(sourcePath, settings.strFormat));
}

QString ComposeCommandLine(const ConversionSettings &settings, const QString &sourcePath,
                           const QString &outputName)
{
    QString line;
    for (const Piece &piece : pieces(settings, sourcePath, outputName)) {
        // The quotes belong to the display text alone; the argument vector takes the bare path.
        if (piece.isPath)
            line += QLatin1Char('"') + piece.text + QLatin1Char('"');
        else
            line += piece.text;
    }
    return line;
}

QStringList composeArguments(const ConversionSettings &settings, const QString &sourcePath)
{
    return composeArguments(settings, sourcePath,
                            ComposeOutputName(sourcePath, settings.strFormat));
}

QStringList composeArguments(const ConversionSettings &settings, const QString &sourcePath,
                             const QString &outputName)
{
    QStringList args;
    for (const Piece &piece : pieces(settings, sourcePath, outputName)) {
        // A path stays one argument even with blanks in it, while " -r 25" becomes "-r" and "25".
        // An option value that itself contains a blank is therefore split too.
        if (piece.isPath)
            args << piece.text;
        else
            args << piece.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return args;
}

// The empty result makes pieces leave the matching option out. The whole text must match, so
// surrounding blanks prevent it, and "Keep original" passes unchanged for boxes other than the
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
