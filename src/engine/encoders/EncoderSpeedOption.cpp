/*
 * Rewrites an encoder argument string for the chosen speed: the words are split, the video encoder
 * named among them is looked up in the catalogue, and that row's speed option gets its new value.
 */
#include "engine/encoders/EncoderSpeedOption.h"

#include <QStringList>

#include "engine/encoders/CodecArgs.h"
#include "engine/encoders/EncoderCatalogue.h"

namespace EncoderSpeedOption {

QString apply(const QString &codecArgs, EncoderSpeed speed)
{
    if (speed == EncoderSpeed::Balanced)
        return codecArgs;
    QStringList words = CodecArgs::split(codecArgs);
    const EncoderInfo *encoder = EncoderCatalogue::find(CodecArgs::videoEncoder(words));
    if (!encoder || !encoder->speedOption)
        return codecArgs;
    const QString value = QString::fromLatin1(speed == EncoderSpeed::Faster ? encoder->speedFaster
                                                                             : encoder->speedSmaller);
    // An option already among the words keeps its place and only its value changes; one that is
    // absent goes at the end.
    const qsizetype at = words.indexOf(QLatin1String(encoder->speedOption));
    if (at >= 0 && at + 1 < words.size())
        words[at + 1] = value;
    else
        words << QString::fromLatin1(encoder->speedOption) << value;
    return words.join(QLatin1Char(' '));
}

} // namespace EncoderSpeedOption
