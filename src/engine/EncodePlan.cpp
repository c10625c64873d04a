#include "engine/EncodePlan.h"

#include <cmath>

#include "engine/CodecArgs.h"
#include "engine/CommandLine.h"
#include "engine/EncoderSpeed.h"
#include "engine/OptionValues.h"
#include "engine/ProfileTarget.h"
#include "platform/PlatformPaths.h"

namespace EncodePlanner {

namespace {

using OptionValues::FrameRate;
using OptionValues::Resolution;
using OptionValues::VideoRate;

// Of the first pass's time, x264 spends less than on the second (it analyses faster).
constexpr double FirstPassShare = 0.4;
// What a size target leaves for the container's own bytes (index, headers): measured on MP4
// between 0.3 and 1.5 % of the file, so 3.5 % keeps every output below its size.
constexpr double ContainerShare = 0.035;
// Sound takes at most this part of a size target's budget; a small target lowers its rate.
constexpr double MaxSoundShare = 0.2;
constexpr int MinSoundKbps = 24;
constexpr int DefaultSoundKbps = 128;
constexpr int MinVideoKbps = 20;

// Streams we know how to check: anything else is always encoded.
bool copyableVideo(const QString &codec)
{
    return codec == QLatin1String("h264") || codec == QLatin1String("hevc") || codec == QLatin1String("vp9")
           || codec == QLatin1String("av1");
}

bool copyableAudio(const QString &codec)
{
    return codec == QLatin1String("aac") || codec == QLatin1String("mp3") || codec == QLatin1String("opus")
           || codec == QLatin1String("flac") || codec == QLatin1String("ac3");
}

// A copied stream keeps what only tells the container how to store it.
QString copyOptions(const QString &copyWords, const QStringList &words)
{
    QStringList kept{copyWords};
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &w = words.at(i);
        if (w == QLatin1String("-sn") || w == QLatin1String("-dn")) {
            kept << w;
        } else if ((w == QLatin1String("-tag:v") || w == QLatin1String("-movflags") || w == QLatin1String("-brand"))
                   && i + 1 < words.size()) {
            kept << w << words.at(i + 1);
            ++i;
        }
    }
    return kept.join(QLatin1Char(' '));
}

bool isEightBit(const QString &pixelFormat)
{
    return !pixelFormat.contains(QLatin1String("10")) && !pixelFormat.contains(QLatin1String("12"));
}

int evenNearest(int value)
{
    return std::max(2, 2 * int(std::lround(value / 2.0)));
}

// Sound whose stamps jump or overlap (millisecond stamps of Matroska, a camera's MP3) makes
// an encoder stamp its packets out of order; stretching or padding the samples to the stamps
// keeps them in order.
const QString StampsInOrder = QStringLiteral("aresample=async=1");

// The sound chain of a converted stream: the filters the codec options name ("-af"), with the
// one that keeps the stamps in order.
QString soundFilters(const QStringList &words)
{
    QStringList chain;
    for (const char *option : {"-af", "-filter:a"}) {
        const QString given = CodecArgs::value(words, {option});
        if (!given.isEmpty())
            chain << given;
    }
    const bool inStep = std::any_of(chain.cbegin(), chain.cend(), [](const QString &filters) {
        return filters.split(QLatin1Char(',')).contains(StampsInOrder);
    });
    if (!inStep)
        chain << StampsInOrder;
    return chain.join(QLatin1Char(','));
}

// A field-stored picture for a target of whole frames: one frame per frame, each made whole
// from both its fields; frames already whole are left alone.
const QString Deinterlace = QStringLiteral("bwdif=mode=send_frame:deint=interlaced");

QString gifPalette()
{
    // A palette made for the clip; "diff" weighs what moves, where a GIF's eye goes.
    return QStringLiteral("split[a][b];[a]palettegen=stats_mode=diff[p];[b][p]paletteuse=dither=bayer:bayer_scale=3");
}

} // namespace

QString toneMapFilter()
{
    return QStringLiteral("zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,"
                          "tonemap=tonemap=hable:desat=0,zscale=t=bt709:m=bt709:r=tv,format=yuv420p");
}

