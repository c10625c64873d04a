#pragma once

#include <QString>

#include "engine/plan/StreamValues.h"

// A picture choice the plan makes and tests name too.
namespace EncodePlanner {

/// The filters that make 10-bit HDR (PQ or HLG) into 8-bit BT.709.
FilterChain toneMapChain();
/// The same, as the encoder is given it.
QString toneMapFilter();

} // namespace EncodePlanner
