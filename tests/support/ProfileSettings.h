#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <utility>

#include "engine/encoders/CommandLine.h"
#include "engine/ConversionSettings.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileSession.h"

/// A shipped profile's run settings as the program's command line takes them: the profile
/// chosen by name, a sound codec picked, texts typed into its boxes.
namespace ProfileSettings {

using Typed = QList<std::pair<ProfileSession::Option, QString>>;

inline ConversionSettings settingsFor(const QString &profile, const QString &folder,
                                      const Typed &typed = {}, const QString &audioCodec = {})
{
    ProfileSession session(ProfileSession::defaultDataFolder());
    session.loadStartupProfile();
    session.OnProfileSelected(ProfileNames::find(profile));
    if (!audioCodec.isEmpty())
        session.chooseAudioCodec(audioCodec);
    for (const auto &[option, text] : typed)
        session.typeText(option, text);
    ConversionSettings s;
    s.strEncoderPath = QCoreApplication::applicationDirPath() + "/vc";
    s.strOutputFolder = folder;
    s.strResolution =
            CommandLine::normaliseOption(session.text(ProfileSession::Option::Resolution), true);
    s.strVideoBitrate =
            CommandLine::normaliseOption(session.text(ProfileSession::Option::VideoBitrate), false);
    s.strFrameRate =
            CommandLine::normaliseOption(session.text(ProfileSession::Option::FrameRate), false);
    s.strAudioBitrate =
            CommandLine::normaliseOption(session.text(ProfileSession::Option::AudioBitrate), false);
    s.strSampleRate =
            CommandLine::normaliseOption(session.text(ProfileSession::Option::SampleRate), false);
    const ProfileStrings::Snapshot strings = session.profileStrings();
    s.strFormat = strings.outputFormat;
    s.strVideoCodecOptions = strings.videoCodecArgs;
    s.strAudioCodecOptions = strings.audioCodecArgs;
    // As --convert allows: a stream whose options are the profile's own may be copied.
    s.bMayCopyVideo = session.usesPresetVideo();
    s.bMayCopyAudio = session.usesPresetAudio();
    return s;
}

} // namespace ProfileSettings
