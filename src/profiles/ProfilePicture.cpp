/*
 * Turns on automatic cropping for profile numbers 25 to 38; other numbers, -1 included, get
 * default-constructed choices.
 */
#include "profiles/ProfilePicture.h"

#include "profiles/ProfileNames.h"

namespace ProfilePicture {

PictureChoices defaults(int profileNumber)
{
    PictureChoices choices;
    if (profileNumber >= ProfileNames::todayFirst && profileNumber < ProfileNames::count)
        choices.crop = PictureChoices::Crop::Automatic;
    return choices;
}

} // namespace ProfilePicture
