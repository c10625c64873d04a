#pragma once

#include "engine/TrackChoice.h"
#include "profiles/UserProfile.h"

/// A saved profile's rule for tracks as the engine's choice, and back.
namespace ProfileTrackRule {

/// The choice the rule's words make; a part whose words name no choice (a file edited by
/// hand) is left at its default.
TrackChoice choiceOf(const UserProfile::TrackRule &rule);
/// The words of a rule (tracks picked by number have none: they name one file's tracks).
UserProfile::TrackRule rulesOf(const TrackChoice &choice);

} // namespace ProfileTrackRule
