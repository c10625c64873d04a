/*
 * Turns the parsed command line into a loaded profile, a set of run choices and a list of sources,
 * then hands them to a host and a command that either print or convert. The stages run in a fixed
 * order and pass their results on through the members: the profile comes first, as the track and
 * picture choices start from it, and the sources come last, as they carry the cut and go through
 * the library options. An empty optional means go on; a number ends the mode with that exit
 * status, and the later stages never run.
 */
#include "cli/ConvertMode.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include "cli/CommandLineOptions.h"
#include "cli/PrintLine.h"
#include "cli/ProfileTrackRule.h"
#include "cli/TerminalHost.h"
#include "cli/UserProfileValueCheck.h"
#include "engine/batch/ConvertCommand.h"
#include "engine/run/RunFlags.h"
#include "engine/tracks/TrackChoiceText.h"
#include "engine/cut/CutRanges.h"
#include "profiles/DataFileProblems.h"
#include "profiles/OptionList.h"
#include "profiles/ProfileLoader.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileReaders.h"
#include "profiles/ProfileSession.h"
#include "profiles/UserProfileApplier.h"
#include "profiles/UserProfiles.h"

namespace {

// Why the profile cannot be loaded from the data files, naming the file; empty when it can.
// Checked before anything is loaded: a pick that fails to load leaves the profile shown
// before it (profile 0) in place, which the window shows but a command line must not use.
QString profileProblem(const QString &dataFolder, int number)
{
    // Both reads report into this one collection. The preset is read only when the mapping was,
    // since the mapping names it.
    DataFileProblems problems;
    ProfileMapping mapping;
    if (ProfileReaders::ReadProfileMapping(dataFolder, ProfileLoader::tagFor(number), &mapping,
                                           &problems)) {
        PresetValues preset;
        ProfileReaders::ReadPreset(ProfileReaders::presetPath(dataFolder, mapping.preset), &preset,
                                   &problems);
    }
    // Only the first message is given; value(0) on an empty list yields an empty string, which
    // callers take as no problem.
    return problems.messages().value(0);
}

// Collects the texts of a box's entries in their order, for the messages that tell the user which
// codecs can be named.
QStringList listEntries(const OptionList &list)
{
    QStringList entries;
    for (int i = 0; i < list.count(); ++i)
        entries << list.itemText(i);
    return entries;
}

} // namespace

// Keeps references only, so the parser and the options must outlive this object.
ConvertMode::ConvertMode(const QCommandLineParser &parser, CommandLineOptions &options)
    : m_parser(parser)
    , m_options(options)
{
}

// Defined here, where ProfileSession is a complete type: the header only declares it, and the
// unique_ptr that owns the session needs the full type to delete it.
ConvertMode::~ConvertMode() = default;

int ConvertMode::run(bool printOnly)
{
    // The order matters: readChoices and readPicture use the m_mine and m_number that
    // chooseProfile sets, and listSources needs the cut and the library options from readChoices.
    // A status of 0 ends the mode as well, as when this process's share holds no file.
    for (const auto stage :
         {&ConvertMode::chooseProfile, &ConvertMode::readChoices, &ConvertMode::readPicture,
          &ConvertMode::listSources}) {
        if (const std::optional<int> status = (this->*stage)())
            return *status;
    }
    const QString folder =
            m_parser.isSet(m_options.output)
                    ? QDir::toNativeSeparators(
                              QFileInfo(m_parser.value(m_options.output)).absoluteFilePath())
                    : QString();

    // Declared before the host and the command, so it is destroyed after them. The same flags go
    // to convert, where the termination handler sets the stop that the run sees.
    RunFlags flags;
    TerminalHost host(*m_session, m_sources, folder, m_parser.isSet(m_options.deletePartial));
    host.setCopyFitting(!m_parser.isSet(m_options.noCopy));
    host.setSpeed(m_speed);
    // A saved profile goes by its own name here; m_number would give the caption of the profile it
    // was made from.
    host.setLibrary(
            m_options.library.choices(m_mine ? m_mine->name : ProfileNames::caption(m_number)));
    host.setExisting(m_options.library.existing());
    host.setTrackChoice(m_tracks);
    host.setPicture(m_picture);
    ConvertCommand command(host, flags);
    command.setEncodersAtOnce(m_jobs);
    return printOnly ? printCommands(host, command) : convert(host, command, flags);
}

