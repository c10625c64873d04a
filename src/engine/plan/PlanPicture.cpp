#include "engine/plan/PlanStages.h"

#include <cmath>

#include "engine/EncoderSpeed.h"
#include "engine/encoders/EncoderSpeedOption.h"
#include "engine/plan/ProfileTarget.h"
#include "engine/plan/PictureWords.h"

namespace {

using OptionValues::FrameRate;
using OptionValues::Resolution;
using OptionValues::VideoRate;

bool isEightBit(const QString &pixelFormat)
{
    return !pixelFormat.contains(QLatin1String("10")) && !pixelFormat.contains(QLatin1String("12"));
}

int evenNearest(int value)
{
    return std::max(2, 2 * int(std::lround(value / 2.0)));
}

// A field-stored picture for a target of whole frames: one frame per frame, each made whole
// from both its fields; frames already whole are left alone.
const QString Deinterlace = QStringLiteral("bwdif=mode=send_frame:deint=interlaced");

QString gifPalette()
{
    // A palette made for the clip; "diff" weighs what moves, where a GIF's eye goes.
    return QStringLiteral("split[a][b];[a]palettegen=stats_mode=diff[p];[b][p]paletteuse=dither="
                          "bayer:bayer_scale=3");
}

// The picture's size is known, so filters can be chosen for it rather than left to the encoder.
bool knownPicture(const SourceFacts &source)
{
    return source.known && source.hasVideo && source.video.width > 0 && source.video.height > 0;
}

double sourceFps(const SourceFacts &source)
{
    return source.known ? source.video.fps() : 0;
}

// The stored size of the picture made: fitted into the box, the exact size, or the source's
// own made even; invalid where the source's size is not known.
QSize madeSize(const PlanContext &context)
{
    const SourceFacts &source = context.source();
    const Resolution &resolution = context.resolution;
    if (resolution.kind == Resolution::Kind::Exact)
        return TargetFit::exactSize(context.target);
    if (!knownPicture(source))
        return {};
    if (resolution.kind == Resolution::Kind::FitWithin) {
        const QSize shown = TargetFit::displaySize(source.video);
        return TargetFit::fitWithin(shown.width(), shown.height(), resolution.width,
                                    resolution.height);
    }
    // 4:2:0 pictures have even sides; an odd source goes to the nearest even size.
    const QSize size = TargetFit::turnedSize(source.video);
    if (context.isGif)
        return size;
    return {evenNearest(size.width()), evenNearest(size.height())};
}

// The filter that brings the picture to the size the options ask; empty when it already is.
QString sizeFilter(const PlanContext &context)
{
    const SourceFacts &source = context.source();
    const Resolution &resolution = context.resolution;
    const bool known = knownPicture(source);
    switch (resolution.kind) {
    case Resolution::Kind::FitWithin:
        if (known) {
            const QSize fitted = madeSize(context);
            const bool square = source.video.sarNum <= 0 || source.video.sarDen <= 0 ||
                                source.video.sarNum == source.video.sarDen;
            if (fitted != TargetFit::turnedSize(source.video) || !square)
                return QStringLiteral("scale=%1:%2,setsar=1")
                        .arg(fitted.width())
                        .arg(fitted.height());
            return {};
        }
        return QStringLiteral("scale='min(%1,iw)':'min(%2,ih)':force_original_aspect_ratio=decrease"
                              ":force_divisible_by=2,setsar=1")
                .arg(resolution.width)
                .arg(resolution.height);
    case Resolution::Kind::Exact:
        // The encoder's own size option does it.
        return {};
    case Resolution::Kind::Source:
        if (known && !context.isGif) {
            const QSize size = madeSize(context);
            if (size != TargetFit::turnedSize(source.video))
                return QStringLiteral("scale=%1:%2").arg(size.width()).arg(size.height());
        }
        return {};
    }
    return {};
}

bool needsToneMap(const PlanContext &context)
{
    const SourceFacts &source = context.source();
    return knownPicture(source) && source.video.isHdr() &&
           isEightBit(context.target.video.pixelFormat);
}

QStringList pictureFilters(const PlanContext &context)
{
    const SourceFacts &source = context.source();
    QStringList filters;
    // Fields are made whole before anything looks at the picture: frames dropped, scaled
    // or tone-mapped as fields would show their comb.
    if (source.known && source.video.interlaced && !context.target.video.interlaced)
        filters << Deinterlace;
    // A rate above the cap is brought down first, so that nothing after it works on
    // frames that will be dropped; a rate at or under the cap is left alone. Without the
    // source's rate the encoder applies the cap itself.
    const FrameRate &frameRate = context.frameRate;
    if (frameRate.kind == FrameRate::Kind::Cap && sourceFps(source) > frameRate.value + 0.01)
        filters << QStringLiteral("fps=") + frameRate.text;
    if (needsToneMap(context))
        filters << EncodePlanner::toneMapFilter();
    if (const QString size = sizeFilter(context); !size.isEmpty())
        filters << size;
    if (context.isGif)
        filters << gifPalette();
    return filters;
}

QString rateWords(const PlanContext &context)
{
    switch (context.videoRate.kind) {
    case VideoRate::Kind::Kbps:
        return QStringLiteral("-b %1k").arg(context.videoRate.kbps);
    case VideoRate::Kind::Quality:
        return EncodePlanner::qualityArguments(context.target.video.encoder,
                                               int(context.videoRate.quality));
    case VideoRate::Kind::TargetSize:
    case VideoRate::Kind::Default:
        break;
    }
    return {};
}

QString frameRateWords(const PlanContext &context)
{
    const FrameRate &frameRate = context.frameRate;
    if (frameRate.kind == FrameRate::Kind::Exact)
        return QStringLiteral("-r ") + frameRate.text;
    if (frameRate.kind == FrameRate::Kind::Cap && sourceFps(context.source()) <= 0)
        return QStringLiteral("-fpsmax ") + frameRate.text;
    return {};
}

} // namespace

namespace PlanStages {

EncodePlan planPicture(const PlanContext &context, EncodePlan plan)
{
    const ConversionSettings &s = context.request.settings;
    for (StreamPlan &video : plan.streams) {
        if (video.kind != StreamPlan::Kind::Video || video.action == StreamPlan::Action::Copy)
            continue;
        video.codecOptions = EncoderSpeedOption::apply(s.strVideoCodecOptions, s.speed);
        if (!context.target.video.present)
            continue;
        video.filters = pictureFilters(context);
        video.pictureSize = madeSize(context);
        if (context.resolution.kind == Resolution::Kind::Exact) {
            const QSize size = video.pictureSize;
            video.size = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        }
        video.rate = rateWords(context);
        video.frameRate = frameRateWords(context);
        if (needsToneMap(context)) {
            video.tags =
                    QStringLiteral("-color_primaries bt709 -color_trc bt709 -colorspace bt709");
            plan.toneMaps = true;
        }
    }
    return plan;
}

} // namespace PlanStages
