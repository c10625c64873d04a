/*
 * Keeps the resolution, bitrate and frame rate lists in step with the chosen codec. Both filling
 * the codec list and a user's choice end in FillDependentLists(), which finds the entry through
 * entryForRow() and passes its arguments to the shared strings. The lists, catalogue and strings
 * are held by reference and must outlive the model.
 */
#include "profiles/VideoPageModel.h"

#include "profiles/OptionList.h"
#include "profiles/ProfileStrings.h"

VideoPageModel::VideoPageModel(OptionList &codecBox, OptionList &resolutionBox,
                               OptionList &bitrateBox, OptionList &frameRateBox,
                               std::vector<VideoCodecEntry> &videoCodecs, ProfileStrings &strings)
    : m_codecBox(codecBox)
    , m_resolutionBox(resolutionBox)
    , m_bitrateBox(bitrateBox)
    , m_frameRateBox(frameRateBox)
    , m_videoCodecs(videoCodecs)
    , m_strings(strings)
{
}

// The pointer leads into the catalogue or m_fixedCodec, so it is valid only until either changes.
const VideoCodecEntry *VideoPageModel::entryForRow(unsigned row) const
{
    if (m_fixedCodec)
        return row == 0 ? &*m_fixedCodec : nullptr;
    return row < m_videoCodecs.size() ? &m_videoCodecs[row] : nullptr;
}

void VideoPageModel::FillCodecList()
{
    // Must precede FillDependentLists(0), or row 0 would still mean the fixed codec.
    m_fixedCodec.reset();
    m_codecBox.clear();
    m_resolutionBox.clear();
    m_bitrateBox.clear();
    m_frameRateBox.clear();
    for (const VideoCodecEntry &entry : m_videoCodecs)
        m_codecBox.append(entry.name);
    m_codecBox.selectRow(m_videoCodecs.empty() ? -1 : 0);
    FillDependentLists(0);
}

// Only appends, so callers clear the three lists first.
void VideoPageModel::FillDependentLists(unsigned row)
{
    const VideoCodecEntry *entry = entryForRow(row);
    if (!entry)
        return;
    for (const QString &value : entry->frameRates)
        m_frameRateBox.append(value);
    for (const QString &value : entry->resolutions)
        m_resolutionBox.append(value);
    for (const QString &value : entry->bitrates)
        m_bitrateBox.append(value);
    m_strings.setVideoCodecArgs(entry->codecArgs);
}

void VideoPageModel::OnSelChangeCodec()
{
    const int row = m_codecBox.selectedRow();
    if (row < 0)
        return;
    const ProfileStrings::ChangeScope change(m_strings);
    m_resolutionBox.clear();
    m_bitrateBox.clear();
    m_frameRateBox.clear();
    FillDependentLists(unsigned(row));
    // The preset handler runs after the refill, when the new values are there to select.
    if (m_codecBox.itemText(row) == QLatin1String("Disable Video")) {
        m_resolutionBox.selectRow(0);
        m_bitrateBox.selectRow(0);
        m_frameRateBox.selectRow(0);
    } else if (m_presetDefaults) {
        m_presetDefaults();
    }
}