// The profile named, the program's or one the user saved, loaded as the window loads it, with
// the codecs and the values typed into its boxes.
std::optional<int> ConvertMode::chooseProfile()
{
    const QCommandLineParser &parser = m_parser;
    const CommandLineOptions &o = m_options;
    if (!parser.isSet(o.profile))
        return usageError(parser, QStringLiteral("--profile is required."));
    // Negative means not one of the program's. For a saved profile made from profile 5, this gives
    // a negative number, the store then finds it, and m_number ends as 5.
    m_number = ProfileNames::find(parser.value(o.profile));
    // Not one of the program's: one the user saved, which names the profile it was made from.
    if (m_number < 0) {
        UserProfiles store(UserProfiles::defaultFolder());
        store.setPutAside(false);
        m_mine = store.find(parser.value(o.profile).trimmed());
        // Printed even when the profile was found, and kept for the exit status: 2 for a name that
        // is simply unknown, 1 when an unreadable file might have held it.
        const QStringList unreadable = store.takeProblems();
        for (const QString &problem : unreadable)
            printErr(problem);
        if (!m_mine) {
            printErr(QStringLiteral("Unknown profile \"%1\". --list-profiles lists them.")
                             .arg(parser.value(o.profile)));
            // It may be the one in a file that cannot be read.
            return unreadable.isEmpty() ? 2 : 1;
        }
        m_mineFile = store.filePath(m_mine->name);
        m_number = m_mine->baseProfile;
    }
    m_dataFolder = ProfileSession::defaultDataFolder();
    // A saved profile skips this check; its problems come from the applier further down.
    if (const QString problem = m_mine ? QString() : profileProblem(m_dataFolder, m_number);
        !problem.isEmpty()) {
        printErr(QStringLiteral("Profile %1 \"%2\" cannot be used: %3")
                         .arg(m_number)
                         .arg(ProfileNames::caption(m_number), problem));
        return 1;
    }
    m_session = std::make_unique<ProfileSession>(m_dataFolder);
    ProfileSession &session = *m_session;
    // Connected before anything is loaded, so that problems reported during the loading below are
    // printed too.
    QObject::connect(&session, &ProfileSession::dataFileProblem,
                     [](const QString &m) { printErr(m); });
    // As in the window: profile 0 at start, then the pick.
    session.loadStartupProfile();
    if (m_mine) {
        QString why;
        if (!UserProfileApplier(m_dataFolder, userProfileValueProblem)
                     .apply(*m_mine, session, &why, m_mineFile)) {
            printErr(why);
            return 1;
        }
    } else {
        session.OnProfileSelected(m_number);
    }

    // The profile must be loaded by now, as the choice is made from its list. Without the option
    // the codec the profile set stays.
    if (parser.isSet(o.videoCodec) && !session.chooseVideoCodec(parser.value(o.videoCodec))) {
        printErr(QStringLiteral("Profile %1 has no video codec \"%2\". Its video codecs: %3")
                         .arg(ProfileNames::caption(m_number), parser.value(o.videoCodec),
                              listEntries(session.list(ProfileSession::Option::VideoCodec))
                                      .join(QStringLiteral(", "))));
        return 2;
    }
    if (parser.isSet(o.audioCodec) && !session.chooseAudioCodec(parser.value(o.audioCodec))) {
        printErr(QStringLiteral("Profile %1 has no audio codec \"%2\". Its audio codecs: %3")
                         .arg(ProfileNames::caption(m_number), parser.value(o.audioCodec),
                              listEntries(session.list(ProfileSession::Option::AudioCodec))
                                      .join(QStringLiteral(", "))));
        return 2;
    }
    // Pairs each option with its box, so another typed value needs only a row here. These come
    // after the codecs, which makes the user's text the last thing put into the boxes.
    const std::pair<const QCommandLineOption *, ProfileSession::Option> typed[] = {
            {&o.resolution, ProfileSession::Option::Resolution},
            {&o.videoBitrate, ProfileSession::Option::VideoBitrate},
            {&o.fps, ProfileSession::Option::FrameRate},
            {&o.audioBitrate, ProfileSession::Option::AudioBitrate},
            {&o.sampleRate, ProfileSession::Option::SampleRate},
    };
    for (const auto &[option, box] : typed) {
        if (parser.isSet(*option))
            session.typeText(box, parser.value(*option));
    }
    return std::nullopt;
}

