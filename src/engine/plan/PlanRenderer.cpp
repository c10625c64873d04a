#include "engine/plan/PlanRenderer.h"

#include "engine/CodecArgs.h"
#include "engine/CommandLine.h"
#include "platform/PlatformPaths.h"

namespace {

using Kind = StreamPlan::Kind;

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

} // namespace

namespace PlanRenderer {

QList<EncodeStep> render(const EncodePlan &plan)
{
    const CommandLine::CommandParts parts = partsOf(plan);
    if (!plan.passes.twoPasses)
        return {step(parts, 1.0, true)};

    CommandLine::CommandParts first = parts;
    first.format = QStringLiteral("null");
    first.audioCodecOptions.clear();
    first.audioFilters.clear();
    first.audioRate.clear();
    first.sampleRate.clear();
    // Both passes must see the same frames: the null muxer of the first and the file's muxer
    // of the second would otherwise each add or drop frames their own way.
    first.passOptions = QStringLiteral("-fps_mode passthrough -pass 1 -an");
    first.passLogFile = plan.passes.logPrefix;
    first.output = PlatformPaths::nullDevice();
    CommandLine::CommandParts second = parts;
    second.passOptions = QStringLiteral("-fps_mode passthrough -pass 2");
    second.passLogFile = plan.passes.logPrefix;
    giveX265ItsPasses(first, second, plan.passes.logPrefix);
    return {step(first, plan.passes.firstShare, false),
            step(second, 1 - plan.passes.firstShare, true)};
}

} // namespace PlanRenderer
