#pragma once

class OptionList;

/// The seven option lists of the two option pages, as the readers and the loader reach
/// them. The lists belong to whoever made them (the pages or a headless session).
struct OptionLists
{
    OptionList *videoCodec = nullptr;   // 1030, offers only its entries
    OptionList *resolution = nullptr;   // 1031
    OptionList *videoBitrate = nullptr; // 1032
    OptionList *frameRate = nullptr;    // 1022
    OptionList *audioCodec = nullptr;   // 1019, offers only its entries
    OptionList *audioBitrate = nullptr; // 1020
    OptionList *sampleRate = nullptr;   // 1021

    bool isComplete() const
    {
        return videoCodec && resolution && videoBitrate && frameRate && audioCodec &&
               audioBitrate && sampleRate;
    }
};
