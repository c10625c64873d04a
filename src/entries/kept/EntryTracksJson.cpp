/*
 * Writes a choice of tracks as a JSON object and reads it back. Numbered picks become numbers, and
 * other choices become the words TrackChoiceText gives for them, so the JSON type tells the reader
 * which kind it has. Parts with no text are left out, and a part left out keeps TrackChoice's
 * default when read.
 */
#include "entries/kept/EntryTracksJson.h"

#include <QJsonArray>

#include "engine/tracks/TrackChoiceText.h"

namespace {

// Numbers of tracks: a file has far fewer than this.
constexpr int MaxTrackNumber = 9999;

QJsonArray numbers(const QList<int> &list)
{
    QJsonArray array;
    for (const int n : list)
        array.append(n);
    return array;
}

// An empty array is a valid, empty list, which differs from no result: it stands for a choice by
// number that picks no track.
std::optional<QList<int>> numbersOf(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<int> list;
    for (const QJsonValue &n : value.toArray()) {
        // JSON numbers are doubles, so whole ones are checked for by hand: 2 passes, 1.5 does not.
        // The range test comes before int(d), because converting a double too large for an int is
        // undefined. One bad element rejects the whole list.
        const double d = n.toDouble(-1);
        if (!n.isDouble() || d < 0 || d > MaxTrackNumber || d != int(d))
            return std::nullopt;
        list << int(d);
    }
    return list;
}

} // namespace

namespace EntryTracksJson {

QJsonObject toJson(const TrackChoice &choice)
{
    QJsonObject object;
    // Numbers are kept even when the list is empty, so "no track" is not mistaken on reading for a
    // part left out.
    if (choice.sound == TrackChoice::Sound::Tracks)
        object.insert(QStringLiteral("sound"), numbers(choice.soundTracks));
    else if (const QString text = TrackChoiceText::soundText(choice); !text.isEmpty())
        object.insert(QStringLiteral("sound"), text);
    if (choice.subtitles == TrackChoice::Subtitles::Tracks)
        object.insert(QStringLiteral("subtitles"), numbers(choice.subtitleTracks));
    else if (const QString text = TrackChoiceText::subtitlesText(choice); !text.isEmpty())
        object.insert(QStringLiteral("subtitles"), text);
    if (choice.burn == TrackChoice::Burn::Number)
        object.insert(QStringLiteral("burn"), choice.burnNumber);
    else if (const QString text = TrackChoiceText::burnText(choice); !text.isEmpty())
        object.insert(QStringLiteral("burn"), text);
    return object;
}

std::optional<TrackChoice> fromJson(const QJsonObject &object)
{
    TrackChoice choice;
    // A key that is absent gives an undefined value and is skipped. An explicit null is not
    // undefined; it is neither a list nor a string, so it fails.
    if (const QJsonValue sound = object.value(QStringLiteral("sound")); !sound.isUndefined()) {
        // The list is tried first; anything else must be a string that TrackChoiceText accepts,
        // and it then sets the choice's fields itself.
        if (const std::optional<QList<int>> list = numbersOf(sound)) {
            choice.sound = TrackChoice::Sound::Tracks;
            choice.soundTracks = *list;
        } else if (!sound.isString() || !TrackChoiceText::setSound(sound.toString(), choice)) {
            return std::nullopt;
        }
    }
    if (const QJsonValue subtitles = object.value(QStringLiteral("subtitles")); !subtitles.isUndefined()) {
        if (const std::optional<QList<int>> list = numbersOf(subtitles)) {
            choice.subtitles = TrackChoice::Subtitles::Tracks;
            choice.subtitleTracks = *list;
        } else if (!subtitles.isString() || !TrackChoiceText::setSubtitles(subtitles.toString(), choice)) {
            return std::nullopt;
        }
    }
    if (const QJsonValue burn = object.value(QStringLiteral("burn")); !burn.isUndefined()) {
        // Burning in concerns one track, so a bare number stands here instead of a list, held to
        // the same upper limit.
        if (burn.isDouble() && burn.toDouble() >= 0 && burn.toDouble() <= MaxTrackNumber) {
            choice.burn = TrackChoice::Burn::Number;
            choice.burnNumber = burn.toInt();
        } else if (!burn.isString() || !TrackChoiceText::setBurn(burn.toString(), choice)) {
            return std::nullopt;
        }
    }
    return choice;
}

} // namespace EntryTracksJson
