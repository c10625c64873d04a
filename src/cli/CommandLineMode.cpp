#include "cli/CommandLineMode.h"

#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "sources/MediaFacts.h"
#include "cli/LibraryCommandLine.h"
#include "cli/TerminalHost.h"
#include "platform/PlatformPaths.h"
#include "platform/TerminationSignals.h"
#include "cli/UserProfileValueCheck.h"
#include "engine/BatchJob.h"
#include "engine/CommandLine.h"
#include "engine/plan/EncodePlanner.h"
#include "engine/EncoderSpeed.h"
#include "engine/ExistingOutput.h"
#include "engine/OutputClaims.h"
#include "engine/OutputLayout.h"
#include "engine/ConvertCommand.h"
#include "engine/RunFlags.h"
#include "engine/ShellQuote.h"
#include "engine/TrackChoiceText.h"
#include "cli/ProfileTrackRule.h"
#include "engine/cut/CutRanges.h"
#include "engine/cut/CutSource.h"
#include "profiles/DataFileProblems.h"
#include "profiles/OptionList.h"
#include "profiles/ProfileLoader.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileReaders.h"
#include "profiles/ProfileSession.h"
#include "profiles/UserProfileApplier.h"
#include "profiles/UserProfiles.h"
#include "sources/MediaInfoJson.h"
#include "sources/ProbeMediaFile.h"
#include "sources/RecordingDate.h"
#include "sources/SourceDisplayText.h"
#include "sources/TracksJson.h"
#include "sources/CopyCutProbe.h"

namespace {

void printErr(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fprintf(stderr, "%s\n", bytes.constData());
}

void printOut(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fprintf(stdout, "%s\n", bytes.constData());
}

const QStringList ModeOptions{QStringLiteral("convert"), QStringLiteral("list-profiles"),
                              QStringLiteral("probe"), QStringLiteral("print-commands"),
                              QStringLiteral("help"), QStringLiteral("version")};

struct Options
{
    QCommandLineOption convert{QStringLiteral("convert"), QStringLiteral("Convert the FILEs.")};
    QCommandLineOption printCommands{QStringLiteral("print-commands"),
                                     QStringLiteral("Print the encoder command line for each FILE; convert nothing.")};
    QCommandLineOption listProfiles{QStringLiteral("list-profiles"),
                                    QStringLiteral("List the profiles: number, name, type, output format; then those you "
                                                   "saved, numbered \"-\", with the profile each was made from.")};
    QCommandLineOption probe{QStringLiteral("probe"),
                             QStringLiteral("Print what the source list learns about each FILE, one JSON object per line.")};
    QCommandLineOption profile{QStringLiteral("profile"),
                               QStringLiteral("Profile number (0-38) or name, or the name of a profile you saved."),
                               QStringLiteral("N|NAME")};
    QCommandLineOption output{QStringLiteral("output"), QStringLiteral("Output folder."), QStringLiteral("DIR")};
    QCommandLineOption videoCodec{QStringLiteral("video-codec"), QStringLiteral("Video codec, as the Video page names it."),
                                  QStringLiteral("NAME")};
    QCommandLineOption resolution{QStringLiteral("resolution"), QStringLiteral("Frame size (WxH, \"Keep original\" or \"N/A\")."),
                                  QStringLiteral("TEXT")};
    QCommandLineOption videoBitrate{QStringLiteral("video-bitrate"), QStringLiteral("Video bit rate in kbit/s, or \"N/A\"."),
                                    QStringLiteral("TEXT")};
    QCommandLineOption fps{QStringLiteral("fps"), QStringLiteral("Frame rate, or \"N/A\"."), QStringLiteral("TEXT")};
    QCommandLineOption audioCodec{QStringLiteral("audio-codec"), QStringLiteral("Audio codec, as the Audio page names it."),
                                  QStringLiteral("NAME")};
    QCommandLineOption audioBitrate{QStringLiteral("audio-bitrate"), QStringLiteral("Audio bit rate in kbit/s, or \"N/A\"."),
                                    QStringLiteral("TEXT")};
    QCommandLineOption sampleRate{QStringLiteral("sample-rate"), QStringLiteral("Sample rate in Hz, or \"N/A\"."),
                                  QStringLiteral("TEXT")};
    QCommandLineOption noCopy{QStringLiteral("no-copy"),
                              QStringLiteral("Encode every stream, also one that already fits the profile.")};
    QCommandLineOption speed{QStringLiteral("speed"),
                             QStringLiteral("Encoder speed: Faster, Balanced (the default) or \"Smaller file\"."),
                             QStringLiteral("NAME")};
    QCommandLineOption jobs{QStringLiteral("jobs"),
                            QStringLiteral("Files converted at once (0, the default: as many as pay on this machine)."),
                            QStringLiteral("N")};
    QCommandLineOption deletePartial{QStringLiteral("delete-partial"),
                                     QStringLiteral("When stopped (Ctrl+C, SIGTERM, SIGHUP, SIGQUIT), delete the partial output file.")};
    LibraryCommandLine library;
    QCommandLineOption audio{QStringLiteral("audio"),
                             QStringLiteral("Sound tracks to keep: all, first, or languages (en,fr). Default: all the "
                                            "output holds; a device's profile keeps the one a device plays."),
                             QStringLiteral("all|first|LANG[,LANG...]")};
    QCommandLineOption subtitles{QStringLiteral("subtitles"),
                                 QStringLiteral("Subtitle tracks to keep: all (the default), none, or languages."),
                                 QStringLiteral("all|none|LANG[,LANG...]")};
    QCommandLineOption burnSubtitles{QStringLiteral("burn-subtitles"),
                                     QStringLiteral("Draw one subtitle track into the picture: the forced one, the first "
                                                    "in a language, or the track numbered N as --probe prints it."),
                                     QStringLiteral("LANG|forced|N")};
    QCommandLineOption stripPlace{QStringLiteral("strip-place"),
                                  QStringLiteral("Leave the recording's place and the device's tags out of the outputs.")};
    QCommandLineOption cut{QStringLiteral("cut"),
                           QStringLiteral("Keep only these stretches of each FILE, joined in order: "
                                          "START-END[,START-END...], times as [[HH:]MM:]SS[.fff]."),
                           QStringLiteral("RANGES")};