QString qualityArguments(const QString &encoder, int quality)
{
    // Per encoder: high, standard, low. Standard is each encoder's own default where it has one.
    struct Scale
    {
        const char *encoder;
        int levels[3];
        const char *format;
    };
    static const Scale scales[] = {
            {"libx264", {20, 23, 28}, "-crf %1"},
            {"libx265", {23, 27, 31}, "-crf %1"},
            {"libvpx-vp9", {28, 33, 40}, "-crf %1 -b:v 0"},
            {"libsvtav1", {28, 35, 43}, "-crf %1"},
            {"mpeg4", {3, 5, 9}, "-q:v %1"},
            {"libxvid", {3, 5, 9}, "-q:v %1"},
            {"mpeg2video", {3, 5, 9}, "-q:v %1"},
            {"flv", {3, 5, 9}, "-q:v %1"},
            {"h263", {3, 5, 9}, "-q:v %1"},
    };
    for (const Scale &s : scales) {
        if (encoder == QLatin1String(s.encoder))
            return QString::fromLatin1(s.format).arg(s.levels[std::clamp(quality, 0, 2)]);
    }
    return {};
}

EncodePlan plan(const PlanRequest &request)
{
    EncodePlan result;
    const ConversionSettings &s = request.settings;
    const std::optional<Resolution> resolution = OptionValues::parseResolution(s.strResolution);
    const std::optional<VideoRate> videoRate = OptionValues::parseVideoRate(s.strVideoBitrate);
    const std::optional<FrameRate> frameRate = OptionValues::parseFrameRate(s.strFrameRate);
    const std::optional<int> audioKbps = OptionValues::parseAudioRate(s.strAudioBitrate);
    const std::optional<int> sampleRate = OptionValues::parseSampleRate(s.strSampleRate);
    if (!resolution || !videoRate || !frameRate || !audioKbps || !sampleRate) {
        // The Convert command refuses these before a run; a caller that skipped it learns here.
        result.problem = QStringLiteral("an option cannot be used");
        return result;
    }

    const ProfileTarget target = ProfileTarget::from(s);
    const SourceFacts &source = request.source;
    const QStringList videoWords = CodecArgs::split(s.strVideoCodecOptions);
    const QStringList audioWords = CodecArgs::split(s.strAudioCodecOptions);
    const bool isGif = s.strFormat == QLatin1String("gif") || target.video.encoder == QLatin1String("gif");
    const bool sizeTarget = videoRate->kind == VideoRate::Kind::TargetSize;

    CommandLine::CommandParts parts = CommandLine::partsOf(s, request.sourcePath, request.outputPath);
    // The classic line's trial flag: no encoder our profiles name needs it, and without it an
    // encoder still on trial is refused rather than used unasked.
    parts.compliance.clear();
    parts.videoCodecOptions = EncoderSpeeds::apply(s.strVideoCodecOptions, s.speed);
    parts.resolution.clear();
    parts.videoRate.clear();
    parts.frameRate.clear();
    parts.audioRate = *audioKbps > 0 ? QStringLiteral("-ab %1k").arg(*audioKbps) : QString();
    parts.sampleRate = *sampleRate > 0 ? QStringLiteral("-ar %1").arg(*sampleRate) : QString();

    // Copying: only streams we can check, only where nothing the user changed asks otherwise,
    // and only when the check finds nothing that differs.
    const bool videoFits = target.video.present && copyableVideo(target.video.codec) && source.hasVideo
                           && TargetFit::videoMismatches(source, target, TargetFit::Check::Copy).isEmpty();
    const bool audioFits = target.audio.present && copyableAudio(target.audio.codec) && source.hasAudio
                           && TargetFit::audioMismatches(source, target, TargetFit::Check::Copy).isEmpty();
    if (sizeTarget) {
        // A size is only kept by copying when the whole file already is within it.
        const bool whole = (!source.hasVideo || videoFits) && (!source.hasAudio || audioFits);
        const bool small = source.fileBytes > 0 && source.fileBytes <= qint64(videoRate->megabytes * 1e6 * 0.97);
        result.copiesVideo = request.mayCopyVideo && request.mayCopyAudio && whole && small && source.hasVideo;
        result.copiesAudio = result.copiesVideo && source.hasAudio;
    } else {
        result.copiesVideo = request.mayCopyVideo && videoFits;
        result.copiesAudio = request.mayCopyAudio && audioFits;
    }

    if (result.copiesVideo) {
        parts.videoCodecOptions = copyOptions(QStringLiteral("-vcodec copy"), videoWords);
    } else if (target.video.present) {
        QStringList filters;
        const bool known = source.known && source.hasVideo && source.video.width > 0 && source.video.height > 0;
        // Fields are made whole before anything looks at the picture: frames dropped, scaled
        // or tone-mapped as fields would show their comb.
        if (source.known && source.video.interlaced && !target.video.interlaced)
            filters << Deinterlace;
        // A rate above the cap is brought down first, so that nothing after it works on
        // frames that will be dropped; a rate at or under the cap is left alone. Without the
        // source's rate the encoder applies the cap itself.
        const double sourceFps = source.known ? source.video.fps() : 0;
        if (frameRate->kind == FrameRate::Kind::Cap && sourceFps > 0) {
            if (sourceFps > frameRate->value + 0.01)
                filters << QStringLiteral("fps=") + frameRate->text;
        }
        const bool needsEven = !isGif;
        if (known && source.video.isHdr() && isEightBit(target.video.pixelFormat)) {
            filters << toneMapFilter();
            parts.videoTags = QStringLiteral("-color_primaries bt709 -color_trc bt709 -colorspace bt709");
            result.toneMaps = true;
        }
        switch (resolution->kind) {
        case Resolution::Kind::FitWithin:
            if (known) {
                const QSize shown = TargetFit::displaySize(source.video);
                const QSize fitted = TargetFit::fitWithin(shown.width(), shown.height(), resolution->width,
                                                          resolution->height);
                const bool square = source.video.sarNum <= 0 || source.video.sarDen <= 0
                                    || source.video.sarNum == source.video.sarDen;
                if (fitted != TargetFit::turnedSize(source.video) || !square)
                    filters << QStringLiteral("scale=%1:%2,setsar=1").arg(fitted.width()).arg(fitted.height());
            } else {
                filters << QStringLiteral("scale='min(%1,iw)':'min(%2,ih)':force_original_aspect_ratio=decrease"
                                          ":force_divisible_by=2,setsar=1")
                                   .arg(resolution->width)
                                   .arg(resolution->height);
            }
            break;
        case Resolution::Kind::Exact: {
            const QSize size = TargetFit::exactSize(target);
            parts.resolution = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            break;
        }
        case Resolution::Kind::Source:
            // 4:2:0 pictures have even sides; an odd source goes to the nearest even size.
            if (known && needsEven) {
                const QSize size = TargetFit::turnedSize(source.video);
                if (size.width() % 2 || size.height() % 2)
                    filters << QStringLiteral("scale=%1:%2").arg(evenNearest(size.width())).arg(evenNearest(size.height()));
            }
            break;
        }
        if (isGif)
            filters << gifPalette();
        parts.videoFilters = filters.join(QLatin1Char(','));

        switch (videoRate->kind) {
        case VideoRate::Kind::Kbps: parts.videoRate = QStringLiteral("-b %1k").arg(videoRate->kbps); break;
        case VideoRate::Kind::Quality:
            parts.videoRate = qualityArguments(target.video.encoder, int(videoRate->quality));
            break;
        case VideoRate::Kind::TargetSize:
        case VideoRate::Kind::Default: break;
        }
        if (frameRate->kind == FrameRate::Kind::Exact)
            parts.frameRate = QStringLiteral("-r ") + frameRate->text;
        else if (frameRate->kind == FrameRate::Kind::Cap && sourceFps <= 0)
            parts.frameRate = QStringLiteral("-fpsmax ") + frameRate->text;
    }

    if (result.copiesAudio) {
        parts.audioCodecOptions = copyOptions(QStringLiteral("-acodec copy"), audioWords);
        parts.audioRate.clear();
        parts.sampleRate.clear();
    } else if (target.audio.present && (source.hasAudio || !source.known)) {
        parts.audioCodecOptions =
                CodecArgs::without(audioWords, {"-af", "-filter:a"}).join(QLatin1Char(' '));
        parts.audioFilters = soundFilters(audioWords);
    }

    const auto step = [](const CommandLine::CommandParts &p, double share, bool writes) {
        return EncodeStep{CommandLine::arguments(p), CommandLine::displayText(p), share, writes};
    };
    if (!sizeTarget || result.copiesVideo) {
        result.steps << step(parts, 1.0, true);
        return result;
    }

    // A size target: the video rate is what the length leaves after the sound and the
    // container's share, found in two passes.
    const double seconds = source.durationMs / 1000.0;
    if (seconds <= 0) {
        result.problem = QStringLiteral("the length of the source is not known, so no rate can be found for %1 MB")
                                 .arg(videoRate->megabytes);
        return result;
    }
    result.sizeLimitBytes = qint64(videoRate->megabytes * 1e6);
    const double budgetKbps = result.sizeLimitBytes * 8 * (1 - ContainerShare) / seconds / 1000;
    if (!target.video.present || (source.known && !source.hasVideo)) {
        // Sound alone has no passes: its rate is what the size leaves, up to the box's.
        const double fitting = budgetKbps * request.rateScale;
        if (target.audio.present && source.hasAudio) {
            if (fitting < MinSoundKbps) {
                result.problem = QStringLiteral("%1 MB is too small for %2 s of sound")
                                         .arg(videoRate->megabytes)
                                         .arg(std::lround(seconds));
                return result;
            }
            result.soundKbps =
                    std::min(*audioKbps > 0 ? *audioKbps : DefaultSoundKbps, int(fitting));
            parts.audioRate = QStringLiteral("-ab %1k").arg(result.soundKbps);
        }
        result.steps << step(parts, 1.0, true);
        return result;
    }
    int soundKbps = 0;
    if (target.audio.present && source.hasAudio && !result.copiesAudio) {
        soundKbps = *audioKbps > 0 ? *audioKbps : DefaultSoundKbps;
        if (soundKbps > budgetKbps * MaxSoundShare) {
            soundKbps = std::max(MinSoundKbps, int(budgetKbps * MaxSoundShare));
            parts.audioRate = QStringLiteral("-ab %1k").arg(soundKbps);
        }
    } else if (result.copiesAudio) {
        soundKbps = int(source.audio.bitRate / 1000);
    }
    result.soundKbps = soundKbps;
    result.videoKbps = int((budgetKbps - soundKbps) * request.rateScale);
    if (result.videoKbps < MinVideoKbps) {
        result.problem = QStringLiteral("%1 MB is too small for %2 s of video").arg(videoRate->megabytes).arg(std::lround(seconds));
        return result;
    }
    parts.videoRate = QStringLiteral("-b %1k").arg(result.videoKbps);

    CommandLine::CommandParts first = parts;
    first.format = QStringLiteral("null");
    first.audioCodecOptions.clear();
    first.audioFilters.clear();
    first.audioRate.clear();
    first.sampleRate.clear();
    // Both passes must see the same frames: the null muxer of the first and the file's muxer
    // of the second would otherwise each add or drop frames their own way.
    first.passOptions = QStringLiteral("-fps_mode passthrough -pass 1 -an");
    first.passLogFile = request.passLogPrefix;
    first.output = PlatformPaths::nullDevice();
    CommandLine::CommandParts second = parts;
    second.passOptions = QStringLiteral("-fps_mode passthrough -pass 2");
    second.passLogFile = request.passLogPrefix;
    result.steps << step(first, FirstPassShare, false) << step(second, 1 - FirstPassShare, true);
    return result;
}

} // namespace EncodePlanner
