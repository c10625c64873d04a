#pragma once

#include <QString>

// The encoder's words for two picture choices, which tests name too.
namespace EncodePlanner {

/// The constant-quality arguments of an encoder at a quality ("-crf 23"); empty for encoders
/// without such a scale.
QString qualityArguments(const QString &encoder, int quality);

/// The filter chain that makes 10-bit HDR (PQ or HLG) into 8-bit BT.709.
QString toneMapFilter();

} // namespace EncodePlanner
