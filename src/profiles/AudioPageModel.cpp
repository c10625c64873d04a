/*
 * Fills the bitrate and sample rate boxes to suit the selected audio codec and passes that codec's
 * arguments to the profile strings. FillCodecList() rebuilds all three boxes, OnSelChangeCodec()
 * only the two dependent ones. FillDependentLists() appends, so its callers clear those two first.
 */
#include "profiles/AudioPageModel.h"

#include "profiles/OptionList.h"
#include "profiles/ProfileStrings.h"

AudioPageModel::AudioPageModel(OptionList &codecBox, OptionList &bitrateBox,
                               OptionList &sampleRateBox, std::vector<AudioCodecEntry> &audioCodecs,
                               ProfileStrings &strings)
    : m_codecBox(codecBox)
    , m_bitrateBox(bitrateBox)
    , m_sampleRateBox(sampleRateBox)
    , m_audioCodecs(audioCodecs)
    , m_strings(strings)
{
}

// A fixed codec replaces the whole list, leaving row 0 as the only valid one. Otherwise a row past
// the end gives nullptr, as row 0 does for an empty list.
const AudioCodecEntry *AudioPageModel::entryForRow(unsigned row) const
{
    if (m_fixedCodec)
        return row == 0 ? &*m_fixedCodec : nullptr;
    return row < m_audioCodecs.size() ? &m_audioCodecs[row] : nullptr;
}

void AudioPageModel::FillCodecList()
{
    m_fixedCodec.reset();
    m_codecBox.clear();
    m_bitrateBox.clear();
    m_sampleRateBox.clear();
    for (const AudioCodecEntry &entry : m_audioCodecs)
        m_codecBox.append(entry.name);
    m_codecBox.selectRow(m_audioCodecs.empty() ? -1 : 0);
    FillDependentLists(0);
}

void AudioPageModel::FillDependentLists(unsigned row)
{
    const AudioCodecEntry *entry = entryForRow(row);
    if (!entry)
        return;
    for (const QString &value : entry->bitrates)
        m_bitrateBox.append(value);
    for (const QString &value : entry->sampleRates)
        m_sampleRateBox.append(value);
    m_strings.setAudioCodecArgs(entry->codecArgs);
}

void AudioPageModel::OnSelChangeCodec()
{
    const int row = m_codecBox.selectedRow();
    if (row < 0)
        return;
    const ProfileStrings::ChangeScope change(m_strings);
    m_bitrateBox.clear();
    m_sampleRateBox.clear();
    FillDependentLists(unsigned(row));
    // Disabled audio takes the first row of both boxes; for other codecs the callback, when set,
    // does the choosing.
    if (m_codecBox.itemText(row) == QLatin1String("Disable Audio")) {
        m_bitrateBox.selectRow(0);
        m_sampleRateBox.selectRow(0);
    } else if (m_presetDefaults) {
        m_presetDefaults();
    }
}
