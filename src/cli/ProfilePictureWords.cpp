#include "cli/ProfilePictureWords.h"

#include "engine/PictureChoicesText.h"
#include "profiles/ProfilePicture.h"

namespace ProfilePictureWords {

PictureChoices choicesOf(int profileNumber, const UserProfile *mine)
{
    PictureChoices choices = ProfilePicture::defaults(mine ? mine->baseProfile : profileNumber);
    if (mine) {
        for (const auto &[name, word] : mine->picture)
            PictureChoicesText::set(name, word, choices);
    }
    return choices;
}

UserProfile::PictureWords wordsOf(const PictureChoices &choices)
{
    return PictureChoicesText::fields(choices);
}

} // namespace ProfilePictureWords
