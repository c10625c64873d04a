#include "engine/plan/PlanStages.h"

#include <algorithm>
#include <cmath>

#include "engine/EncoderSpeed.h"
#include "engine/encoders/EncoderCatalogue.h"
#include "engine/plan/FieldTreatment.h"
#include "engine/plan/PictureCrop.h"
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

// The picture the size is made from: the source's, as its crop leaves it, with the user's
// turn added to the stream's own.
SourceFacts::Video keptPicture(const PlanContext &context)
{
    SourceFacts::Video video =
            PictureCrop::kept(context.source().video, PictureCrop::box(context.request));
    video.rotation = (video.rotation + context.request.settings.picture.rotate) % 360;
    return video;
}

bool turnedSideways(const PlanContext &context)
{
    const int rotate = context.request.settings.picture.rotate;
    return rotate == 90 || rotate == 270;
}

// The rate of the picture once its fields are seen to: a film restored runs at its own.
double madeFps(const PlanContext &context, const FieldTreatment &fields)
{
    if (fields.kind == FieldTreatment::Kind::FilmRate)
        return FieldTreatment::filmFps(context.source());
    return sourceFps(context.source());
}

// The stored size of the picture made: fitted into the box, the exact size (its sides
// swapped when the user turns the picture on its side), or the source's own made even;
// invalid where the source's size is not known.
QSize madeSize(const PlanContext &context)
{
    const SourceFacts &source = context.source();
    const Resolution &resolution = context.resolution;
    if (resolution.kind == Resolution::Kind::Exact) {
        const QSize exact = TargetFit::exactSize(context.target);
        return turnedSideways(context) ? exact.transposed() : exact;
    }
    if (!knownPicture(source))
        return {};
    const SourceFacts::Video picture = keptPicture(context);
    if (resolution.kind == Resolution::Kind::FitWithin) {
        const QSize shown = TargetFit::displaySize(picture);
        return TargetFit::fitWithin(shown.width(), shown.height(), resolution.width,
                                    resolution.height);
    }
    // 4:2:0 pictures have even sides; an odd source goes to the nearest even size.
    const QSize size = TargetFit::turnedSize(picture);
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
    const SourceFacts::Video picture = keptPicture(context);
    switch (resolution.kind) {
    case Resolution::Kind::FitWithin:
        if (known) {
            const QSize fitted = madeSize(context);
            const bool square = picture.sarNum <= 0 || picture.sarDen <= 0 ||
                                picture.sarNum == picture.sarDen;
            if (fitted != TargetFit::turnedSize(picture) || !square)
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
            if (size != TargetFit::turnedSize(picture))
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

// The filters the user asked for, in the order they are applied: noise out before sharpening
// (which would sharpen the noise too), then the turn, the mirror and the colour.
FilterChain userFilters(const PictureChoices &picture)
{
    using S = PictureChoices::Strength;
    FilterChain filters;
    const auto add = [&filters](const char *name, const QString &options = {}) {
        filters << Filter{QLatin1String(name), options, {}, {}};
    };
    // Spatial and temporal strengths of luma and chroma, doubled at each step.
    static const char *const denoise[] = {"", "2:1.5:3:2.25", "4:3:6:4.5", "8:6:12:9"};
    if (picture.denoise != S::Off)
        add("hqdn3d", QLatin1String(denoise[int(picture.denoise)]));
    // The luma only, on a 5x5 matrix: sharpened colour edges fringe.
    static const char *const sharpen[] = {"", "5:5:0.5", "5:5:1.0", "5:5:1.5"};
    if (picture.sharpen != S::Off)
        add("unsharp", QLatin1String(sharpen[int(picture.sharpen)]));
    if (picture.rotate == 90)
        add("transpose", QStringLiteral("clock"));
    if (picture.rotate == 180) {
        add("hflip");
        add("vflip");
    }
    if (picture.rotate == 270)
        add("transpose", QStringLiteral("cclock"));
    if (picture.flip == PictureChoices::Flip::Horizontal)
        add("hflip");
    if (picture.flip == PictureChoices::Flip::Vertical)
        add("vflip");
    // Colour taken out in the pixel format the picture has, so every encoder still gets the
    // planes it takes.
    if (picture.grayscale)
        add("hue", QStringLiteral("s=0"));
    return filters;
}

FilterChain pictureFilters(const PlanContext &context, const FieldTreatment &fields)
{
    FilterChain filters;
    // Fields are made whole before anything looks at the picture: frames dropped, scaled
    // or tone-mapped as fields would show their comb.
    filters << fields.filters();
    // Bars off before anything else works on them; what follows sees the picture kept.
    filters << PictureCrop::filter(context.source().video, PictureCrop::box(context.request));
    filters << userFilters(context.request.settings.picture);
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
