#pragma once

#include <QString>

/// What one preset file says: the output format, the two codecs with their encoder
/// arguments, and the values the profile preselects. `resolution` is already joined:
/// "WxH", or the width text alone when it is "N/A" or "Keep original".
struct PresetValues
{
    QString outputFormat;
    QString videoCodec;
    QString videoCodecArgs;
    QString frameRate;
    QString videoBitrate;
    QString resolution;
    QString audioCodec;
    QString audioCodecArgs;
    QString audioBitrate;
    QString sampleRate;
};