    void addTo(QCommandLineParser &parser)
    {
        parser.setApplicationDescription(QStringLiteral(
                "Cindervale video converter. Without options it opens its window (with the FILEs in its list)."));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOptions({convert, printCommands, listProfiles, probe, profile, output, videoCodec,
                           resolution, videoBitrate, fps, audioCodec, audioBitrate, sampleRate,
                           noCopy, speed, jobs, deletePartial, audio, subtitles, burnSubtitles, stripPlace,
                           cut});
        library.addTo(parser);
        parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Source files."),
                                     QStringLiteral("[FILE...]"));
    }
};

int usageError(QCommandLineParser &parser, const QString &message)
{
    printErr(message);
    printErr(parser.helpText());
    return 2;
}

void printStoreProblems(UserProfiles &store)
{
    for (const QString &problem : store.takeProblems())
        printErr(problem);
}

int listProfiles()
{
    const QString dataFolder = ProfileSession::defaultDataFolder();
    ProfileSession session(dataFolder);
    for (int n = 0; n < ProfileNames::count; ++n) {
        const ProfileSession::ProfileInfo info = session.profileInfo(n);
        printOut(QStringLiteral("%1\t%2\t%3\t%4")
                         .arg(n)
                         .arg(info.caption, info.found ? info.type : QStringLiteral("(missing)"),
                              info.outputFormat));
    }
    // The user's own: listed even when they no longer make sense, so they can be found and
    // mended; why not is said on the error stream.
    UserProfiles store(UserProfiles::defaultFolder());
    store.setPutAside(false);
    const UserProfileApplier applier(dataFolder, userProfileValueProblem);
    for (const UserProfile &profile : store.list()) {
        const QString problem = applier.problem(profile, store.filePath(profile.name));
        printOut(QStringLiteral("-\t%1\t%2\t%3")
                         .arg(profile.name,
                              problem.isEmpty() ? QStringLiteral("my profile of %1").arg(profile.baseCaption)
                                                : QStringLiteral("(cannot be used)"),
                              profile.strings.outputFormat));
        if (!problem.isEmpty())
            printErr(problem);
    }
    printStoreProblems(store);
    return 0;
}

