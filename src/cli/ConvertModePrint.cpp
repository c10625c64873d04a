#include "cli/ConvertMode.h"

#include <QDir>
#include <QFileInfo>

#include "cli/CommandLineOptions.h"
#include "cli/PrintLine.h"
#include "cli/TerminalHost.h"
#include "engine/batch/ConvertCommand.h"
#include "engine/outputs/ExistingOutput.h"
#include "engine/outputs/OutputClaims.h"
#include "engine/outputs/OutputLayout.h"
#include "engine/encoders/ShellQuote.h"
#include "engine/measure/BarMeasurement.h"
#include "engine/plan/EncodePlanner.h"
#include "platform/PlatformPaths.h"
#include "sources/MediaFacts.h"
#include "sources/RecordingDate.h"

// The commands a user could run, straight to the final names (the run itself reaches them
// through a work file and a rename), written so that a shell reads them back unchanged: a
// pasted line runs what the program would run, whatever the names hold.
int ConvertMode::printCommands(TerminalHost &host, ConvertCommand &command)
{
    if (!command.captureSettings(host)) {
        printErr(command.message());
        return 1;
    }
    ConversionSettings settings = command.settings();
    const ProfileStringsCopy strings = host.profileStrings();
    settings.strFormat = strings.outputFormat;
    settings.strVideoCodecOptions = strings.videoCodecArgs;
    settings.strAudioCodecOptions = strings.audioCodecArgs;
    if (settings.library.fixedNames()) {
        if (const QString problem = OutputLayout(settings, recordingDate).problem(m_listed.runSources());
            !problem.isEmpty()) {
            printErr(problem);
            return 1;
        }
    }
    OutputClaims outputs;
    outputs.setSources(m_sources.paths());
    const ExistingChoice existing = m_options.library.existing();
    int status = 0;
    for (const BatchSource &source : m_sources.runSources()) {
        PlanRequest request = PlanRequest::forEntry(source, settings);
        // Named as the run names them: by the pattern, or numbered in the kept folder.
        const QString under = settings.library.keepFolders
                                      ? OutputLayout::relativeFolder(source.path, source.addedFrom)
                                      : QString();
        request.outputPath =
                settings.library.fixedNames()
                        ? OutputLayout(settings, recordingDate).outputPath(source)
                        : outputs.choose(under.isEmpty() ? settings.strOutputFolder
                                                         : PlatformPaths::join(
                                                                   settings.strOutputFolder,
                                                                   QDir::toNativeSeparators(under)),
                                         source.path, settings.strFormat, false);
        // A file of someone else's at that name is dealt with as --existing says, as the run
        // deals with it: a pasted line never writes over it unasked.
        if (QFileInfo::exists(request.outputPath) &&
            !ExistingOutput::isOwn(source, request.outputPath,
                                   MediaFacts::probe(request.outputPath), settings)) {
            if (existing == ExistingChoice::Skip) {
                printErr(QStringLiteral("%1: skipped: %2 was already there and is kept")
                                 .arg(source.path, request.outputPath));
                continue;
            }
            if (existing == ExistingChoice::KeepBoth)
                request.outputPath = outputs.chooseNumbered(request.outputPath, false);
        }
        request.passLogPrefix =
                QFileInfo(request.outputPath).absolutePath() + QStringLiteral("/cindervale-pass");
        // The bars are measured as the run measures them, so that the line printed crops them.
        if (settings.picture.crop == PictureChoices::Crop::Automatic ||
            settings.picture.crop == PictureChoices::Crop::Always) {
            RunFlags flags;
            if (const Measured bars = BarMeasurement().measure(source, flags); bars.feed)
                bars.feed(request);
        }
        const EncodePlan plan = EncodePlanner::plan(request);
        if (!plan.problem.isEmpty()) {
            printErr(QStringLiteral("%1: %2").arg(source.path, plan.problem));
            status = 1;
        }
        // Which way a cut's picture is made is not plain from the commands alone.
        const StreamPlan *video = plan.first(StreamPlan::Kind::Video);
        if (plan.copyCut.joinable)
            printErr(QStringLiteral("%1: the cut's picture is copied between keyframes, the frames "
                                    "at its ends encoded")
                             .arg(source.path));
        else if (video && video->reason.startsWith(QLatin1String("it is cut, and ")))
            printErr(QStringLiteral("%1: the cut's picture is converted: %2")
                             .arg(source.path, video->reason.mid(15)));
        for (const EncodeStep &step : plan.steps)
            printOut(ShellQuote::join(step.arguments));
    }
    return status;
}
