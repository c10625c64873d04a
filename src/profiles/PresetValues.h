#pragma once

#include <QString>
#include <QStringList>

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

    /// The preset's own value lists, in the elements a codec of "OptionData.xml" uses
    /// (VIDEO/SCALES, VIDEO/BITRATES, VIDEO/FRAMES, AUDIO/BITRATES, AUDIO/SAMPLERATES). For a
    /// profile of the type "specified", each one that is not empty stands in for the list of
    /// "DefData.xml", so a device can offer values the other devices must not.
    QStringList resolutions;
    QStringList videoBitrates;
    QStringList frameRates;
    QStringList audioBitrates;
    QStringList sampleRates;
};
