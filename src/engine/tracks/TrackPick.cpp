/*
 * Applies a TrackChoice to the tracks of a source: which sound and subtitle tracks are kept, and
 * which subtitle is burned in. sound() comes first, since devicesForced() and burned() take its
 * result and look up the first kept number as an index into the source's sound list. Sound is
 * given by track number, subtitles by their place in the list, with -1 for none.
 */
#include "engine/tracks/TrackPick.h"

#include <QLocale>

#include "engine/tracks/TrackLanguage.h"

namespace {

// A track whose language is missing or unknown matches no code, so a choice by language leaves it
// out.
bool inLanguages(const SourceTrack &track, const QStringList &languages)
{
    for (const QString &language : languages) {
        if (TrackLanguage::same(track.language, language))
            return true;
    }
    return false;
}

// A device plays one sound track: the one the source plays by default, else the first in the
// desktop's language, else the first.
int deviceSoundTrack(const QList<SourceTrack> &tracks)
{
    for (const SourceTrack &track : tracks) {
        if (track.isDefault)
            return track.number;
    }
    // In the "C" locale no track can match, because TrackLanguage::of() never returns it, and the
    // first track is taken.
    const QLocale::Language desktop = QLocale().language();
    for (const SourceTrack &track : tracks) {
        if (TrackLanguage::of(track.language) == desktop)
            return track.number;
    }
    return tracks.first().number;
}

} // namespace

namespace TrackPick {

QList<int> sound(const TrackChoice &choice, const QList<SourceTrack> &tracks, bool oneTrack)
{
    // deviceSoundTrack() and the First case both call first(), which needs a list that is not
    // empty.
    if (tracks.isEmpty())
        return {};
    QList<int> kept;
    switch (choice.sound) {
    case TrackChoice::Sound::ProfileRule:
        // The single-track limit acts on the profile's rule alone; an explicit choice can return
        // several tracks even when oneTrack is set.
        if (oneTrack)
            return {deviceSoundTrack(tracks)};
        [[fallthrough]];
    case TrackChoice::Sound::All:
        for (const SourceTrack &track : tracks)
            kept << track.number;
        break;
    case TrackChoice::Sound::First:
        kept << tracks.first().number;
        break;
    // The result is empty when no track matches, such as "fr" against tracks tagged "eng" and
    // "und"; no other track takes their place.
    case TrackChoice::Sound::Languages:
        for (const SourceTrack &track : tracks) {
            if (inLanguages(track, choice.soundLanguages))
                kept << track.number;
        }
        break;
    case TrackChoice::Sound::Tracks:
        // Walking the source's tracks keeps their order whatever order they were picked in, and
        // drops picked numbers the source does not have.
        for (const SourceTrack &track : tracks) {
            if (choice.soundTracks.contains(track.number))
                kept << track.number;
        }
        break;
    }
    return kept;
}

bool subtitle(const TrackChoice &choice, const QList<SourceTrack> &subtitles, int place)
{
    if (place < 0 || place >= subtitles.size())
        return false;
    switch (choice.subtitles) {
    case TrackChoice::Subtitles::All:
        return true;
    case TrackChoice::Subtitles::None:
        return false;
    case TrackChoice::Subtitles::Languages:
        return inLanguages(subtitles.at(place), choice.subtitleLanguages);
    case TrackChoice::Subtitles::Tracks:
        // Picked subtitles are compared by place in the list, not by the track's number as sound
        // is.
        return choice.subtitleTracks.contains(place);
    }
    return false;
}

// Finds the forced text subtitle that goes with the first kept sound while burning is left
// automatic. With sound "eng", "fra" and keptSound {1}, a plain "fre" subtitle at 0 is passed over
// and a forced "fre" at 1 gives 1.
int devicesForced(const TrackChoice &choice, const SourceTracks &tracks, const QList<int> &keptSound)
{
    if (choice.burn != TrackChoice::Burn::Automatic ||
        choice.subtitles == TrackChoice::Subtitles::None || keptSound.isEmpty() ||
        keptSound.first() >= tracks.sound.size())
        return -1;
    const QString sound = tracks.sound.at(keptSound.first()).language;
    if (sound.isEmpty())
        return -1;
    for (qsizetype place = 0; place < tracks.subtitles.size(); ++place) {
        const SourceTrack &track = tracks.subtitles.at(place);
        // Asking subtitle() as well keeps a track that the user's choice leaves out from being
        // returned here.
        if (track.forced && !track.picture && TrackLanguage::same(track.language, sound) &&
            subtitle(choice, tracks.subtitles, int(place)))
            return int(place);
    }
    return -1;
}

// The subtitle choice is not consulted, so a track can be burned in even when no subtitles are
// kept.
int burned(const TrackChoice &choice, const SourceTracks &tracks, const QList<int> &keptSound)
{
    const QList<SourceTrack> &subtitles = tracks.subtitles;
    switch (choice.burn) {
    case TrackChoice::Burn::Automatic: // the plan's, for devices, which it alone knows of
    case TrackChoice::Burn::None:
        return -1;
    case TrackChoice::Burn::Number:
        return choice.burnNumber >= 0 && choice.burnNumber < subtitles.size() ? choice.burnNumber : -1;
    case TrackChoice::Burn::Language:
        for (qsizetype i = 0; i < subtitles.size(); ++i) {
            if (TrackLanguage::same(subtitles.at(i).language, choice.burnLanguage))
                return int(i);
        }
        return -1;
    // With "fra" sound and forced subtitles "eng" at 0 and "fra" at 2, the result is 2; without
    // the "fra" one it is 0. Unlike devicesForced(), this accepts picture subtitles and falls back
    // to another language.
    case TrackChoice::Burn::Forced: {
        // Forced subtitles translate what the sound leaves untranslated: those of the sound's
        // language first.
        const QString sound = keptSound.isEmpty() || keptSound.first() >= tracks.sound.size()
                                      ? QString()
                                      : tracks.sound.at(keptSound.first()).language;
        // Remembers the first forced track of another language; it is returned only after the loop
        // has found none in the sound's language. With no usable sound the language is empty and
        // matches nothing, so this one decides.
        int any = -1;
        for (qsizetype i = 0; i < subtitles.size(); ++i) {
            const SourceTrack &track = subtitles.at(i);
            if (!track.forced)
                continue;
            if (TrackLanguage::same(track.language, sound))
                return int(i);
            if (any < 0)
                any = int(i);
        }
        return any;
    }
    }
    return -1;
}

} // namespace TrackPick
