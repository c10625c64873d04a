#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

/**
 * The brightness of one decoded frame as it lies in the decoder's memory: rows of samples one
 * or two bytes wide, a sample every `step` bytes (packed formats interleave colour), with the
 * value that black has in the frame's range. Borrowed: valid while the frame is.
 */
struct LumaPlane
{
    const std::uint8_t *data = nullptr;
    int stride = 0; ///< bytes from one row to the next
    int step = 1;   ///< bytes from one sample to the next in a row
    int width = 0;
    int height = 0;
    bool wide = false; ///< two bytes a sample, in the machine's order
    int black = 16;    ///< the value of black: 16 << (depth - 8) in video range, 0 in full range
    int depth = 8;     ///< bits a sample

    const std::uint8_t *row(int y) const { return data + std::ptrdiff_t(y) * stride; }
    /// The sample at x of a row.
    int valueIn(const std::uint8_t *row, int x) const
    {
        const std::uint8_t *p = row + std::ptrdiff_t(x) * step;
        if (!wide)
            return *p;
        std::uint16_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
};
