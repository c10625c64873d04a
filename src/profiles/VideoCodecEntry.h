#pragma once

#include <QStringList>

/// One video codec of a profile type: the name shown in the codec list, the encoder
/// arguments that select it, and the values it offers.
struct VideoCodecEntry
{
    QString name;
    QString codecArgs;
    QStringList resolutions;
    QStringList bitrates;
    QStringList frameRates;

    friend bool operator==(const VideoCodecEntry &, const VideoCodecEntry &) = default;
};
