/*
 * Plans the conversion of one entry and keeps what a preview needs of it: the encoder's path, the
 * video filters as text and the crop rectangle. The caller's callback completes the request before
 * planning, and the crop is read from that same request, so both rest on the same measured bars.
 */
#include "app/PreviewPlan.h"

#include <QDir>

#include "engine/plan/EncodePlanner.h"
#include "engine/plan/PictureCrop.h"
#include "engine/plan/StreamWords.h"

namespace {

// The crop box in the upright frame, read off the crop filter the plan makes of it, so that
// the turn is worked out in one place.
QRect uprightBox(const PlanRequest &request)
{
    const FilterChain crop = PictureCrop::filter(request.source.video, PictureCrop::box(request));
    if (crop.isEmpty())
        return {};
    const QStringList n = crop.first().options.split(QLatin1Char(':'));
    if (n.size() != 4)
        return {};
    // The filter's options run width:height:x:y, while QRect takes the position first:
    // "1920:800:0:140" becomes QRect(0, 140, 1920, 800).
    return QRect(n.at(2).toInt(), n.at(3).toInt(), n.at(0).toInt(), n.at(1).toInt());
}

} // namespace

ConvertedPicture PreviewPlan::of(const BatchSource &entry, const ConversionSettings &settings,
                                 const std::function<void(PlanRequest &)> &measured)
{
    BatchSource whole = entry;
    whole.cuts = {};
    whole.copyCut = {};
    PlanRequest request = PlanRequest::forEntry(
            whole, settings,
            QDir::temp().filePath(QStringLiteral("cindervale-preview.") + settings.strFormat));
    request.passLogPrefix = QDir::temp().filePath(QStringLiteral("cindervale-preview"));
    if (measured)
        measured(request);
    ConvertedPicture picture;
    picture.encoder = settings.strEncoderPath;
    const EncodePlan plan = EncodePlanner::plan(request);
    const StreamPlan *video = plan.first(StreamPlan::Kind::Video);
    // Without a usable plan or a converted video stream, only the encoder is filled in.
    if (!plan.problem.isEmpty() || !video || !video->convertsSourceStream())
        return picture;
    picture.chain = StreamWords::filters(video->filters);
    picture.crop = uprightBox(request);
    return picture;
}
