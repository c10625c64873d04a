/*
 * Passes the profile session's text for each option on to the Convert command unchanged, except
 * for the video bit rate, which can gain a unit taken from its list.
 */
#include "cli/ConvertOptionText.h"

#include <QRegularExpression>

#include "profiles/OptionList.h"
#include "profiles/ProfileSession.h"

namespace {

bool listsSizes(const OptionList &list)
{
    // An empty list would run through the loop below without a mismatch and count as a list of
    // sizes.
    if (list.count() == 0)
        return false;
    for (int row = 0; row < list.count(); ++row) {
        if (!list.itemText(row).endsWith(QLatin1String(" MB"), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

QString videoRateText(const ProfileSession &session)
{
    const QString text = session.text(ProfileSession::Option::VideoBitrate);
    static const QRegularExpression bareNumber(QStringLiteral("^\\s*[0-9]+(\\.[0-9]+)?\\s*$"));
    // With a list of "25 MB" and "50 MB", a typed " 30 " becomes "30 MB"; one entry without that
    // ending leaves the text as typed.
    if (bareNumber.match(text).hasMatch() && listsSizes(session.list(ProfileSession::Option::VideoBitrate)))
        return text.trimmed() + QStringLiteral(" MB");
    return text;
}

} // namespace

QString convertOptionText(const ProfileSession &session, ConvertCommand::Option option)
{
    using O = ConvertCommand::Option;
    using S = ProfileSession::Option;
    switch (option) {
    case O::VideoCodec: return session.text(S::VideoCodec);
    case O::Resolution: return session.text(S::Resolution);
    case O::VideoBitrate: return videoRateText(session);
    case O::FrameRate: return session.text(S::FrameRate);
    case O::AudioCodec: return session.text(S::AudioCodec);
    case O::SampleRate: return session.text(S::SampleRate);
    case O::AudioBitrate: return session.text(S::AudioBitrate);
    }
    return {};
}
