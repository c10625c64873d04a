#pragma once

#include <QString>

#include "engine/plan/EncodePlan.h"
#include "engine/plan/PlanRequest.h"

/**
 * How large an output will be, foreseen before anything runs: bit rate times length where a
 * rate is set, the source's own rate for a copied stream, and for constant quality a
 * per-codec estimate of bits per pixel measured on ordinary footage (bench/). A size target
 * is its size. Rough by nature; good enough to show that a GIF of five minutes is a bad idea.
 */
namespace OutputEstimate {

/// Bytes; 0 when it cannot be foreseen (no length known).
qint64 expectedBytes(const PlanRequest &request, const EncodePlan &plan);

/// Pixels per second the encoder makes for the plan's picture; 0 when no picture is encoded
/// (a copied or absent video stream).
double pixelsPerSecond(const PlanRequest &request, const EncodePlan &plan);

/// "about 12 MB", "about 1.4 GB"; empty for 0.
QString sizeText(qint64 bytes);

} // namespace OutputEstimate
