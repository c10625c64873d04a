/*
 * Checks a profile's value by the Convert command's own rules, after mapping the session's option
 * to the command's.
 */
#include "cli/UserProfileValueCheck.h"

#include "engine/batch/ConvertCommand.h"

QString userProfileValueProblem(ProfileSession::Option option, const QString &text)
{
    using O = ConvertCommand::Option;
    using S = ProfileSession::Option;
    // The switch has no default: an option without a case would be checked as a video codec.
    O box = O::VideoCodec;
    switch (option) {
    case S::VideoCodec:
        box = O::VideoCodec;
        break;
    case S::Resolution:
        box = O::Resolution;
        break;
    case S::VideoBitrate:
        box = O::VideoBitrate;
        break;
    case S::FrameRate:
        box = O::FrameRate;
        break;
    case S::AudioCodec:
        box = O::AudioCodec;
        break;
    case S::AudioBitrate:
        box = O::AudioBitrate;
        break;
    case S::SampleRate:
        box = O::SampleRate;
        break;
    }
    // An empty value gets its own message and never reaches valueProblem().
    if (text.isEmpty())
        return ConvertCommand::emptyMessage(box);
    return ConvertCommand::valueProblem(box, text);
}
