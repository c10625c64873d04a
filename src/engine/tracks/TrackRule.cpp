/*
 * Turns a choice made on one file into a rule that names no track numbers. TrackPick first says
 * which tracks the choice picks here; the result is then described as everything, nothing or a set
 * of languages, with a coarser rule when languages do not fit. A language rule is accepted after
 * it has been run back over the same tracks and has given the same pick.
 */
#include "engine/tracks/TrackRule.h"

#include <algorithm>

#include "engine/tracks/TrackPick.h"

namespace {

// The languages of the tracks, each once, in their order; empty when one of them has none.
QStringList languagesOf(const QList<const SourceTrack *> &tracks)
{
    QStringList languages;
    for (const SourceTrack *track : tracks) {
        // One track without a language spoils the whole list, as a rule by language could not name
        // it. Callers read the empty list as "languages cannot tell".
        if (track->language.isEmpty())
            return {};
        // Lower case makes "ENG" and "eng" one language.
        if (!languages.contains(track->language.toLower()))
            languages << track->language.toLower();
    }
    return languages;
}

// Whether a rule of these languages picks exactly the tracks picked: a language shared with a
// track left out would bring it in.
bool languagesTell(const QStringList &languages, const QList<SourceTrack> &all,
                   const QList<const SourceTrack *> &picked)
{
    // Sound tracks are tested through the subtitle fields as well: both kinds are lists of
    // SourceTrack, and TrackPick::subtitle answers for one place at a time.
    TrackChoice rule;
    rule.subtitles = TrackChoice::Subtitles::Languages;
    rule.subtitleLanguages = languages;
    for (qsizetype i = 0; i < all.size(); ++i) {
        // Tracks are matched by address, so `picked` must point into `all` itself and not into a
        // copy.
        const bool wanted = std::any_of(picked.cbegin(), picked.cend(),
                                        [&](const SourceTrack *t) { return t == &all.at(i); });
        if (TrackPick::subtitle(rule, all, int(i)) != wanted)
            return false;
    }
    return true;
}

} // namespace

namespace TrackRule {

TrackChoice of(const TrackChoice &choice, const SourceTracks &tracks)
{
    TrackChoice rule;
    rule.stripPlace = choice.stripPlace;

    // Asked as for a target that holds several tracks, so that the rule keeps the whole pick and
    // not one device's share of it.
    const QList<int> sound = TrackPick::sound(choice, tracks.sound, false);
    QList<const SourceTrack *> pickedSound;
    for (const SourceTrack &track : tracks.sound) {
        if (sound.contains(track.number))
            pickedSound << &track;
    }
    // An empty pick goes to the profile's rule too. The branches below rely on this, as first()
    // needs at least one track.
    if (choice.sound == TrackChoice::Sound::ProfileRule || pickedSound.isEmpty()) {
        rule.sound = TrackChoice::Sound::ProfileRule;
    } else if (pickedSound.size() == tracks.sound.size()) {
        rule.sound = TrackChoice::Sound::All;
    } else if (const QStringList languages = languagesOf(pickedSound);
               !languages.isEmpty() && languagesTell(languages, tracks.sound, pickedSound)) {
        rule.sound = TrackChoice::Sound::Languages;
        rule.soundLanguages = languages;
    } else {
        // With sound tracks eng, eng, fra and the first alone picked, "eng" would bring in the
        // second, so the rule becomes First. With the second alone picked it becomes All.
        rule.sound = pickedSound.first() == &tracks.sound.first() ? TrackChoice::Sound::First
                                                                  : TrackChoice::Sound::All;
    }

    QList<const SourceTrack *> pickedSubtitles;
    for (qsizetype i = 0; i < tracks.subtitles.size(); ++i) {
        if (TrackPick::subtitle(choice, tracks.subtitles, int(i)))
            pickedSubtitles << &tracks.subtitles.at(i);
    }
    // A source without subtitles gives 0 == 0 and so All, not None, because this test comes first.
    if (pickedSubtitles.size() == tracks.subtitles.size()) {
        rule.subtitles = TrackChoice::Subtitles::All;
    } else if (pickedSubtitles.isEmpty()) {
        rule.subtitles = TrackChoice::Subtitles::None;
    } else if (const QStringList languages = languagesOf(pickedSubtitles);
               !languages.isEmpty() && languagesTell(languages, tracks.subtitles, pickedSubtitles)) {
        rule.subtitles = TrackChoice::Subtitles::Languages;
        rule.subtitleLanguages = languages;
    } else {
        rule.subtitles = TrackChoice::Subtitles::All;
    }

    const int burned = TrackPick::burned(choice, tracks, sound);
    // A track that is neither forced nor has a language leaves the burn part of the rule at its
    // default, as nothing about it would carry over to another file.
    if (burned >= 0) {
        const SourceTrack &track = tracks.subtitles.at(burned);
        if (track.forced) {
            rule.burn = TrackChoice::Burn::Forced;
        } else if (!track.language.isEmpty()) {
            rule.burn = TrackChoice::Burn::Language;
            rule.burnLanguage = track.language.toLower();
        }
    }
    return rule;
}

} // namespace TrackRule
