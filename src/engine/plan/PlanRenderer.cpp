#include "engine/plan/PlanRenderer.h"

#include "engine/encoders/CommandLine.h"
#include "engine/encoders/EncoderCatalogue.h"
#include "engine/plan/CopyCutCommand.h"
#include "engine/plan/CopyStep.h"
#include "engine/plan/CutCommand.h"
#include "engine/plan/StreamWords.h"
#include "engine/plan/TrackWords.h"
#include "platform/PlatformPaths.h"

namespace {

using Kind = StreamPlan::Kind;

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

// The streams as a run gives them. A sound profile's options refuse every picture: a kept cover
// is the one let through. They leave subtitles out too: kept ones are mapped and written here.
CopyStep::RunStreams streamsOf(const EncodePlan &plan)
{
    CopyStep::RunStreams run;
    run.video.kind = Kind::Video;
    run.audio.kind = Kind::Audio;
    if (const StreamPlan *video = plan.first(Kind::Video))
        run.video = *video;
    if (const StreamPlan *audio = plan.first(Kind::Audio))
        run.audio = *audio;
    for (CodecChoice *codec : {&run.video.codec, &run.audio.codec}) {
        if (plan.tracks.explicitMaps && plan.tracks.cover >= 0)
            codec->remove(QStringLiteral("-vn"));
        if (plan.tracks.explicitMaps && plan.tracks.keepsSubtitles())
            codec->remove(QStringLiteral("-sn"));
    }
    return run;
}

// The classic line's trial flag ("compliance") stays out: no encoder our profiles name needs
// it, and without it an encoder still on trial is refused rather than used unasked.
CommandLine::CommandParts partsOf(const EncodePlan &plan, const CopyStep::RunStreams &run)
{
    CommandLine::CommandParts p;
    p.encoder = plan.encoder;
    p.source = plan.sourcePath;
    p.format = plan.container.muxer;
    p.videoCodecOptions = StreamWords::codec(run.video.codec);
    p.videoFilters = StreamWords::filters(run.video.filters);
    p.resolution = StreamWords::size(run.video.size);
    p.videoRate = StreamWords::videoRate(run.video);
    p.frameRate = StreamWords::frameRate(run.video.frameRate);
    p.videoTags = StreamWords::options(run.video.tags);
    p.audioCodecOptions = StreamWords::codec(run.audio.codec);
    p.audioFilters = StreamWords::filters(run.audio.filters);
    p.audioRate = StreamWords::audioRate(run.audio);
    p.sampleRate = StreamWords::sampleRate(run.audio.sampleRate);
    p.output = plan.workPath;
    if (plan.tracks.explicitMaps) {
        p.extraInputs = plan.tracks.sidecarInputs();
        p.extraInputReads = plan.tracks.sidecarReads();
        p.trackOptions = TrackWords::of(plan.tracks);
        p.subtitleCodec = plan.tracks.subtitleCodec;
        p.subtitleCodecWords = TrackWords::recoded(plan.tracks);
        if (plan.tracks.burns)
            p.videoFilters = p.videoFilters.isEmpty()
                                     ? burnFilter(plan)
                                     : burnFilter(plan) + QLatin1Char(',') + p.videoFilters;
    }
    return p;
}

EncodeStep step(const CommandLine::CommandParts &parts, double share, bool writes)
{
    return EncodeStep{CommandLine::arguments(parts), CommandLine::displayText(parts), share,
                      writes};
}

// A cut's reads and trims; a cut of several ranges maps its graph's picture and sound, as the
// source's own would come along beside them, whole.
void cut(CommandLine::CommandParts &parts, const EncodePlan &plan, bool withSound)
{
    CutCommand::apply(parts, plan, withSound);
    if (!parts.filterGraph.isEmpty() && plan.tracks.explicitMaps) {
        TrackInputs inputs;
        inputs.mapsStreams = false;
        parts.trackOptions = TrackWords::of(plan.tracks, inputs);
    }
}

// ffmpeg 5.1 hands "-pass" and "-passlogfile" to x264 and libvpx but not to x265: its first
// pass would be a whole encoding thrown away and its second a single pass that overshoots the
// size. Such an encoder is told its passes in its own parameters, the first with its fast
// settings. A log path that the encoder's words cannot carry (a blank splits them) keeps the
// old way.
bool givePassesInParameters(CommandLine::CommandParts &first, CommandLine::CommandParts &second,
                            const CodecChoice &video, const QString &logPrefix)
{
    const EncoderInfo *info = EncoderCatalogue::find(video.encoder);
    if (!info || info->passes != EncoderInfo::Passes::OwnParameters || logPrefix.contains(QLatin1Char(' ')))
        return false;
    const QString option = info->parametersOption();
    // The log is named for the parameters' owner: "-x265-params" keeps "<prefix>-x265.log".
    QString owner = option.mid(1);
    owner.chop(int(QLatin1String("-params").size()));
    QString stats = logPrefix + QLatin1Char('-') + owner + QStringLiteral(".log");
    // The parameter list is split on ':' and '=' unless they are escaped.
    for (const char special : {'\\', ':', '=', '\''})
        stats.replace(QLatin1Char(special), QStringLiteral("\\") + QLatin1Char(special));
    const QString own = video.value(option);
    const auto withPass = [&](int pass, const char *extra) {
        QString params = own.isEmpty() ? QString() : own + QLatin1Char(':');
        params += QStringLiteral("pass=%1:stats=%2%3").arg(pass).arg(stats, QLatin1String(extra));
        CodecChoice codec = video;
        codec.remove(option);
        codec.options.append({option, params});
        return StreamWords::codec(codec);
    };
    first.videoCodecOptions = withPass(1, ":slow-firstpass=0");
    second.videoCodecOptions = withPass(2, "");
    return true;
}

QList<EncodeStep> twoPasses(const EncodePlan &plan, const CommandLine::CommandParts &parts,
                            const CopyStep::RunStreams &run)
{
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
    cut(first, plan, false);
    CommandLine::CommandParts second = parts;
    cut(second, plan, true);
    second.passOptions = QStringLiteral("-fps_mode passthrough -pass 2");
    second.passLogFile = plan.passes.logPrefix;
    givePassesInParameters(first, second, run.video.codec, plan.passes.logPrefix);
    return {step(first, plan.passes.firstShare, false),
            step(second, 1 - plan.passes.firstShare, true)};
}

} // namespace

namespace PlanRenderer {

QList<EncodeStep> render(const EncodePlan &plan, QStringList *workFiles)
{
    const CopyStep::RunStreams run = streamsOf(plan);
    CommandLine::CommandParts parts = partsOf(plan, run);
    if (plan.copyCut.joinable && !plan.passes.twoPasses)
        return CopyCutCommand::steps(plan, parts, run, workFiles);
    if (plan.passes.twoPasses)
        return twoPasses(plan, parts, run);
    cut(parts, plan, true);
    EncodeStep only = step(parts, 1.0, true);
    if (plan.cuts.isEmpty())
        only.copy = CopyStep::of(plan, run, {StreamCopyCommand::Input{plan.sourcePath, {}, {}, 0}}, {});
    only.kind = only.copy ? EncodeStep::Kind::Copy : EncodeStep::Kind::Encode;
    return {only};
}

} // namespace PlanRenderer
