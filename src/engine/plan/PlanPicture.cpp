#include "engine/plan/PlanStages.h"

#include <algorithm>
#include <cmath>

#include "engine/EncoderSpeed.h"
#include "engine/encoders/EncoderCatalogue.h"
#include "engine/plan/FieldTreatment.h"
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

FilterChain gifPalette()
{
    // A palette made for the clip; "diff" weighs what moves, where a GIF's eye goes.
    const QString a = QStringLiteral("a"), b = QStringLiteral("b"), p = QStringLiteral("p");
    return {{QStringLiteral("split"), {}, {}, {a, b}},
            {QStringLiteral("palettegen"), QStringLiteral("stats_mode=diff"), {a}, {p}},
            {QStringLiteral("paletteuse"), QStringLiteral("dither=bayer:bayer_scale=3"), {b, p}, {}}};
}

FilterChain scaled(const QString &size, bool squarePixels)
{
    FilterChain chain{{QStringLiteral("scale"), size, {}, {}}};
    if (squarePixels)
        chain.append({QStringLiteral("setsar"), QStringLiteral("1"), {}, {}});
    return chain;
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

// The rate of the picture once its fields are seen to: a film restored runs at its own.
double madeFps(const PlanContext &context, const FieldTreatment &fields)
{
    if (fields.kind == FieldTreatment::Kind::FilmRate)
        return FieldTreatment::filmFps(context.source());
    return sourceFps(context.source());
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

// The filters that bring the picture to the size the options ask; none when it already is.
FilterChain sizeFilter(const PlanContext &context)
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
                return scaled(QStringLiteral("%1:%2").arg(fitted.width()).arg(fitted.height()), true);
            return {};
        }
        return scaled(QStringLiteral("'min(%1,iw)':'min(%2,ih)':force_original_aspect_ratio=decrease"
                                     ":force_divisible_by=2")
                              .arg(resolution.width)
                              .arg(resolution.height),
                      true);
    case Resolution::Kind::Exact:
        // The encoder's own size option does it.
        return {};
    case Resolution::Kind::Source:
        if (known && !context.isGif) {
            const QSize size = madeSize(context);
            if (size != TargetFit::turnedSize(source.video))
                return scaled(QStringLiteral("%1:%2").arg(size.width()).arg(size.height()), false);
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

FilterChain pictureFilters(const PlanContext &context, const FieldTreatment &fields)
{
    FilterChain filters;
    // Fields are made whole before anything looks at the picture: frames dropped, scaled
    // or tone-mapped as fields would show their comb.
    filters << fields.filters();
    // A rate above the cap is brought down first, so that nothing after it works on
    // frames that will be dropped; a rate at or under the cap is left alone. Without the
    // source's rate the encoder applies the cap itself.
    const FrameRate &frameRate = context.frameRate;
    if (frameRate.kind == FrameRate::Kind::Cap && madeFps(context, fields) > frameRate.value + 0.01)
        filters << Filter{QStringLiteral("fps"), frameRate.text, {}, {}};
    if (needsToneMap(context))
        filters << EncodePlanner::toneMapChain();
    filters << sizeFilter(context);
    if (context.isGif)
        filters << gifPalette();
    return filters;
}

// A quality is the value at that level of the encoder's own scale; an encoder without one is
// left at its own.
RateChoice rateOf(const PlanContext &context, const QString &encoder)
{
    switch (context.videoRate.kind) {
    case VideoRate::Kind::Kbps:
        return RateChoice::kbps(context.videoRate.kbps);
    case VideoRate::Kind::Quality:
        if (const EncoderInfo *info = EncoderCatalogue::find(encoder); info && info->hasQualityScale())
            return RateChoice::quality(info->qualityLevels[std::clamp(int(context.videoRate.quality), 0, 2)]);
        break;
    case VideoRate::Kind::TargetSize:
    case VideoRate::Kind::Default:
        break;
    }
    return {};
}

FrameRateRule frameRateOf(const PlanContext &context, const FieldTreatment &fields)
{
    const FrameRate &frameRate = context.frameRate;
    if (frameRate.kind == FrameRate::Kind::Exact)
        return {FrameRateRule::Kind::Fixed, frameRate.text};
    // A restored film is stamped at its own rate, or at the cap that brought it under.
    if (fields.kind == FieldTreatment::Kind::FilmRate) {
        if (frameRate.kind == FrameRate::Kind::Cap && madeFps(context, fields) > frameRate.value + 0.01)
            return {FrameRateRule::Kind::Fixed, frameRate.text};
        return {FrameRateRule::Kind::Fixed, FieldTreatment::filmRate(context.source())};
    }
    if (frameRate.kind == FrameRate::Kind::Cap && sourceFps(context.source()) <= 0)
        return {FrameRateRule::Kind::AtMost, frameRate.text};
    return {};
}

// The encoder's speed option moved for the user's choice; Balanced is the profile's own.
CodecChoice atSpeed(CodecChoice codec, EncoderSpeed speed)
{
    const EncoderInfo *info = EncoderCatalogue::find(codec.encoder);
    if (speed == EncoderSpeed::Balanced || !info || !info->speedOption)
        return codec;
    codec.set(QLatin1String(info->speedOption),
              QLatin1String(speed == EncoderSpeed::Faster ? info->speedFaster : info->speedSmaller));
    return codec;
}

} // namespace

namespace PlanStages {

EncodePlan planPicture(const PlanContext &context, EncodePlan plan)
{
    const ConversionSettings &s = context.request.settings;
    for (StreamPlan &video : plan.streams) {
        if (video.kind != StreamPlan::Kind::Video || video.action == StreamPlan::Action::Copy)
            continue;
        video.codec = atSpeed(context.videoCodec, s.speed);
        if (!context.target.video.present)
            continue;
        const FieldTreatment fields = FieldTreatment::of(context);
        video.filters = pictureFilters(context, fields);
        video.pictureSize = madeSize(context);
        if (context.resolution.kind == Resolution::Kind::Exact)
            video.size = video.pictureSize;
        video.rate = rateOf(context, video.codec.encoder);
        video.frameRate = frameRateOf(context, fields);
        if (needsToneMap(context)) {
            const QString bt709 = QStringLiteral("bt709");
            video.tags = {{QStringLiteral("-color_primaries"), bt709},
                          {QStringLiteral("-color_trc"), bt709},
                          {QStringLiteral("-colorspace"), bt709}};
            plan.toneMaps = true;
        }
    }
    return plan;
}

} // namespace PlanStages
