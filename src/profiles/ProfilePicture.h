#pragma once

#include "engine/PictureChoices.h"

/// The picture's choices a profile starts with: today's profiles crop black bars where the
/// picture is converted anyway; the older ones keep the frame as it is.
namespace ProfilePicture {

PictureChoices defaults(int profileNumber);

} // namespace ProfilePicture
