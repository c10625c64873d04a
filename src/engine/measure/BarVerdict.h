#pragma once

#include <QList>

#include "engine/PictureMeasures.h"
#include "engine/measure/BlackEdges.h"

/**
 * Where a source's bars end, from the black seen at each edge at points spread over it, edge
 * by edge. A bar ends where most points see the picture begin (points agreeing within a few
 * pixels); points that see black reach further in are dark scenes and change nothing. A point
 * that sees anything inside that bar (a film that changes shape, credits, a logo, a subtitle
 * drawn into the bar) keeps the edge as it is. Each bar is rounded down to whole chroma
 * samples and an even number of pixels, so that nothing of the picture is ever cut.
 */
namespace BarVerdict {

/// The bars of a picture of that stored size, from the looks at its points (the frames seen
/// all black left out); measured, and empty when too few points saw a picture.
PictureMeasures::CropBox of(const QList<BlackEdges> &points, int width, int height, int stepX,
                            int stepY);

} // namespace BarVerdict
