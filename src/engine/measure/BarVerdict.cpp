#include "engine/measure/BarVerdict.h"

#include <algorithm>
#include <vector>

namespace {

// Points that see the picture begin within a sixty-fourth of the side (8 pixels at least)
// agree on where it begins: a compressed edge rings into the bar by up to a block of its
// transform, most at a low rate.
int agreeWithin(int side)
{
    return std::max(8, side / 64);
}
// Fewer points that saw a picture than this say nothing of bars.
constexpr int FewestPoints = 6;

// The bar at one edge from the black each point saw there.
int barOf(std::vector<int> black, int side)
{
    const int agree = agreeWithin(side);
    std::sort(black.begin(), black.end());
    // The most points agreeing: the bar's end; on a tie the smaller, which cuts less.
    int end = 0, most = 0;
    for (std::size_t i = 0; i < black.size(); ++i) {
        const auto last = std::upper_bound(black.begin(), black.end(), black[i] + agree);
        const int agreeing = int(last - (black.begin() + std::ptrdiff_t(i)));
        if (agreeing > most) {
            most = agreeing;
            end = black[i];
        }
    }
    // Something inside the bar at any point keeps the edge.
    if (black.front() < end - agree)
        return 0;
    return black.front();
}

int alignedDown(int value, int step)
{
    return value / step * step;
}

} // namespace

namespace BarVerdict {

PictureMeasures::CropBox of(const QList<BlackEdges> &points, int width, int height, int stepX,
                            int stepY)
{
    PictureMeasures::CropBox box;
    box.measured = true;
    std::vector<int> top, bottom, left, right;
    for (const BlackEdges &point : points) {
        if (point.allBlack)
            continue;
        top.push_back(point.top);
        bottom.push_back(point.bottom);
        left.push_back(point.left);
        right.push_back(point.right);
    }
    if (int(top.size()) < FewestPoints || width <= 0 || height <= 0)
        return box;
    const int alongX = std::max(2, stepX), alongY = std::max(2, stepY);
    box.top = alignedDown(barOf(top, height), alongY);
    box.bottom = alignedDown(barOf(bottom, height), alongY);
    box.left = alignedDown(barOf(left, width), alongX);
    box.right = alignedDown(barOf(right, width), alongX);
    // A picture that is nearly all bar is a dark one, not a thin film.
    if (box.top + box.bottom > height * 3 / 4)
        box.top = box.bottom = 0;
    if (box.left + box.right > width * 3 / 4)
        box.left = box.right = 0;
    return box;
}

} // namespace BarVerdict
