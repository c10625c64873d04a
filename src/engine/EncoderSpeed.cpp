/*
 * Turns encoder speeds into their display names and back; name() holds the only spelling, which
 * the list and the parser both take from it.
 */
#include "engine/EncoderSpeed.h"

#include <optional>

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
        // Spaces around the text are ignored too: " smaller FILE " gives SmallerFile.
        if (text.trimmed().compare(name(s), Qt::CaseInsensitive) == 0)
            return s;
    }
    return std::nullopt;
}

} // namespace EncoderSpeeds
