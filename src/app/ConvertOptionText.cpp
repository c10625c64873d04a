/*
 * Pairs each option of the Convert command with the profile session's own enumerator and returns
 * the session's text for it.
 */
#include "app/ConvertOptionText.h"

#include "profiles/ProfileSession.h"

QString convertOptionText(const ProfileSession &session, ConvertCommand::Option option)
{
    using O = ConvertCommand::Option;
    using S = ProfileSession::Option;
    switch (option) {
    case O::VideoCodec: return session.text(S::VideoCodec);
    case O::Resolution: return session.text(S::Resolution);
    case O::VideoBitrate: return session.text(S::VideoBitrate);
    case O::FrameRate: return session.text(S::FrameRate);
    case O::AudioCodec: return session.text(S::AudioCodec);
    case O::SampleRate: return session.text(S::SampleRate);
    case O::AudioBitrate: return session.text(S::AudioBitrate);
    }
    // Reached only by a value outside the cases above; the caller then gets a null string.
    return {};
}