int probeFiles(const QStringList &files)
{
    int status = 0;
    for (const QString &file : files) {
        const QString path = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
        MediaInfo info;
        const ProbeResult result = ProbeMediaFile(path, 70, 52, info);
        static const char *const names[] = {"ok", "no video stream", "out of memory", "could not open"};
        QJsonObject object{
                {QStringLiteral("path"), path},
                {QStringLiteral("display"), sourceDisplayText(path, info)},
                {QStringLiteral("result"), QString::fromLatin1(names[int(result)])},
                {QStringLiteral("durationSeconds"), info.durationSeconds},
                {QStringLiteral("width"), info.width},
                {QStringLiteral("height"), info.height},
                {QStringLiteral("bitRate"), info.bitRate},
                {QStringLiteral("frameRate"), info.frameRate},
                {QStringLiteral("hasAudio"), info.hasAudio},
                {QStringLiteral("thumbnail"), !info.thumbnail.isNull()},
                {QStringLiteral("container"), MediaInfoJson::container(info.container)},
                {QStringLiteral("video"), result == ProbeResult::Ok || result == ProbeResult::OutOfMemory
                                                  ? QJsonValue(MediaInfoJson::video(info.video))
                                                  : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("audio"), info.hasAudio ? QJsonValue(MediaInfoJson::audio(info.audio))
                                                        : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("tracks"), TracksJson::sound(info.tracks)},
                {QStringLiteral("subtitles"), TracksJson::subtitles(info.tracks)},
                {QStringLiteral("subtitleFilesLeftOut"), QJsonArray::fromStringList(info.tracks.leftOut)},
                {QStringLiteral("chapters"), info.tracks.chapters},
                {QStringLiteral("tags"), TracksJson::tags(info.tracks, info.video.rotation)},
        };
        std::fprintf(stdout, "%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
        if (result == ProbeResult::CouldNotOpen)
            status = 1;
    }
    return status;
}

// Why the profile cannot be loaded from the data files, naming the file; empty when it can.
// Checked before anything is loaded: a pick that fails to load leaves the profile shown
// before it (profile 0) in place, which the window shows but a command line must not use.
QString profileProblem(const QString &dataFolder, int number)
{
    DataFileProblems problems;
    ProfileMapping mapping;
    if (ProfileReaders::ReadProfileMapping(dataFolder, ProfileLoader::tagFor(number), &mapping,
                                           &problems)) {
        PresetValues preset;
        ProfileReaders::ReadPreset(ProfileReaders::presetPath(dataFolder, mapping.preset), &preset,
                                   &problems);
    }
    return problems.messages().value(0);
}

QStringList listEntries(const OptionList &list)
{
    QStringList entries;
    for (int i = 0; i < list.count(); ++i)
        entries << list.itemText(i);
    return entries;
}

int convert(QCommandLineParser &parser, Options &o, bool printOnly)
{
    if (!parser.isSet(o.profile))
        return usageError(parser, QStringLiteral("--profile is required."));
    int number = ProfileNames::find(parser.value(o.profile));
    // Not one of the program's: one the user saved, which names the profile it was made from.
    std::optional<UserProfile> mine;
    QString mineFile;
    if (number < 0) {
        UserProfiles store(UserProfiles::defaultFolder());
        store.setPutAside(false);
        mine = store.find(parser.value(o.profile).trimmed());
        const QStringList unreadable = store.takeProblems();
        for (const QString &problem : unreadable)
            printErr(problem);
        if (!mine) {
            printErr(QStringLiteral("Unknown profile \"%1\". --list-profiles lists them.").arg(parser.value(o.profile)));
            // It may be the one in a file that cannot be read.
            return unreadable.isEmpty() ? 2 : 1;
        }
        mineFile = store.filePath(mine->name);
        number = mine->baseProfile;
    }
    const QStringList files = parser.positionalArguments();
    const QString dataFolder = ProfileSession::defaultDataFolder();
    if (const QString problem = mine ? QString() : profileProblem(dataFolder, number); !problem.isEmpty()) {
        printErr(QStringLiteral("Profile %1 \"%2\" cannot be used: %3")
                         .arg(number)
                         .arg(ProfileNames::caption(number), problem));
        return 1;
    }
    ProfileSession session(dataFolder);
    QObject::connect(&session, &ProfileSession::dataFileProblem, [](const QString &m) { printErr(m); });
    // As in the window: profile 0 at start, then the pick.
    session.loadStartupProfile();
    if (mine) {
        QString why;
        if (!UserProfileApplier(dataFolder, userProfileValueProblem).apply(*mine, session, &why, mineFile)) {
            printErr(why);
            return 1;
        }
    } else {
        session.OnProfileSelected(number);
    }

    if (parser.isSet(o.videoCodec) && !session.chooseVideoCodec(parser.value(o.videoCodec))) {
        printErr(QStringLiteral("Profile %1 has no video codec \"%2\". Its video codecs: %3")
                         .arg(ProfileNames::caption(number), parser.value(o.videoCodec),
                              listEntries(session.list(ProfileSession::Option::VideoCodec)).join(QStringLiteral(", "))));
        return 2;
    }
    if (parser.isSet(o.audioCodec) && !session.chooseAudioCodec(parser.value(o.audioCodec))) {
        printErr(QStringLiteral("Profile %1 has no audio codec \"%2\". Its audio codecs: %3")
                         .arg(ProfileNames::caption(number), parser.value(o.audioCodec),
                              listEntries(session.list(ProfileSession::Option::AudioCodec)).join(QStringLiteral(", "))));
        return 2;
    }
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

    std::optional<EncoderSpeed> speed = EncoderSpeed::Balanced;
    if (parser.isSet(o.speed) && !(speed = EncoderSpeeds::fromName(parser.value(o.speed))))
        return usageError(parser, QStringLiteral("Unknown speed \"%1\". The speeds: %2")
                                          .arg(parser.value(o.speed), EncoderSpeeds::names().join(QStringLiteral(", "))));
    bool jobsOk = true;
    const int jobs = parser.isSet(o.jobs) ? parser.value(o.jobs).toInt(&jobsOk) : 0;
    if (!jobsOk || jobs < 0)
        return usageError(parser, QStringLiteral("--jobs takes a number of files, 0 for as many as pay."));
    CutRangeList cuts;
    if (parser.isSet(o.cut)) {
        QString why;
        const std::optional<CutRangeList> ranges = CutRanges::parse(parser.value(o.cut), &why);
        if (!ranges)
            return usageError(parser, QStringLiteral("--cut: %1.").arg(why));
        cuts = *ranges;
    }

    // A saved profile's rule, each part of it overridden by the option that names it.
    TrackChoice tracks = mine ? ProfileTrackRule::choiceOf(mine->tracks) : TrackChoice{};
    if (parser.isSet(o.audio) && !TrackChoiceText::setSound(parser.value(o.audio), tracks))
        return usageError(parser, QStringLiteral("--audio takes all, first or languages such as en,fr."));
    if (parser.isSet(o.subtitles) && !TrackChoiceText::setSubtitles(parser.value(o.subtitles), tracks))
        return usageError(parser, QStringLiteral("--subtitles takes all, none or languages such as en,fr."));
    if (parser.isSet(o.burnSubtitles) && !TrackChoiceText::setBurn(parser.value(o.burnSubtitles), tracks))
        return usageError(parser, QStringLiteral("--burn-subtitles takes forced, a language such as fr, or a track number."));
    tracks.stripPlace = parser.isSet(o.stripPlace);

    // Said on its own: the help's pages would bury which part of the pattern is wrong.
    if (const QString problem = o.library.read(parser); !problem.isEmpty()) {
        printErr(problem);
        return 2;
    }
    QString addNote;
    int linksLeftOut = 0;
    const QList<BatchSource> expanded = o.library.expand(files, &addNote, &linksLeftOut);
    if (!addNote.isEmpty())
        printErr(addNote);
    if (linksLeftOut == 1)
        printErr(QStringLiteral("1 link left out: it leads outside the folder"));
    else if (linksLeftOut > 1)
        printErr(QStringLiteral("%1 links left out: they lead outside the folder").arg(linksLeftOut));
    QList<BatchSource> listed;
    for (const BatchSource &entry : expanded) {
        const QString &file = entry.path;
        // A name whose bytes are not UTF-8 text reached us with stand-ins for those bytes, so
        // the file cannot be found under it: say so, rather than "no such file".
        if (file.contains(QChar::ReplacementCharacter) && !QFileInfo::exists(file)) {
            printErr(QStringLiteral("\"%1\" cannot be opened: its name is not valid UTF-8 text. Please rename it.")
                             .arg(file));
            return 1;
        }
        const QString path = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
        MediaInfo info;
        ProbeMediaFile(path, 0, 0, info);
        listed << withCopyCut(cutSource(BatchSource{path, info.durationSeconds, MediaFacts::fromMediaInfo(path, info),
                                                    entry.addedFrom},
                                        cuts));
    }
    const QList<BatchSource> sources = o.library.share(listed);
    // A subtitle file left out is said before anything runs: the output will lack it.
    for (const BatchSource &source : sources) {
        for (const QString &leftOut : source.facts.tracks.leftOut)
            printErr(QStringLiteral("%1: %2").arg(source.path, leftOut));
    }
    if (sources.isEmpty()) {
        if (listed.isEmpty()) {
            printErr(QStringLiteral("No video file in the folders given."));
            return 1;
        }
        printOut(QStringLiteral("Share %1/%2 holds no file of the list.")
                         .arg(o.library.shard()->index())
                         .arg(o.library.shard()->count()));
        return 0;
    }
    const QString folder = parser.isSet(o.output)
                                   ? QDir::toNativeSeparators(QFileInfo(parser.value(o.output)).absoluteFilePath())
                                   : QString();

    RunFlags flags;
    TerminalHost host(session, sources, folder, parser.isSet(o.deletePartial));
    host.setCopyFitting(!parser.isSet(o.noCopy));
    host.setSpeed(*speed);
    host.setLibrary(o.library.choices(mine ? mine->name : ProfileNames::caption(number)));
    host.setExisting(o.library.existing());
    host.setTrackChoice(tracks);
    ConvertCommand command(host, flags);
    command.setEncodersAtOnce(jobs);
    if (printOnly) {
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
            if (const QString problem = OutputLayout(settings, recordingDate).problem(listed); !problem.isEmpty()) {
                printErr(problem);
                return 1;
            }
        }
        // The commands a user could run, straight to the final names (the run itself reaches
        // them through a work file and a rename), written so that a shell reads them back
        // unchanged: a pasted line runs what the program would run, whatever the names hold.
        OutputClaims outputs;
        QStringList paths;
        for (const BatchSource &source : sources)
            paths << source.path;
        outputs.setSources(paths);
        int status = 0;
        for (const BatchSource &source : sources) {
            PlanRequest request;
            request.settings = settings;
            request.sourcePath = source.path;
            request.source = source.facts;
            // Named as the run names them: by the pattern, or numbered in the kept folder.
            const QString under = settings.library.keepFolders
                                          ? OutputLayout::relativeFolder(source.path, source.addedFrom)
                                          : QString();
            request.outputPath =
                    settings.library.fixedNames()
                            ? OutputLayout(settings, recordingDate).outputPath(source)
                            : outputs.choose(under.isEmpty() ? settings.strOutputFolder
                                                             : PlatformPaths::join(settings.strOutputFolder,
                                                                                   QDir::toNativeSeparators(under)),
                                             source.path, settings.strFormat, false);
            // A file of someone else's at that name is dealt with as --existing says, as the run
            // deals with it: a pasted line never writes over it unasked.
            if (QFileInfo::exists(request.outputPath) &&
                !ExistingOutput::isOwn(source, request.outputPath, MediaFacts::probe(request.outputPath),
                                       settings)) {
                if (o.library.existing() == ExistingChoice::Skip) {
                    printErr(QStringLiteral("%1: skipped: %2 was already there and is kept")
                                     .arg(source.path, request.outputPath));
                    continue;
                }
                if (o.library.existing() == ExistingChoice::KeepBoth)
                    request.outputPath = outputs.chooseNumbered(request.outputPath, false);
            }
            request.mayCopyVideo = settings.bMayCopyVideo;
            request.mayCopyAudio = settings.bMayCopyAudio;
            request.passLogPrefix = QFileInfo(request.outputPath).absolutePath() + QStringLiteral("/cindervale-pass");
            request.cuts = source.cuts;
            request.copyCut = source.copyCut;
            const EncodePlan plan = EncodePlanner::plan(request);
            if (!plan.problem.isEmpty()) {
                printErr(QStringLiteral("%1: %2").arg(source.path, plan.problem));
                status = 1;
            }
            // Which way a cut's picture is made is not plain from the commands alone.
            const StreamPlan *video = plan.first(StreamPlan::Kind::Video);
            if (plan.copyCut.joinable)
                printErr(QStringLiteral("%1: the cut's picture is copied between keyframes, the frames at its ends encoded")
                                 .arg(source.path));
            else if (video && video->reason.startsWith(QLatin1String("it is cut, and ")))
                printErr(QStringLiteral("%1: the cut's picture is converted: %2")
                                 .arg(source.path, video->reason.mid(15)));
            for (const EncodeStep &step : plan.steps)
                printOut(ShellQuote::join(step.arguments));
        }
        return status;
    }

    // Every share refuses a layout that fails anywhere in the whole list, not only in its own.
    if (o.library.shard()) {
        if (!command.captureSettings(host)) {
            printErr(command.message());
            return 1;
        }
        ConversionSettings settings = command.settings();
        settings.strFormat = host.profileStrings().outputFormat;
        const QString problem =
                OutputLayout(settings, [&host](const QString &path) { return host.recordedAt(path); })
                        .problem(listed);
        if (!problem.isEmpty()) {
            printErr(problem);
            return 1;
        }
    }
    QString reportProblem;
    if (!o.library.openReport(&reportProblem)) {
        printErr(reportProblem);
        return 1;
    }
    host.setReport(o.library.report());

    // Being ended from outside is a stop, with the partial file kept or deleted as
    // --delete-partial says; the handler sets the stop itself, as nothing here runs an event
    // loop while the run goes on.
    TerminationSignals termination(flags.m_bStopRequested, flags.m_bStopWithoutAsking,
                                   TerminationSignals::Partial::AsStop);

    const ConvertCommand::Outcome outcome = command.OnConvert(host);
    if (outcome != ConvertCommand::Outcome::Started) {
        printErr(command.message());
        return 1;
    }
    // A start discards an earlier stop request: one that came while the run was being set up
    // is made again.
    if (termination.anyReceived())
        flags.m_bStopRequested.store(1);
    command.waitForRun();
    const BatchJob *run = command.lastRun();
    const bool allConverted = run && !run->stopped() && run->failures().isEmpty()
                              && run->convertedCount() + run->skippedCount() == sources.size();
    // The conversions stand; whatever collects the report must still learn it is not whole.
    if (const RunReport *report = o.library.report(); report && report->lostLines() > 0) {
        printErr(report->writeProblem());
        return 1;
    }
    return allConverted ? 0 : 1;
}

} // namespace

