#pragma once

#include <QString>

#include "engine/EncoderSpeed.h"

/// The speed choice carried into an encoder's own words, by the option the encoder catalogue
/// holds for it.
namespace EncoderSpeedOption {

/// The codec arguments with the encoder's speed setting moved for the choice: x264/x265
/// "-preset", VP9 "-cpu-used", SVT-AV1 "-preset". Balanced and other encoders: unchanged.
QString apply(const QString &codecArgs, EncoderSpeed speed);

} // namespace EncoderSpeedOption
