#pragma once

#include "engine/measure/LumaPlane.h"

/**
 * How far black reaches in from each edge of one frame: the rows and columns, counted from the
 * edge, in which no pixel is brighter than black. Judged by the brightest pixels, not the
 * average, so that a small mark (a logo, a line of credits, a subtitle) keeps its row and
 * column as picture; a single bright pixel alone is taken for noise.
 */
struct BlackEdges
{
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    /// Nothing brighter than black anywhere (a fade, a black frame): it says nothing of bars.
    bool allBlack = false;

    /// The frame as the plane shows it.
    static BlackEdges of(const LumaPlane &plane);
    /// Black reaching as far as it does in both: what two frames of one point agree on.
    static BlackEdges common(const BlackEdges &a, const BlackEdges &b);
};
