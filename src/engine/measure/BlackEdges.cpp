#include "engine/measure/BlackEdges.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Above black by this much (in 8-bit steps) a pixel is picture: a night scene's faint light is
// well over it, the noise a compressed black bar carries well under it.
constexpr int BrighterBy = 10;
// A row or column with this many pixels brighter is picture; fewer is noise.
constexpr int FewestBright = 2;

// The count of bright pixels in each row and each column.
template <typename Read>
void count(const LumaPlane &plane, int threshold, std::vector<int> &rows, std::vector<int> &columns,
           Read read)
{
    rows.assign(std::size_t(plane.height), 0);
    columns.assign(std::size_t(plane.width), 0);
    int *column = columns.data();
    for (int y = 0; y < plane.height; ++y) {
        const std::uint8_t *row = plane.row(y);
        int bright = 0;
        for (int x = 0; x < plane.width; ++x) {
            const int b = read(row, x) > threshold;
            bright += b;
            column[x] += b;
        }
        rows[std::size_t(y)] = bright;
    }
}

// The lines from the start of `bright` that are black; its size when all are.
int blackFrom(const std::vector<int> &bright, bool fromEnd)
{
    const int size = int(bright.size());
    for (int i = 0; i < size; ++i) {
        if (bright[std::size_t(fromEnd ? size - 1 - i : i)] >= FewestBright)
            return i;
    }
    return size;
}

} // namespace

BlackEdges BlackEdges::of(const LumaPlane &plane)
{
    BlackEdges edges;
    if (!plane.data || plane.width <= 0 || plane.height <= 0) {
        edges.allBlack = true;
        return edges;
    }
    const int threshold = plane.black + (BrighterBy << (plane.depth - 8));
    std::vector<int> rows, columns;
    if (!plane.wide && plane.step == 1)
        count(plane, threshold, rows, columns, [](const std::uint8_t *row, int x) { return row[x]; });
    else
        count(plane, threshold, rows, columns,
              [&plane](const std::uint8_t *row, int x) { return plane.valueIn(row, x); });
    edges.top = blackFrom(rows, false);
    if (edges.top == plane.height) {
        edges.allBlack = true;
        return edges;
    }
    edges.bottom = blackFrom(rows, true);
    edges.left = blackFrom(columns, false);
    edges.right = blackFrom(columns, true);
    return edges;
}

BlackEdges BlackEdges::common(const BlackEdges &a, const BlackEdges &b)
{
    if (a.allBlack)
        return b;
    if (b.allBlack)
        return a;
    return {std::min(a.top, b.top), std::min(a.bottom, b.bottom), std::min(a.left, b.left),
            std::min(a.right, b.right), false};
}
