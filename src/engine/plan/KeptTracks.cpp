#include "engine/plan/KeptTracks.h"

#include <algorithm>

#include "engine/tracks/TrackLanguage.h"
#include "engine/tracks/TrackPick.h"

namespace KeptTracks {

namespace {

QString soundName(const SourceTrack &track)
{
    if (track.language.isEmpty())
        return QStringLiteral("Sound track %1").arg(track.number + 1);
    return TrackLanguage::name(track.language) + QStringLiteral(" sound");
}

} // namespace

bool isDeviceProfile(const ProfileTarget &target)
{
    return target.video.maxLevel > 0;
}

Sound sound(const PlanContext &context, const ContainerTracks &holds)
{
    const SourceFacts &source = context.source();
    Sound sound;
    sound.tracks = source.tracks.sound;
    if (sound.tracks.isEmpty()) {
        // Facts from before every track was probed: the first is all that is known.
        SourceTrack first;
        first.codec = source.audio.codec;
        first.channels = source.audio.channels;
        sound.tracks << first;
    }
    const TrackChoice &choice = context.request.settings.tracks;
    sound.kept = TrackPick::sound(choice, sound.tracks, isDeviceProfile(context.target));
    if (sound.kept.isEmpty()) {
        sound.dropped << (choice.sound == TrackChoice::Sound::Tracks
                                  ? QStringLiteral("no sound track chosen: the first kept")
                                  : QStringLiteral("no sound in %1: the first track kept")
                                            .arg(choice.soundLanguages.join(QStringLiteral(", "))));
        sound.kept = {sound.tracks.first().number};
    }
    while (sound.kept.size() > std::max(holds.soundTracks, 1)) {
        const SourceTrack &track = sound.tracks.at(sound.kept.takeLast());
        sound.dropped.prepend(QStringLiteral("%1 dropped: %2 holds one sound track").arg(soundName(track), holds.name));
    }
    return sound;
}

bool differFromFirst(const Sound &sound)
{
    // One set of sound options serves every kept track.
    const SourceTrack &checked = sound.tracks.first();
    return std::any_of(sound.kept.cbegin(), sound.kept.cend(), [&](int number) {
        const SourceTrack &track = sound.tracks.at(number);
        return track.codec != checked.codec || track.channels != checked.channels;
    });
}

int burned(const PlanContext &context, const QList<int> &keptSound, bool picture, QStringList *dropped)
{
    const TrackChoice &choice = context.request.settings.tracks;
    const SourceTracks &tracks = context.source().tracks;
    if (choice.burn == TrackChoice::Burn::None)
        return -1;
    if (choice.burn == TrackChoice::Burn::Automatic) {
        // Forced subtitles carry what the sound leaves untranslated and must show unasked; a
        // device's player shows no soft track unless asked (and MP4 keeps no forced flag its
        // players honour), so a device has them drawn into the picture unless the user chose
        // another burn-in, none, or left the track out.
        if (!isDeviceProfile(context.target) || !picture)
            return -1;
        return TrackPick::devicesForced(choice, tracks, keptSound);
    }
    const int place = TrackPick::burned(choice, tracks, keptSound);
    const SourceTrack *track = place >= 0 ? &tracks.subtitles.at(place) : nullptr;
    const QString wanted = choice.burn == TrackChoice::Burn::Forced ? QStringLiteral("forced subtitles")
                           : choice.burn == TrackChoice::Burn::Number
                                   ? QStringLiteral("subtitle track %1").arg(choice.burnNumber)
                                   : TrackLanguage::name(choice.burnLanguage) + QStringLiteral(" subtitles");
    if (!picture) {
        *dropped << QStringLiteral("%1 not burned in: the output has no picture").arg(wanted);
        return -1;
    }
    if (!track) {
        *dropped << QStringLiteral("%1 not burned in: the source has none").arg(wanted);
        return -1;
    }
    if (track->picture) {
        *dropped << QStringLiteral("%1 not burned in: only text subtitles are drawn").arg(wanted);
        return -1;
    }
    return place;
}

} // namespace KeptTracks
