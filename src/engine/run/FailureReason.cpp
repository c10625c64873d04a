/*
 * Turns what an encoder run printed into one sentence for the user. The function of() goes over
 * the lines twice: first for causes it can name, then for the first line that merely sounds like
 * an error, and falls back on the result's own errorLine(). A separate scan,
 * faultDespiteSuccess(), looks for write faults alone and returns an empty string when it finds
 * none.
 */
#include "engine/run/FailureReason.h"

#include <QRegularExpression>

namespace FailureReason {

namespace {

// "[libx264 @ 0x55d0c8c0e0c0] " in front of a line names the part of the encoder that spoke.
QString withoutSpeaker(const QString &line)
{
    // Anchored to the start and requiring an address, so "[mp4 @ 0x1f] Error closing file" becomes
    // "Error closing file" while other bracketed text stays.
    static const QRegularExpression speaker(QStringLiteral("^\\[[^\\]]*@ 0x[0-9a-fA-F]+\\]\\s*"));
    return QString(line).remove(speaker);
}

// Names are compared whole: "b:v" gives "video bitrate", while an option not in the table, such as
// "crf", gives "option -crf".
QString boxOfOption(const QString &option)
{
    static const std::pair<const char *, const char *> boxes[] = {
            {"b", "video bitrate"},   {"b:v", "video bitrate"}, {"ab", "audio bitrate"},
            {"b:a", "audio bitrate"}, {"r", "fps"},             {"s", "resolution"},
            {"ar", "sample rate"},    {"fpsmax", "fps"},
    };
    for (const auto &[name, box] : boxes) {
        if (option == QLatin1String(name))
            return QString::fromLatin1(box);
    }
    return QStringLiteral("option -%1").arg(option);
}

bool looksLikeError(const QString &line)
{
    static const QRegularExpression words(
            QStringLiteral("error|invalid|unknown|not supported|unsupported|could not|cannot|can't|failed|"
                           "not divisible|does not contain|no such|denied|incorrect|too large|too small|"
                           "impossible|unable|not found|mismatch"),
            QRegularExpression::CaseInsensitiveOption);
    // "Conversion failed!" would match "failed" but explains nothing, and indented lines describe
    // streams, whose titles may hold any of these words.
    if (line == QLatin1String("Conversion failed!") || line.startsWith(QLatin1Char(' ')))
        return false;
    return words.match(line).hasMatch();
}

} // namespace

QString faultDespiteSuccess(const QStringList &messageLines)
{
    for (const QString &line : messageLines) {
        // The disk is tested first, so a line naming both the trailer and a lack of space is
        // reported as a full disk.
        if (line.contains(QLatin1String("No space left on device")) || line.contains(QLatin1String("Disk quota exceeded")))
            return QStringLiteral("the disk is full");
        if (line.contains(QLatin1String("Error writing trailer")) || line.contains(QLatin1String("Error closing file")))
            return QStringLiteral("the output could not be finished (%1)").arg(withoutSpeaker(line));
    }
    return {};
}

QString of(const EncoderRunResult &result, const FailureContext &context)
{
    // In these two cases the printed lines do not hold the cause, so they are not searched.
    if (result.code == 0 || result.signalled)
        return result.errorLine();
    const QStringList &lines = result.messageLines.isEmpty() ? result.lastLines : result.messageLines;

    // The earliest line with a known cause wins; the order of the tests matters only within one
    // line.
    for (const QString &raw : lines) {
        const QString line = withoutSpeaker(raw);
        if (line.contains(QLatin1String("No space left on device")) || line.contains(QLatin1String("Disk quota exceeded")))
            return QStringLiteral("the disk is full");
        static const QRegularExpression badValue(QStringLiteral("Error setting option (\\S+) to value (.*)\\.$"));
        // "Error setting option b:v to value 9x." gives: the encoder refused the video bitrate
        // "9x". Only the final full stop is dropped, so dots inside a value stay.
        if (const QRegularExpressionMatch m = badValue.match(line); m.hasMatch())
            return QStringLiteral("the encoder refused the %1 \"%2\"").arg(boxOfOption(m.captured(1)), m.captured(2));
        static const QRegularExpression odd(QStringLiteral("(width|height) not divisible by 2 \\((\\d+x\\d+)\\)"));
        // Group 2 is the whole size: "height not divisible by 2 (1280x721)" reports 1280x721.
        if (const QRegularExpressionMatch m = odd.match(line); m.hasMatch())
            return QStringLiteral("the frame size %1 has an odd side, which this codec cannot take").arg(m.captured(2));
        // The demuxers' own complaints come first ("EBML header parsing failed"); this line
        // sums them up in words a user can act on.
        if (line.endsWith(QLatin1String("Invalid data found when processing input")))
            return QStringLiteral("the file is damaged or is not a video");
        if (line.contains(QLatin1String("does not contain any stream"))) {
            if (context.soundOnlyProfile && !context.sourceHasSound)
                return QStringLiteral("the source has no sound, and this profile makes sound-only files");
            return QStringLiteral("the source has nothing this profile can convert");
        }
    }
    // A second pass, so that a vague error on an early line cannot hide a known cause further
    // down.
    for (const QString &raw : lines) {
        QString line = withoutSpeaker(raw);
        if (!looksLikeError(line))
            continue;
        const QString sourcePrefix = context.sourcePath + QStringLiteral(": ");
        // "/v/a.mkv: Permission denied" becomes "Permission denied". A line that is nothing but
        // the prefix is kept, as removing it would leave an empty reason.
        if (!context.sourcePath.isEmpty() && line.startsWith(sourcePrefix) && line.size() > sourcePrefix.size())
            line.remove(0, sourcePrefix.size());
        return line;
    }
    // This can be empty, when the encoder printed nothing at all.
    QString last = result.errorLine();
    const QString sourcePrefix = context.sourcePath + QStringLiteral(": ");
    if (!context.sourcePath.isEmpty() && last.startsWith(sourcePrefix) && last.size() > sourcePrefix.size())
        last.remove(0, sourcePrefix.size());
    return last;
}

} // namespace FailureReason
