#include "engine/EncoderSpeed.h"

#include <optional>

#include "engine/encoders/CodecArgs.h"

namespace EncoderSpeeds {

QString name(EncoderSpeed speed)
{
    switch (speed) {
    case EncoderSpeed::Faster: return QStringLiteral("Faster");
    case EncoderSpeed::Balanced: return QStringLiteral("Balanced");
    case EncoderSpeed::SmallerFile: return QStringLiteral("Smaller file");
    }
    return {};
}

QStringList names()
{
    return {name(EncoderSpeed::Faster), name(EncoderSpeed::Balanced), name(EncoderSpeed::SmallerFile)};
}

std::optional<EncoderSpeed> fromName(const QString &text)
{
    for (EncoderSpeed s : {EncoderSpeed::Faster, EncoderSpeed::Balanced, EncoderSpeed::SmallerFile}) {
        if (text.trimmed().compare(name(s), Qt::CaseInsensitive) == 0)
            return s;
    }
    return std::nullopt;
}

QString apply(const QString &codecArgs, EncoderSpeed speed)
{
    if (speed == EncoderSpeed::Balanced)
        return codecArgs;
    const bool faster = speed == EncoderSpeed::Faster;
    // Per encoder: its speed option and the values for Faster and for Smaller file. Measured
    // in bench/bench_speed.sh against each profile's own setting (Balanced).
    struct Setting
    {
        const char *encoder;
        const char *option;
        const char *faster;
        const char *smaller;
    };
    static const Setting settings[] = {
            {"libx264", "-preset", "veryfast", "slow"},
            {"libx265", "-preset", "veryfast", "slow"},
            {"libvpx-vp9", "-cpu-used", "6", "1"},
            {"libsvtav1", "-preset", "10", "5"},
    };
    QStringList words = CodecArgs::split(codecArgs);
    const QString encoder = CodecArgs::videoEncoder(words);
    for (const Setting &s : settings) {
        if (encoder != QLatin1String(s.encoder))
            continue;
        const QString value = QString::fromLatin1(faster ? s.faster : s.smaller);
        const qsizetype at = words.indexOf(QLatin1String(s.option));
        if (at >= 0 && at + 1 < words.size())
            words[at + 1] = value;
        else
            words << QString::fromLatin1(s.option) << value;
        return words.join(QLatin1Char(' '));
    }
    return codecArgs;
}

} // namespace EncoderSpeeds
