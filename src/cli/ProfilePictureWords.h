#pragma once

#include "engine/PictureChoices.h"
#include "profiles/UserProfile.h"

/// The picture's choices of a profile: the program's profile's defaults, and a saved
/// profile's words over those of the profile it was made from.
namespace ProfilePictureWords {

/// The choices a profile of the program starts with, or a saved one keeps; a saved word that
/// names no choice (a file edited by hand) leaves its part at the default.
PictureChoices choicesOf(int profileNumber, const UserProfile *mine = nullptr);
/// The choices with each of the words set over them.
PictureChoices withWords(PictureChoices choices, const UserProfile::PictureWords &words);
/// The words a saved profile keeps for the choices.
UserProfile::PictureWords wordsOf(const PictureChoices &choices);

} // namespace ProfilePictureWords
