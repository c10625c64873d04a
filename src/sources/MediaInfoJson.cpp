/*
 * Turns probe facts into JSON, with one object each for the container, the picture and the sound.
 * Small helpers choose between value and null by kind: text by being non-empty, numbers by being
 * above zero, ratios by both halves being positive. The object builders call them field by field,
 * so a key is present even when its value is null.
 */
#include "sources/MediaInfoJson.h"

namespace MediaInfoJson {

namespace {

QJsonValue text(const QString &value)
{
    // Null is asked for by name because an empty QString would become the JSON string "" instead.
    return value.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(value);
}

QJsonValue count(qint64 value)
{
    return value > 0 ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

QJsonValue ratio(const MediaInfo::Ratio &value, QLatin1Char separator)
{
    if (!value.isKnown())
        return QJsonValue::Null;
    // The ratio is not reduced: 50 and 2 with '/' give "50/2".
    return QStringLiteral("%1%2%3").arg(value.num).arg(separator).arg(value.den);
}

} // namespace

QJsonObject container(const MediaInfo::ContainerFacts &facts)
{
    return {
            {QStringLiteral("format"), text(facts.formatName)},
            {QStringLiteral("bitRate"), count(facts.bitRate)},
            {QStringLiteral("durationMs"), count(facts.durationMs)},
    };
}

QJsonObject video(const MediaInfo::VideoFacts &facts)
{
    // The level has its own test instead of count(), since 0 is a real level (AV1's 2.0) and only
    // UnknownLevel may become null.
    return {
            {QStringLiteral("codec"), text(facts.codecName)},
            {QStringLiteral("profile"), text(facts.profileName)},
            {QStringLiteral("level"), facts.level == MediaInfo::UnknownLevel
                                              ? QJsonValue(QJsonValue::Null)
                                              : QJsonValue(facts.level)},
            {QStringLiteral("pixelFormat"), text(facts.pixelFormat)},
            {QStringLiteral("bitsPerComponent"), count(facts.bitsPerComponent)},
            {QStringLiteral("colorTransfer"), text(facts.colorTransfer)},
            {QStringLiteral("colorPrimaries"), text(facts.colorPrimaries)},
            {QStringLiteral("colorMatrix"), text(facts.colorMatrix)},
            {QStringLiteral("sampleAspectRatio"), ratio(facts.sampleAspectRatio, QLatin1Char(':'))},
            {QStringLiteral("frameRate"), ratio(facts.frameRate, QLatin1Char('/'))},
            {QStringLiteral("bitRate"), count(facts.bitRate)},
            {QStringLiteral("durationMs"), count(facts.durationMs)},
            {QStringLiteral("fieldOrder"), text(facts.fieldOrder)},
    };
}

QJsonObject audio(const MediaInfo::AudioFacts &facts)
{
    // Facts still at their defaults give an object of five nulls, not an empty one.
    return {
            {QStringLiteral("codec"), text(facts.codecName)},
            {QStringLiteral("profile"), text(facts.profileName)},
            {QStringLiteral("sampleRate"), count(facts.sampleRate)},
            {QStringLiteral("channels"), count(facts.channels)},
            {QStringLiteral("bitRate"), count(facts.bitRate)},
    };
}

} // namespace MediaInfoJson