// The run's choices: speed, files at once, the cut, the tracks and the library options.
std::optional<int> ConvertMode::readChoices()
{
    const QCommandLineParser &parser = m_parser;
    CommandLineOptions &o = m_options;
    // Starts with a value, and the assignment inside the condition runs only when --speed was
    // given, so the dereference below always finds one.
    std::optional<EncoderSpeed> speed = EncoderSpeed::Balanced;
    if (parser.isSet(o.speed) && !(speed = EncoderSpeeds::fromName(parser.value(o.speed))))
        return usageError(parser, QStringLiteral("Unknown speed \"%1\". The speeds: %2")
                                          .arg(parser.value(o.speed),
                                               EncoderSpeeds::names().join(QStringLiteral(", "))));
    m_speed = *speed;
    // Starts true because toInt is not called without the option. The flag is needed beside the
    // number: "abc" also converts to 0, which alone would pass for the default.
    bool jobsOk = true;
    m_jobs = parser.isSet(o.jobs) ? parser.value(o.jobs).toInt(&jobsOk) : 0;
    if (!jobsOk || m_jobs < 0)
        return usageError(parser,
                          QStringLiteral("--jobs takes a number of files, 0 for as many as pay."));
    if (parser.isSet(o.cut)) {
        QString why;
        const std::optional<CutRangeList> ranges = CutRanges::parse(parser.value(o.cut), &why);
        if (!ranges)
            return usageError(parser, QStringLiteral("--cut: %1.").arg(why));
        m_cuts = *ranges;
    }

    // A saved profile's rule, each part of it overridden by the option that names it.
    m_tracks = m_mine ? ProfileTrackRule::choiceOf(m_mine->tracks) : TrackChoice{};
    // Each setter changes m_tracks in place on top of the profile's rule. A refused value ends the
    // mode, so a choice changed halfway is never used.
    if (parser.isSet(o.audio) && !TrackChoiceText::setSound(parser.value(o.audio), m_tracks))
        return usageError(parser,
                          QStringLiteral("--audio takes all, first or languages such as en,fr."));
    if (parser.isSet(o.subtitles) &&
        !TrackChoiceText::setSubtitles(parser.value(o.subtitles), m_tracks))
        return usageError(
                parser, QStringLiteral("--subtitles takes all, none or languages such as en,fr."));
    if (parser.isSet(o.burnSubtitles) &&
        !TrackChoiceText::setBurn(parser.value(o.burnSubtitles), m_tracks))
        return usageError(parser, QStringLiteral("--burn-subtitles takes forced, a language such "
                                                 "as fr, or a track number."));
    m_tracks.stripPlace = parser.isSet(o.stripPlace);

    // Said on its own: the help's pages would bury which part of the pattern is wrong.
    if (const QString problem = o.library.read(parser); !problem.isEmpty()) {
        printErr(problem);
        return 2;
    }
    return std::nullopt;
}
