#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QString>

#include "engine/batch/ConversionHost.h"
#include "engine/EncoderSpeed.h"
#include "engine/PictureChoices.h"
#include "engine/TrackChoice.h"
#include "engine/CutRange.h"
#include "entries/EntryList.h"
#include "profiles/UserProfile.h"

struct CommandLineOptions;
class ConvertCommand;
class ProfileSession;
class QCommandLineParser;
struct RunFlags;
class TerminalHost;

/**
 * --convert and --print-commands, in the order the window goes: the profile and the values
 * typed into its boxes, the run's choices, the FILEs listed as sources, then either the
 * commands printed or the run carried out. A stage that ends the mode gives its exit status;
 * nothing is checked after a problem has been said.
 */
class ConvertMode final
{
public:
    /// The parser has parsed the arguments with the options added.
    ConvertMode(const QCommandLineParser &parser, CommandLineOptions &options);
    ~ConvertMode();
    Q_DISABLE_COPY_MOVE(ConvertMode)

    /// Prints the commands (printOnly) or converts; returns the exit status.
    int run(bool printOnly);

private:
    // Options read (ConvertMode.cpp): the profile, then speed, jobs, cut, tracks, library.
    std::optional<int> chooseProfile();
    std::optional<int> readChoices();
    // The picture's choices (ConvertModePicture.cpp): the profile's, each named one over it.
    std::optional<int> readPicture();
    // Sources listed (ConvertModeSources.cpp): folders walked, files probed, the share taken.
    std::optional<int> listSources();
    // Plan printed (ConvertModePrint.cpp) or run (ConvertModeRun.cpp).
    int printCommands(TerminalHost &host, ConvertCommand &command);
    int convert(TerminalHost &host, ConvertCommand &command, RunFlags &flags);

    const QCommandLineParser &m_parser;
    CommandLineOptions &m_options;
    int m_number = -1; ///< the program's profile, or the one the user's was made from
    std::optional<UserProfile> m_mine; ///< the user's own profile, when one was named
    QString m_mineFile;
    QString m_dataFolder;
    std::unique_ptr<ProfileSession> m_session;
    EncoderSpeed m_speed = EncoderSpeed::Balanced;
    int m_jobs = 0;
    CutRangeList m_cuts;
    TrackChoice m_tracks;
    PictureChoices m_picture;
    EntryList m_listed;  ///< every file of the list, in its order
    EntryList m_sources; ///< this process's share of them
};
