#include "engine/measure/BarMeasurement.h"

#include <QList>

#include "engine/measure/BarVerdict.h"
#include "engine/measure/BlackEdges.h"
#include "engine/measure/PictureSampler.h"
#include "engine/plan/PictureCrop.h"

namespace {

// Enough points that a change of shape, a logo or a subtitle anywhere is seen; few frames at
// each, so that the look costs little.
constexpr int Points = 24;
constexpr int FramesEach = 3;

} // namespace

Measured BarMeasurement::measure(const BatchSource &source, RunFlags &flags)
{
    Measured measured;
    measured.name = QStringLiteral("black bars");
    PictureSampler sampler(flags);
    if (!sampler.open(source.path))
        return measured;
    QList<BlackEdges> points(Points, BlackEdges{0, 0, 0, 0, true});
    const PictureSampler::Ended ended =
            sampler.sample(Points, FramesEach, [&points](int point, const LumaPlane &plane) {
                points[point] = BlackEdges::common(points[point], BlackEdges::of(plane));
            });
    if (ended == PictureSampler::Ended::Stopped) {
        measured.stopped = true;
        return measured;
    }
    // A picture stored as fields keeps each field's rows whole: its chroma rows alternate.
    const int stepY = source.facts.video.interlaced ? 2 * sampler.chromaStepY() : sampler.chromaStepY();
    const PictureMeasures::CropBox bars =
            BarVerdict::of(points, sampler.width(), sampler.height(), sampler.chromaStepX(), stepY);
    SourceFacts::Video stored = source.facts.video;
    stored.width = sampler.width();
    stored.height = sampler.height();
    measured.found = PictureCrop::text(stored, bars);
    measured.feed = [bars](PlanRequest &request) { request.picture.bars = bars; };
    return measured;
}
