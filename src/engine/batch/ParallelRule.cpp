/*
 * Divides the cores by those one encoder keeps busy: 8 cores at 7.0e6 pixels per second give 2.
 */
#include "engine/batch/ParallelRule.h"

#include <algorithm>
#include <cmath>

namespace ParallelRule {

int encodersAtOnce(double pixelsPerSecond, int cores)
{
    cores = std::max(1, cores);
    const int busy = pixelsPerSecond <= 0 ? 1 : std::clamp(int(std::ceil(pixelsPerSecond / PixelsPerCore)), 1, cores);
    return std::clamp(cores / busy, 1, MostAtOnce);
}

} // namespace ParallelRule