bool CommandLineMode::wantsWindow(const QStringList &arguments)
{
    for (const QString &a : arguments) {
        if (a.startsWith(QLatin1Char('-')))
            return false;
    }
    return true;
}

QStringList CommandLineMode::filesForWindow(const QStringList &arguments)
{
    QStringList files;
    for (const QString &a : arguments)
        files << QDir::toNativeSeparators(QFileInfo(a).absoluteFilePath());
    return files;
}

int CommandLineMode::run(const QStringList &argumentsWithProgram)
{
    QCommandLineParser parser;
    Options o;
    o.addTo(parser);
    if (!parser.parse(argumentsWithProgram))
        return usageError(parser, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        printOut(parser.helpText());
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        printOut(QStringLiteral("%1 %2").arg(QStringLiteral("Cindervale"), QCoreApplication::applicationVersion()));
        return 0;
    }
    int modes = 0;
    for (const QCommandLineOption *mode : {&o.convert, &o.printCommands, &o.listProfiles, &o.probe})
        modes += parser.isSet(*mode) ? 1 : 0;
    if (modes != 1)
        return usageError(parser, QStringLiteral("Choose one of --convert, --print-commands, --list-profiles, --probe."));
    if (parser.isSet(o.listProfiles))
        return listProfiles();
    if (parser.positionalArguments().isEmpty())
        return usageError(parser, QStringLiteral("No FILE given."));
    if (parser.isSet(o.probe))
        return probeFiles(parser.positionalArguments());
    return convert(parser, o, parser.isSet(o.printCommands));
}
