/*
 * Translates the sound, subtitle and burn parts of a track rule separately.
 */
#include "cli/ProfileTrackRule.h"

#include "engine/tracks/TrackChoiceText.h"

namespace ProfileTrackRule {

TrackChoice choiceOf(const UserProfile::TrackRule &rule)
{
    TrackChoice choice;
    // An empty part is skipped and keeps what a new TrackChoice starts with.
    if (!rule.sound.isEmpty())
        TrackChoiceText::setSound(rule.sound, choice);
    if (!rule.subtitles.isEmpty())
        TrackChoiceText::setSubtitles(rule.subtitles, choice);
    if (!rule.burn.isEmpty())
        TrackChoiceText::setBurn(rule.burn, choice);
    return choice;
}

UserProfile::TrackRule rulesOf(const TrackChoice &choice)
{
    // A burn picked by number becomes an empty text, which choiceOf() skips.
    return {TrackChoiceText::soundText(choice), TrackChoiceText::subtitlesText(choice),
            choice.burn == TrackChoice::Burn::Number ? QString() : TrackChoiceText::burnText(choice)};
}

} // namespace ProfileTrackRule
