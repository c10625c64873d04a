#include "engine/plan/OutputEstimate.h"

#include <cmath>

#include <QSizeF>

#include "engine/encoders/CodecArgs.h"
#include "engine/encoders/EncoderCatalogue.h"
#include "engine/plan/OptionValues.h"
#include "engine/plan/ProfileTarget.h"
#include "engine/cut/CutRanges.h"

namespace OutputEstimate {

namespace {

// The container's own share: headers and index, about 2 %.
constexpr double ContainerShare = 1.02;

// Bits per pixel of the picture at the three qualities (high, standard, low), measured on
// camera footage and screen recordings at 720p and 1080p (bench/bench_quality.sh).
double bitsPerPixel(const QString &encoder, int quality)
{
    const EncoderInfo *e = EncoderCatalogue::find(encoder);
    if (!e || e->bitsPerPixel[0] == 0)
        return 0.15;
    return e->bitsPerPixel[std::clamp(quality, 0, 2)];
}

// The picture the encoder writes: the box or size of the options applied to the source.
QSizeF outputPicture(const PlanRequest &request, const ProfileTarget &target)
{
    const SourceFacts::Video &v = request.source.video;
    const QSize shown = TargetFit::displaySize(v);
    using R = OptionValues::Resolution;
    switch (target.video.size.kind) {
    case R::Kind::Exact: return QSizeF(target.video.size.width, target.video.size.height);
    case R::Kind::FitWithin:
        return QSizeF(TargetFit::fitWithin(shown.width(), shown.height(), target.video.size.width,
                                           target.video.size.height));
    case R::Kind::Source: break;
    }
    return QSizeF(v.width, v.height);
}

double outputFps(const PlanRequest &request, const ProfileTarget &target)
{
    const double source = request.source.video.fps() > 0 ? request.source.video.fps() : 25.0;
    using F = OptionValues::FrameRate;
    switch (target.video.rate.kind) {
    case F::Kind::Exact: return target.video.rate.value;
    case F::Kind::Cap: return std::min(source, target.video.rate.value);
    case F::Kind::Source: break;
    }
    return source;
}

} // namespace

qint64 expectedBytes(const PlanRequest &request, const EncodePlan &plan)
{
    const SourceFacts &source = request.source;
    const qint64 lengthMs = plan.cuts.isEmpty() ? source.durationMs : CutRanges::lengthMs(plan.cuts);
    const double seconds = lengthMs / 1000.0;
    if (seconds <= 0 || !plan.problem.isEmpty())
        return 0;
    // A size target with a picture fills its size; sound alone takes the rate the size allowed,
    // which the box's rate may hold below it.
    if (plan.sizeLimitBytes > 0 && plan.videoKbps > 0)
        return plan.sizeLimitBytes;
    if (plan.sizeLimitBytes > 0)
        return std::min(plan.sizeLimitBytes,
                        qint64(plan.soundKbps * 1000.0 * seconds / 8 * ContainerShare));
    const ProfileTarget target = ProfileTarget::from(request.settings);

    const StreamPlan *video = plan.first(StreamPlan::Kind::Video);
    const StreamPlan *audio = plan.first(StreamPlan::Kind::Audio);
    double videoBitsPerSecond = 0;
    if (plan.copiesVideo()) {
        videoBitsPerSecond = double(source.video.bitRate);
    } else if (video && video->convertsSourceStream()) {
        using B = OptionValues::VideoRate;
        const QSizeF picture = outputPicture(request, target);
        const double pixelsPerSecond = picture.width() * picture.height() * outputFps(request, target);
        switch (target.video.bitRate.kind) {
        case B::Kind::Kbps: videoBitsPerSecond = target.video.bitRate.kbps * 1000.0; break;
        case B::Kind::Quality:
            videoBitsPerSecond = pixelsPerSecond * bitsPerPixel(target.video.encoder, int(target.video.bitRate.quality));
            if (target.video.peakBitRate > 0)
                videoBitsPerSecond = std::min(videoBitsPerSecond, double(target.video.peakBitRate));
            break;
        case B::Kind::Default:
        case B::Kind::TargetSize:
            videoBitsPerSecond = pixelsPerSecond * bitsPerPixel(target.video.encoder, 1);
            break;
        }
    }

    double audioBitsPerSecond = 0;
    if (plan.copiesAudio()) {
        audioBitsPerSecond = double(source.audio.bitRate);
    } else if (audio && audio->convertsSourceStream()) {
        if (target.audio.codec == QLatin1String("flac"))
            // Lossless sound is about 60 % of its PCM rate.
            audioBitsPerSecond = 0.6 * 16 * (target.audio.sampleRate > 0 ? target.audio.sampleRate : source.audio.sampleRate)
                                 * (target.audio.channels > 0 ? target.audio.channels : std::max(1, source.audio.channels));
        else
            audioBitsPerSecond = (target.audio.kbps > 0 ? target.audio.kbps : 128) * 1000.0;
    }
    return qint64((videoBitsPerSecond + audioBitsPerSecond) * seconds / 8 * ContainerShare);
}

double pixelsPerSecond(const PlanRequest &request, const EncodePlan &plan)
{
    // Nothing is encoded of a copied picture, nor of one dropped.
    const StreamPlan *video = plan.first(StreamPlan::Kind::Video);
    if (!video || video->action != StreamPlan::Action::Convert)
        return 0;
    const ProfileTarget target = ProfileTarget::from(request.settings);
    QSizeF picture = outputPicture(request, target);
    // Nothing known of the source: count it as an ordinary HD picture.
    if (picture.isEmpty())
        picture = QSizeF(1280, 720);
    return picture.width() * picture.height() * outputFps(request, target);
}

QString sizeText(qint64 bytes)
{
    if (bytes <= 0)
        return {};
    const double mb = bytes / 1e6;
    if (mb >= 1000)
        return QStringLiteral("about %1 GB").arg(mb / 1000, 0, 'f', 1);
    if (mb >= 10)
        return QStringLiteral("about %1 MB").arg(std::lround(mb));
    if (mb >= 1)
        return QStringLiteral("about %1 MB").arg(mb, 0, 'f', 1);
    return QStringLiteral("about %1 kB").arg(std::max<long>(1, std::lround(bytes / 1e3)));
}

} // namespace OutputEstimate
