#include "engine/plan/PlanRenderer.h"

#include "engine/encoders/CodecArgs.h"
#include "engine/encoders/CommandLine.h"
#include "engine/plan/CopyCutCommand.h"
#include "engine/plan/CutCommand.h"
#include "platform/PlatformPaths.h"

namespace {

using Kind = StreamPlan::Kind;

QString withoutWord(const QString &words, QLatin1String word)
{
    QStringList kept = words.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    kept.removeAll(word);
    return kept.join(QLatin1Char(' '));
}

// The filter that draws a subtitle track into the picture. The path is quoted for the
// filter's option and escaped again for the filter chain, so no name can add a filter.
QString burnFilter(const EncodePlan &plan)
{
    const SourceTrack &track = plan.tracks.burned;
    QString file = track.isSidecar() ? track.sidecarPath : plan.sourcePath;
    file.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    QString filter = QStringLiteral("subtitles=filename='%1'").arg(file);
    if (!track.isSidecar())
        filter += QStringLiteral(":si=%1").arg(track.number);
    if (!track.charset.isEmpty())
        filter += QStringLiteral(":charenc=%1").arg(track.charset);
    QString escaped;
    for (const QChar c : std::as_const(filter)) {
        if (QStringView(u"\\'[],;").contains(c))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

// Streams one by one (the source's input is 0, each subtitle file beside it the next), then
// the tags: -map_metadata keeps the recording's date, which the encoder otherwise drops.
QString trackWords(const TrackPlan &tracks)
{
    QStringList words;
    if (tracks.video)
        words << QStringLiteral("-map 0:V:0");
    for (const int number : tracks.sound)
        words << QStringLiteral("-map 0:a:%1").arg(number);
    if (tracks.cover >= 0)
        words << QStringLiteral("-map 0:v:%1 -c:v copy -disposition:v:0 attached_pic").arg(tracks.cover);
    int input = 0;
    for (const SourceTrack &track : tracks.subtitles) {
        words << (track.isSidecar() ? QStringLiteral("-map %1:s:0").arg(++input)
                                    : QStringLiteral("-map 0:s:%1").arg(track.number));
    }
    words << QStringLiteral("-map_metadata 0");
    // A file beside the source states its language only in its name.
    for (qsizetype i = 0; i < tracks.subtitles.size(); ++i) {
        const SourceTrack &track = tracks.subtitles.at(i);
        if (track.isSidecar() && !track.language.isEmpty())
            words << QStringLiteral("-metadata:s:s:%1 language=%2").arg(i).arg(track.language);
    }
    // Every kept track's flags, none left to the encoder: without a word of ours it marks the
    // first of several subtitle tracks the default, which players then show unasked.
    for (qsizetype i = 0; i < tracks.subtitles.size(); ++i) {
        const SourceTrack &track = tracks.subtitles.at(i);
        words << QStringLiteral("-disposition:s:%1 %2")
                         .arg(i)
                         .arg(track.forced && track.isDefault ? QStringLiteral("default+forced")
                              : track.forced                  ? QStringLiteral("forced")
                              : track.isDefault               ? QStringLiteral("default")
                                                              : QStringLiteral("0"));
    }
    for (const QString &key : tracks.clearedTags)
        words << QStringLiteral("-metadata %1=").arg(key);
    return words.join(QLatin1Char(' '));
}

// A copied track keeps its bytes: a file beside the source in an 8-bit character set is
// written anew, which reads it as the character set says, in UTF-8.
QString recodedTracks(const TrackPlan &tracks)
{
    if (tracks.subtitleCodec != QLatin1String("copy"))
        return {};
    QStringList words;
    for (qsizetype i = 0; i < tracks.subtitles.size(); ++i) {
        const SourceTrack &track = tracks.subtitles.at(i);
        if (track.charset.isEmpty())
            continue;
        const QString codec = track.codec == QLatin1String("ass") || track.codec == QLatin1String("ssa")
                                      ? QStringLiteral("ass")
                              : track.codec == QLatin1String("webvtt") ? QStringLiteral("webvtt")
                                                                       : QStringLiteral("srt");
        words << QStringLiteral("-c:s:%1 %2").arg(i).arg(codec);
    }
    return words.join(QLatin1Char(' '));
}

// The classic line's trial flag ("compliance") stays out: no encoder our profiles name needs
// it, and without it an encoder still on trial is refused rather than used unasked.
CommandLine::CommandParts partsOf(const EncodePlan &plan)
{
    CommandLine::CommandParts p;
    p.encoder = plan.encoder;
    p.source = plan.sourcePath;
    p.format = plan.container.muxer;
    if (const StreamPlan *video = plan.first(Kind::Video)) {
        p.videoCodecOptions = video->codecOptions;
        p.videoFilters = video->filters.join(QLatin1Char(','));
        p.resolution = video->size;
        p.videoRate = video->rate;
        p.frameRate = video->frameRate;
        p.videoTags = video->tags;
    }
    if (const StreamPlan *audio = plan.first(Kind::Audio)) {
        p.audioCodecOptions = audio->codecOptions;
        p.audioFilters = audio->filters.join(QLatin1Char(','));
        p.audioRate = audio->rate;
        p.sampleRate = audio->sampleRate;
    }
    p.output = plan.workPath;
    if (plan.tracks.explicitMaps) {
        p.extraInputs = plan.tracks.sidecarInputs();
        p.extraInputReads = plan.tracks.sidecarReads();
        p.trackOptions = trackWords(plan.tracks);
        p.subtitleCodec = plan.tracks.subtitleCodec;
        p.subtitleCodecWords = recodedTracks(plan.tracks);
        if (plan.tracks.burns)
            p.videoFilters = p.videoFilters.isEmpty()
                                     ? burnFilter(plan)
                                     : burnFilter(plan) + QLatin1Char(',') + p.videoFilters;
        if (plan.tracks.cover >= 0) {
            // A sound profile's words refuse every picture; the cover is the one let through.
            p.videoCodecOptions = withoutWord(p.videoCodecOptions, QLatin1String("-vn"));
            p.audioCodecOptions = withoutWord(p.audioCodecOptions, QLatin1String("-vn"));
        }
        if (plan.tracks.keepsSubtitles()) {
            // The profiles' words leave subtitles out; kept ones are mapped and written here.
            p.videoCodecOptions = withoutWord(p.videoCodecOptions, QLatin1String("-sn"));
            p.audioCodecOptions = withoutWord(p.audioCodecOptions, QLatin1String("-sn"));
        }
    }
    return p;
}

EncodeStep step(const CommandLine::CommandParts &parts, double share, bool writes)
{
    return EncodeStep{CommandLine::arguments(parts), CommandLine::displayText(parts), share,
                      writes};
}

// ffmpeg 5.1 hands "-pass" and "-passlogfile" to x264 and libvpx but not to x265: its first
// pass would be a whole encoding thrown away and its second a single pass that overshoots the
// size. x265 is told its passes in its own parameters, the first with its fast settings. A
// log path that the encoder's words cannot carry (a blank splits them) keeps the old way.
bool giveX265ItsPasses(CommandLine::CommandParts &first, CommandLine::CommandParts &second,
                       const QString &logPrefix)
{
    const QStringList words = CodecArgs::split(first.videoCodecOptions);
    if (CodecArgs::videoEncoder(words) != QLatin1String("libx265") ||
        logPrefix.contains(QLatin1Char(' ')))
        return false;
    QString stats = logPrefix + QStringLiteral("-x265.log");
    // The parameter list is split on ':' and '=' unless they are escaped.
    for (const char special : {'\\', ':', '=', '\''})
        stats.replace(QLatin1Char(special), QStringLiteral("\\") + QLatin1Char(special));
    const QString own = CodecArgs::value(words, {"-x265-params"});
    const auto withPass = [&](int pass, const char *extra) {
        QString params = own.isEmpty() ? QString() : own + QLatin1Char(':');
        params += QStringLiteral("pass=%1:stats=%2%3").arg(pass).arg(stats, QLatin1String(extra));
        QStringList rest = CodecArgs::without(words, {"-x265-params"});
        rest << QStringLiteral("-x265-params") << params;
        return rest.join(QLatin1Char(' '));
    };
    first.videoCodecOptions = withPass(1, ":slow-firstpass=0");
    second.videoCodecOptions = withPass(2, "");
    return true;
}

// A cut of several ranges maps its graph's picture and sound; the source's own would come
// along beside them, whole.
void mapGraphOutputsOnly(CommandLine::CommandParts &parts)
{
    if (parts.filterGraph.isEmpty())
        return;
    QStringList words = parts.trackOptions.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < words.size();) {
        if (words.at(i) == QLatin1String("-map") &&
            (words.at(i + 1).startsWith(QLatin1String("0:V")) ||
             words.at(i + 1).startsWith(QLatin1String("0:a"))))
            words.remove(i, 2);
        else
            ++i;
    }
    parts.trackOptions = words.join(QLatin1Char(' '));
}

} // namespace

namespace PlanRenderer {

QList<EncodeStep> renderRuns(const EncodePlan &plan, QStringList *workFiles);

QList<EncodeStep> render(const EncodePlan &plan, QStringList *workFiles)
{
    QList<EncodeStep> steps = renderRuns(plan, workFiles);
    for (EncodeStep &step : steps)
        step.copy = StreamCopyCommand::fromArguments(step.arguments);
    return steps;
}

QList<EncodeStep> renderRuns(const EncodePlan &plan, QStringList *workFiles)
{
    CommandLine::CommandParts parts = partsOf(plan);
    if (plan.copyCut.joinable && !plan.passes.twoPasses)
        return CopyCutCommand::steps(plan, parts, workFiles);
    if (!plan.passes.twoPasses) {
        CutCommand::apply(parts, plan, true);
        mapGraphOutputsOnly(parts);
        return {step(parts, 1.0, true)};
    }

    CommandLine::CommandParts first = parts;
    first.format = QStringLiteral("null");
    first.audioCodecOptions.clear();
    first.audioFilters.clear();
    first.audioRate.clear();
    first.sampleRate.clear();
    // Both passes must see the same frames: the null muxer of the first and the file's muxer
    // of the second would otherwise each add or drop frames their own way.
    first.passOptions = QStringLiteral("-fps_mode passthrough -pass 1 -an");
    if (plan.tracks.keepsSubtitles())
        first.passOptions += QStringLiteral(" -sn");
    first.passLogFile = plan.passes.logPrefix;
    first.output = PlatformPaths::nullDevice();
    CutCommand::apply(first, plan, false);
    mapGraphOutputsOnly(first);
    CommandLine::CommandParts second = parts;
    CutCommand::apply(second, plan, true);
    mapGraphOutputsOnly(second);
    second.passOptions = QStringLiteral("-fps_mode passthrough -pass 2");
    second.passLogFile = plan.passes.logPrefix;
    giveX265ItsPasses(first, second, plan.passes.logPrefix);
    return {step(first, plan.passes.firstShare, false),
            step(second, 1 - plan.passes.firstShare, true)};
}

} // namespace PlanRenderer
