/*
 * Turns what was typed in an option box into a value the plan can use, or refuses it. Each parser
 * trims the text, settles the words that leave the choice open, then tries its accepted forms in
 * turn and checks the range. An empty optional means refused, while a default value or 0 means
 * accepted with nothing chosen, so callers must keep the two apart. The message functions run the
 * same parsers, so a text gets a message exactly when its parser refuses it.
 */
#include "engine/plan/OptionValues.h"

#include <cmath>

#include <QRegularExpression>

namespace OptionValues {

namespace {

// Expects trimmed text: a string of blanks would not count as empty here.
bool leavesItOut(const QString &t)
{
    return t.isEmpty() || t.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0;
}

// Plain decimal numbers only: "1e3", "0x10", "inf" or "1,5" are not what anyone types as a rate.
std::optional<double> plainNumber(const QString &t)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    // A very long row of digits matches the pattern yet overflows a double, and is refused here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Reads through a double, so "128.0" gives 128 while "128.5" is refused by the floor comparison.
// The range is checked before the cast, which keeps the conversion to int defined; both limits are
// allowed values.
std::optional<int> wholeNumberIn(const QString &t, int low, int high)
{
    const std::optional<double> value = plainNumber(t);
    if (!value || *value != std::floor(*value) || *value < low || *value > high)
        return std::nullopt;
    return int(*value);
}

std::optional<std::pair<int, int>> frameSize(const QString &t)
{
    // At most five digits a side, so toInt cannot overflow. Blanks around the sign are accepted,
    // as is the multiplication sign: "1280 x 720" gives 1280 and 720.
    static const QRegularExpression size(QStringLiteral("^([0-9]{1,5})\\s*[xX\u00d7]\\s*([0-9]{1,5})$"));
    const QRegularExpressionMatch m = size.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const int w = m.captured(1).toInt();
    const int h = m.captured(2).toInt();
    if (w < MinSide || h < MinSide || w > MaxSide || h > MaxSide)
        return std::nullopt;
    return std::pair{w, h};
}

// Gives nothing when the word is not in front, and the trimmed rest when it is, which may be
// empty. The callers' word ends in a blank, so "Up to1280x720" does not match.
std::optional<QString> afterWord(const QString &t, QLatin1String word)
{
    if (!t.startsWith(word, Qt::CaseInsensitive))
        return std::nullopt;
    return t.mid(word.size()).trimmed();
}

} // namespace

std::optional<Resolution> parseResolution(const QString &text)
{
    const QString t = text.trimmed();
    if (leavesItOut(t) || t.compare(QLatin1String("Keep original"), Qt::CaseInsensitive) == 0)
        return Resolution{};
    // Once the prefix is found the rest must be a size: a bad one is refused and not tried as an
    // exact size.
    if (const auto box = afterWord(t, QLatin1String("Up to "))) {
        const auto size = frameSize(*box);
        if (!size)
            return std::nullopt;
        return Resolution{Resolution::Kind::FitWithin, size->first, size->second};
    }
    const auto size = frameSize(t);
    if (!size)
        return std::nullopt;
    return Resolution{Resolution::Kind::Exact, size->first, size->second};
}

// These words are also what parseVideoRate compares with, so changing one changes which texts are
// accepted.
QString qualityText(VideoRate::Quality quality)
{
    switch (quality) {
    case VideoRate::Quality::High: return QStringLiteral("Quality: high");
    case VideoRate::Quality::Standard: return QStringLiteral("Quality: standard");
    case VideoRate::Quality::Low: return QStringLiteral("Quality: low (small file)");
    }
    return {};
}

std::optional<VideoRate> parseVideoRate(const QString &text)
{
    const QString t = text.trimmed();
    if (leavesItOut(t))
        return VideoRate{};
    for (VideoRate::Quality q : {VideoRate::Quality::High, VideoRate::Quality::Standard, VideoRate::Quality::Low}) {
        if (t.compare(qualityText(q), Qt::CaseInsensitive) == 0) {
            VideoRate rate;
            rate.kind = VideoRate::Kind::Quality;
            rate.quality = q;
            return rate;
        }
    }
    // The unit tells a size from a rate: "700 MB" is a target size, a bare "700" is 700 kbps.
    static const QRegularExpression size(QStringLiteral("^([0-9]+(\\.[0-9]+)?)\\s*MB$"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = size.match(t); m.hasMatch()) {
        const std::optional<double> mb = plainNumber(m.captured(1));
        if (!mb || *mb < 0.1 || *mb > MaxMegabytes)
            return std::nullopt;
        VideoRate rate;
        rate.kind = VideoRate::Kind::TargetSize;
        rate.megabytes = *mb;
        return rate;
    }
    // A typed "0" is refused because the range starts at 1; only the words that leave it out give
    // the default kind.
    const std::optional<int> kbps = wholeNumberIn(t, 1, MaxVideoKbps);
    if (!kbps)
        return std::nullopt;
    VideoRate rate;
    rate.kind = VideoRate::Kind::Kbps;
    rate.kbps = *kbps;
    return rate;
}

std::optional<FrameRate> parseFrameRate(const QString &text)
{
    const QString t = text.trimmed();
    if (leavesItOut(t))
        return FrameRate{};
    FrameRate rate;
    QString value = t;
    if (const auto capped = afterWord(t, QLatin1String("Up to "))) {
        rate.kind = FrameRate::Kind::Cap;
        value = *capped;
    } else {
        rate.kind = FrameRate::Kind::Exact;
    }
    // Fractions keep rates that have no short decimal form: "30000/1001" is about 29.97. With
    // seven digits at most, both parts convert exactly to double.
    static const QRegularExpression fraction(QStringLiteral("^([0-9]{1,7})/([0-9]{1,7})$"));
    double number = 0;
    if (const QRegularExpressionMatch m = fraction.match(value); m.hasMatch()) {
        const double den = m.captured(2).toDouble();
        // Refuses "25/0" before the division.
        if (den <= 0)
            return std::nullopt;
        number = m.captured(1).toDouble() / den;
    } else if (const std::optional<double> plain = plainNumber(value)) {
        number = *plain;
    } else {
        return std::nullopt;
    }
    // Checked after both forms are read, so "1/2" passes as 0.5 and "1000/1" is refused.
    if (number < MinFrameRate || number > MaxFrameRate)
        return std::nullopt;
    // Keeps the text without its prefix: "Up to 30000/1001" becomes a cap with the text
    // "30000/1001", so the exact ratio survives beside the rounded value.
    rate.text = value;
    rate.value = number;
    return rate;
}

std::optional<int> parseAudioRate(const QString &text)
{
    const QString t = text.trimmed();
    if (leavesItOut(t))
        return 0;
    // The range starts at 1, so 0 can only come from a text that leaves the rate out.
    return wholeNumberIn(t, 1, MaxAudioKbps);
}

std::optional<int> parseSampleRate(const QString &text)
{
    const QString t = text.trimmed();
    if (leavesItOut(t))
        return 0;
    // The unit is Hz and the number must be whole: "44100" passes, "44.1" does not.
    return wholeNumberIn(t, MinSampleRate, MaxSampleRate);
}

QString resolutionProblem(const QString &text)
{
    if (parseResolution(text))
        return {};
    return QStringLiteral("The resolution \"%1\" cannot be used. Please type a width and a height "
                          "from %2 to %3, such as 1280x720, or choose one from the list.")
            .arg(text.trimmed())
            .arg(MinSide)
            .arg(MaxSide);
}

QString videoRateProblem(const QString &text)
{
    if (parseVideoRate(text))
        return {};
    return QStringLiteral("The video bitrate \"%1\" cannot be used. Please type a number of kbps "
                          "from 1 to %2, or choose one from the list.")
            .arg(text.trimmed())
            .arg(MaxVideoKbps);
}

// The lower limit is written out in the sentence, so it has to change together with MinFrameRate.
QString frameRateProblem(const QString &text)
{
    if (parseFrameRate(text))
        return {};
    return QStringLiteral("The fps \"%1\" cannot be used. Please type a frame rate from 0.5 to %2, "
                          "such as 25 or 29.97, or choose one from the list.")
            .arg(text.trimmed())
            .arg(MaxFrameRate);
}

QString audioRateProblem(const QString &text)
{
    if (parseAudioRate(text))
        return {};
    return QStringLiteral("The audio bitrate \"%1\" cannot be used. Please type a number of kbps "
                          "from 1 to %2, or choose one from the list.")
            .arg(text.trimmed())
            .arg(MaxAudioKbps);
}

QString sampleRateProblem(const QString &text)
{
    if (parseSampleRate(text))
        return {};
    return QStringLiteral("The sample rate \"%1\" cannot be used. Please type a number of Hz from "
                          "%2 to %3, such as 44100, or choose one from the list.")
            .arg(text.trimmed())
            .arg(MinSampleRate)
            .arg(MaxSampleRate);
}

} // namespace OptionValues
