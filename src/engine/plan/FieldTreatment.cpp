#include "engine/plan/FieldTreatment.h"

#include <numeric>

namespace {

using Interlacing = PictureChoices::Interlacing;
using Fields = PictureMeasures::Fields;

FieldTreatment::Kind automatic(const PlanContext &context)
{
    const SourceFacts &source = context.source();
    switch (context.request.picture.fields) {
    case Fields::Unknown:
        return source.known && source.video.interlaced ? FieldTreatment::Kind::Flagged
                                                       : FieldTreatment::Kind::None;
    case Fields::Progressive:
        return source.known && source.video.interlaced ? FieldTreatment::Kind::Unflagged
                                                       : FieldTreatment::Kind::None;
    case Fields::Interlaced:
        return FieldTreatment::Kind::Whole;
    case Fields::Mixed:
        return FieldTreatment::Kind::Combed;
    case Fields::Telecined:
        return FieldTreatment::Kind::FilmRate;
    }
    return FieldTreatment::Kind::None;
}

Filter bwdif(const QString &which)
{
    return {QStringLiteral("bwdif"), QStringLiteral("mode=send_frame:deint=") + which, {}, {}};
}

} // namespace

Filter FieldTreatment::fieldDetector()
{
    // A frame counts as combed only well past its whole-frame likeness (ffmpeg's own bar, 1.04,
    // takes the fine moving lines of a test card for fields).
    return {QStringLiteral("idet"), QStringLiteral("intl_thres=1.5"), {}, {}};
}

FieldTreatment FieldTreatment::of(const PlanContext &context)
{
    FieldTreatment treatment;
    // Fields are kept for a target that makes fields itself.
    if (context.target.video.interlaced || !context.target.video.present)
        return treatment;
    switch (context.request.settings.picture.interlacing) {
    case Interlacing::Off:
        break;
    case Interlacing::Deinterlace:
        treatment.kind = Kind::Whole;
        break;
    case Interlacing::Detelecine:
        treatment.kind = Kind::FilmRate;
        break;
    case Interlacing::Auto:
        treatment.kind = automatic(context);
        break;
    }
    return treatment;
}

FilterChain FieldTreatment::filters() const
{
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::Flagged:
        // One frame per frame, each made whole from both its fields; frames already whole
        // are left alone.
        return {bwdif(QStringLiteral("interlaced"))};
    case Kind::Unflagged:
        // Marked as what they are, so that the output does not say "fields" either.
        return {{QStringLiteral("setfield"), QStringLiteral("prog"), {}, {}}};
    case Kind::Whole:
        return {fieldDetector(), bwdif(QStringLiteral("all"))};
    case Kind::Combed:
        return {fieldDetector(), bwdif(QStringLiteral("interlaced"))};
    case Kind::FilmRate:
        // Each frame rebuilt from the fields that belong together; one left combed (a cut,
        // a stretch made as video) is made whole; then the one repeated frame in five goes.
        return {{QStringLiteral("fieldmatch"), {}, {}, {}},
                bwdif(QStringLiteral("interlaced")),
                {QStringLiteral("decimate"), {}, {}, {}}};
    }
    return {};
}

QString FieldTreatment::forcesConversion() const
{
    switch (kind) {
    case Kind::None:
    case Kind::Flagged: // as ever: a stream that fits is copied with its fields
    case Kind::Unflagged: // and one whose fields are whole frames
        return {};
    case Kind::Whole:
    case Kind::Combed:
        return QStringLiteral("it is deinterlaced");
    case Kind::FilmRate:
        return QStringLiteral("its film rate is restored");
    }
    return {};
}

QString FieldTreatment::filmRate(const SourceFacts &source)
{
    const qint64 num = qint64(source.video.fpsNum) * 4;
    const qint64 den = qint64(source.video.fpsDen) * 5;
    if (!source.known || num <= 0 || den <= 0)
        return QStringLiteral("24000/1001"); // NTSC's film, the telecined kind there is
    const qint64 common = std::gcd(num, den);
    if (den == common)
        return QString::number(num / common);
    return QStringLiteral("%1/%2").arg(num / common).arg(den / common);
}

double FieldTreatment::filmFps(const SourceFacts &source)
{
    const double fps = source.known ? source.video.fps() : 0;
    return fps > 0 ? fps * 4 / 5 : 24000.0 / 1001;
}
