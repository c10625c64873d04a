#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "profiles/VideoCodecEntry.h"

class OptionList;
class ProfileStrings;

/**
 * What the video option page does, without the widgets: it holds the video half of the
 * catalogue, fills its four lists from it and reacts to the user's choice of a codec.
 * The page widget calls OnSelChangeCodec for every choice the user makes (also of the row
 * that was already selected); selections made by the loader never reach it.
 */
class VideoPageModel final
{
public:
    VideoPageModel(OptionList &codecBox, OptionList &resolutionBox, OptionList &bitrateBox,
                   OptionList &frameRateBox, std::vector<VideoCodecEntry> &videoCodecs,
                   ProfileStrings &strings);
    VideoPageModel(const VideoPageModel &) = delete;
    VideoPageModel &operator=(const VideoPageModel &) = delete;

    /// What a codec choice calls to select the profile's preset values again
    /// (ApplyPresetDefaults with kind 1).
    void setPresetDefaults(std::function<void()> handler) { m_presetDefaults = std::move(handler); }

    /// The one codec of a profile whose preset fixes it: while set, the single row of the
    /// codec list stands for this entry instead of the catalogue, so choosing it again
    /// restores that preset's arguments and lists. FillCodecList clears it.
    void setFixedCodec(std::optional<VideoCodecEntry> entry) { m_fixedCodec = std::move(entry); }
    const std::optional<VideoCodecEntry> &fixedCodec() const { return m_fixedCodec; }

    /// Refills all four lists from the catalogue, selects row 0 and takes its values.
    void FillCodecList();
    /// Appends the value lists of the entry for row and takes its encoder arguments;
    /// nothing happens for a row without an entry.
    void FillDependentLists(unsigned row);
    /// The user chose a codec.
    void OnSelChangeCodec();

    /// The entry that row of the codec list stands for, or nullptr.
    const VideoCodecEntry *entryForRow(unsigned row) const;

private:
    OptionList &m_codecBox;
    OptionList &m_resolutionBox;
    OptionList &m_bitrateBox;
    OptionList &m_frameRateBox;
    std::vector<VideoCodecEntry> &m_videoCodecs;
    ProfileStrings &m_strings;
    std::optional<VideoCodecEntry> m_fixedCodec;
    std::function<void()> m_presetDefaults;
};
