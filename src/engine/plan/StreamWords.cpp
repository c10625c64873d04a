/*
 * Lays out plan values as the encoder's command-line words. Codec options become a word list
 * first, which is joined with spaces where one text is wanted; filters become a single argument
 * with its own separators. The rate, frame rate and size functions give an empty text where the
 * value sets nothing, so a caller can leave the word out.
 */
#include "engine/plan/StreamWords.h"

#include "engine/encoders/EncoderCatalogue.h"

namespace StreamWords {

namespace {

void append(QStringList &words, const CodecOption &option)
{
    words << option.name;
    if (!option.isSwitch())
        words << option.value;
}

} // namespace

QString codec(const CodecChoice &codec)
{
    return codecWords(codec).join(QLatin1Char(' '));
}

QStringList codecWords(const CodecChoice &codec)
{
    QStringList words;
    // One step past the last option, because the encoder may come after all of them: with two
    // options and encoderPlace 2 it is written in the final round, where no option is left.
    // Without a codecOption only the options are written.
    for (qsizetype i = 0; i <= codec.options.size(); ++i) {
        if (i == codec.encoderPlace && !codec.codecOption.isEmpty())
            words << codec.codecOption << codec.encoder;
        if (i < codec.options.size())
            append(words, codec.options.at(i));
    }
    return words;
}

QString options(const QList<CodecOption> &options)
{
    QStringList words;
    for (const CodecOption &option : options)
        append(words, option);
    return words.join(QLatin1Char(' '));
}

QString filters(const FilterChain &chain)
{
    QString text;
    // A "split" with outputs a and b, then a "palettegen" with input a, gives
    // "split[a][b];[a]palettegen"; without that input a comma would join the two.
    for (const Filter &filter : chain) {
        // A filter fed by named branches starts a chain of its own.
        if (!text.isEmpty())
            text += filter.inputs.isEmpty() ? QLatin1Char(',') : QLatin1Char(';');
        for (const QString &input : filter.inputs)
            text += QLatin1Char('[') + input + QLatin1Char(']');
        text += filter.name;
        if (!filter.options.isEmpty())
            text += QLatin1Char('=') + filter.options;
        for (const QString &output : filter.outputs)
            text += QLatin1Char('[') + output + QLatin1Char(']');
    }
    return text;
}

QString videoRate(const StreamPlan &video)
{
    switch (video.rate.kind) {
    case RateChoice::Kind::Kbps:
        return QStringLiteral("-b %1k").arg(video.rate.value);
    case RateChoice::Kind::Quality:
        // The quality words are a pattern that takes the value, and they differ by encoder. An
        // encoder the catalogue does not find, or one without a quality scale, gets no rate words.
        if (const EncoderInfo *info = EncoderCatalogue::find(video.codec.encoder); info && info->hasQualityScale())
            return QString::fromLatin1(info->qualityWords).arg(video.rate.value);
        break;
    case RateChoice::Kind::Own:
        break;
    }
    return {};
}

// A quality value gives no words here, just as a rate left to the encoder does.
QString audioRate(const StreamPlan &audio)
{
    return audio.rate.kind == RateChoice::Kind::Kbps ? QStringLiteral("-ab %1k").arg(audio.rate.value)
                                                     : QString();
}

QString frameRate(const FrameRateRule &rule)
{
    switch (rule.kind) {
    case FrameRateRule::Kind::Fixed: return QStringLiteral("-r ") + rule.rate;
    case FrameRateRule::Kind::AtMost: return QStringLiteral("-fpsmax ") + rule.rate;
    case FrameRateRule::Kind::Keep: break;
    }
    return {};
}

QString sampleRate(int hertz)
{
    return hertz > 0 ? QStringLiteral("-ar %1").arg(hertz) : QString();
}

QString size(const QSize &size)
{
    // A default QSize is -1 by -1 and so not valid, which gives the empty text; 0 by 0 counts as
    // valid and is written out.
    return size.isValid() ? QStringLiteral("%1x%2").arg(size.width()).arg(size.height()) : QString();
}

} // namespace StreamWords
