#pragma once

#include <vector>

#include "profiles/AudioCodecEntry.h"
#include "profiles/VideoCodecEntry.h"

/// The codecs of the current profile type. Row i of a codec list shows entry i; rows
/// after the last entry (appended by a preset) have no entry.
struct ProfileCatalogue
{
    std::vector<VideoCodecEntry> videoCodecs;
    std::vector<AudioCodecEntry> audioCodecs;
};
