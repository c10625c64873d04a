/*
 * Turns a source's tracks and recording tags into JSON. Both track lists start each object from
 * common() and then add the keys of their own kind, keeping the order of the source's list. Texts
 * go through text(), so an unknown one reads the same everywhere.
 */
#include "sources/TracksJson.h"

namespace TracksJson {

namespace {

// An empty string becomes null rather than "", so the key stays present and a reader has one value
// to test.
QJsonValue text(const QString &value)
{
    return value.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(value);
}

QJsonObject common(const SourceTrack &track)
{
    return {
            {QStringLiteral("number"), track.number},
            {QStringLiteral("codec"), text(track.codec)},
            {QStringLiteral("language"), text(track.language)},
            {QStringLiteral("title"), text(track.title)},
            {QStringLiteral("default"), track.isDefault},
            {QStringLiteral("forced"), track.forced},
    };
}

} // namespace

QJsonArray sound(const SourceTracks &tracks)
{
    QJsonArray list;
    for (const SourceTrack &track : tracks.sound) {
        QJsonObject object = common(track);
        // A count of 0 or less is written as null: 6 stays 6, 0 becomes null.
        object.insert(QStringLiteral("channels"), track.channels > 0
                                                          ? QJsonValue(track.channels)
                                                          : QJsonValue(QJsonValue::Null));
        list.append(object);
    }
    return list;
}

QJsonArray subtitles(const SourceTracks &tracks)
{
    QJsonArray list;
    for (const SourceTrack &track : tracks.subtitles) {
        QJsonObject object = common(track);
        object.insert(QStringLiteral("picture"), track.picture);
        object.insert(QStringLiteral("file"), text(track.sidecarPath));
        object.insert(QStringLiteral("charset"), text(track.charset));
        list.append(object);
    }
    return list;
}

QJsonObject tags(const SourceTracks &tracks, int rotation)
{
    // Rotation and device tags skip text(): a rotation of 0 stays 0, and no device tags give an
    // empty array, not null.
    return {
            {QStringLiteral("title"), text(tracks.title)},
            {QStringLiteral("creationTime"), text(tracks.creationTime)},
            {QStringLiteral("location"), text(tracks.location)},
            {QStringLiteral("rotation"), rotation},
            {QStringLiteral("cover"), tracks.coverPicture},
            {QStringLiteral("deviceTags"), QJsonArray::fromStringList(tracks.deviceTags)},
    };
}

} // namespace TracksJson
