/*
 * Builds the audio tab from three combo boxes and their labels, and wraps each box in a list that
 * a model can fill. A user's codec choice goes from the box through OnSelChangeCodec to the bound
 * model. The page decides nothing itself: until bind() supplies a model, the fill and change calls
 * do nothing.
 */
#include "profiles/CAudioConfigPage.h"

#include <QComboBox>

#include "platform/ControlIds.h"
#include "platform/DialogUnits.h"
#include "profiles/AudioPageModel.h"
#include "profiles/OptionPageLayout.h"

using OptionPageLayout::addComboBox;
using OptionPageLayout::addLabel;

// Members are built in the order the class declares them, so the boxes must stay declared before
// the lists that take their pointers.
CAudioConfigPage::CAudioConfigPage(QWidget *parent)
    : QWidget(parent)
    , m_codecBox(addComboBox(this, AudioPageIds::Codec, false, 81, 14, 124, 73))
    , m_bitrateBox(addComboBox(this, AudioPageIds::Bitrate, true, 81, 41, 124, 122))
    , m_sampleRateBox(addComboBox(this, AudioPageIds::SampleRate, true, 81, 69, 124, 128))
    , m_codecList(m_codecBox)
    , m_bitrateList(m_bitrateBox)
    , m_sampleRateList(m_sampleRateBox)
{
    setWindowTitle(caption());
    setFixedSize(templateSize());
    addLabel(this, QStringLiteral("Codec:"), 10, 17, 61, 8);
    addLabel(this, QStringLiteral("Bitrate:"), 10, 44, 61, 8);
    addLabel(this, QStringLiteral("Sample rate:"), 10, 71, 61, 9);
    addLabel(this, QStringLiteral("(kbps)"), 208, 43, 28, 11);
    addLabel(this, QStringLiteral("(Hz)"), 209, 70, 27, 11);
    setTabOrder(m_codecBox, m_bitrateBox);
    setTabOrder(m_bitrateBox, m_sampleRateBox);
    // The signal's row number is dropped, since the slot takes no argument.
    connect(m_codecBox, &QComboBox::activated, this, &CAudioConfigPage::OnSelChangeCodec);
}

QSize CAudioConfigPage::templateSize()
{
    return DialogUnits::size(240, 97);
}

void CAudioConfigPage::FillCodecList()
{
    if (m_model)
        m_model->FillCodecList();
}

void CAudioConfigPage::FillDependentLists(unsigned row)
{
    if (m_model)
        m_model->FillDependentLists(row);
}

void CAudioConfigPage::OnSelChangeCodec()
{
    if (m_model)
        m_model->OnSelChangeCodec();
}
