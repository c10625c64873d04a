#pragma once

#include <QStringList>

/// One audio codec of a profile type, like VideoCodecEntry.
struct AudioCodecEntry
{
    QString name;
    QString codecArgs;
    QStringList bitrates;
    QStringList sampleRates;

    friend bool operator==(const AudioCodecEntry &, const AudioCodecEntry &) = default;
};
