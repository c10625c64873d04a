/*
 * Declares the logic of an audio option page, which works on three option lists instead of
 * widgets. The lists, the codec table and the strings are held by reference, so their owner must
 * keep them alive as long as the model. Only the fixed codec and the preset handler belong to the
 * model, and both are empty until set.
 */
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "profiles/AudioCodecEntry.h"

class OptionList;
class ProfileStrings;

/// What the audio option page does, without the widgets; see VideoPageModel.
class AudioPageModel final
{
public:
    AudioPageModel(OptionList &codecBox, OptionList &bitrateBox, OptionList &sampleRateBox,
                   std::vector<AudioCodecEntry> &audioCodecs, ProfileStrings &strings);
    AudioPageModel(const AudioPageModel &) = delete;
    AudioPageModel &operator=(const AudioPageModel &) = delete;

    /// ApplyPresetDefaults with kind 2.
    void setPresetDefaults(std::function<void()> handler) { m_presetDefaults = std::move(handler); }

    // Replaces the whole entry; passing std::nullopt leaves no fixed codec.
    void setFixedCodec(std::optional<AudioCodecEntry> entry) { m_fixedCodec = std::move(entry); }
    const std::optional<AudioCodecEntry> &fixedCodec() const { return m_fixedCodec; }

    void FillCodecList();
    void FillDependentLists(unsigned row);
    void OnSelChangeCodec();

    const AudioCodecEntry *entryForRow(unsigned row) const;

private:
    OptionList &m_codecBox;
    OptionList &m_bitrateBox;
    OptionList &m_sampleRateBox;
    std::vector<AudioCodecEntry> &m_audioCodecs;
    ProfileStrings &m_strings;
    std::optional<AudioCodecEntry> m_fixedCodec;
    std::function<void()> m_presetDefaults;
};
