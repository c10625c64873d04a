/*
 * Builds picture choices in layers, defaults first and saved words over them, and turns choices
 * back into words.
 */
#include "cli/ProfilePictureWords.h"

#include "engine/PictureChoicesText.h"
#include "profiles/ProfilePicture.h"

namespace ProfilePictureWords {

PictureChoices choicesOf(int profileNumber, const UserProfile *mine)
{
    // With a saved profile the number passed in is ignored, and its baseProfile picks the
    // defaults.
    const PictureChoices choices = ProfilePicture::defaults(mine ? mine->baseProfile : profileNumber);
    return mine ? withWords(choices, mine->picture) : choices;
}

PictureChoices withWords(PictureChoices choices, const UserProfile::PictureWords &words)
{
    for (const auto &[name, word] : words)
        PictureChoicesText::set(name, word, choices);
    return choices;
}

UserProfile::PictureWords wordsOf(const PictureChoices &choices)
{
    return PictureChoicesText::fields(choices);
}

} // namespace ProfilePictureWords
