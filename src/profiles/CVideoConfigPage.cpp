/*
 * Builds the video tab: four combo boxes with labels, each box wrapped in a list for the model to
 * fill. Codec choices made by the user pass through OnSelChangeCodec to the bound model, and the
 * fill calls are forwarded the same way. With no model bound these calls do nothing, so the page
 * can be built first and bound later.
 */
#include "profiles/CVideoConfigPage.h"

#include <QComboBox>
#include <QLabel>

#include "platform/ControlIds.h"
#include "platform/DialogUnits.h"
#include "profiles/OptionPageLayout.h"
#include "profiles/VideoPageModel.h"

using OptionPageLayout::addComboBox;
using OptionPageLayout::addLabel;

CVideoConfigPage::CVideoConfigPage(QWidget *parent)
    : QWidget(parent)
    , m_codecBox(addComboBox(this, VideoPageIds::Codec, false, 75, 9, 130, 77))
    , m_resolutionBox(addComboBox(this, VideoPageIds::Resolution, true, 75, 36, 130, 123))
    , m_bitrateBox(addComboBox(this, VideoPageIds::Bitrate, true, 75, 65, 130, 98))
    , m_frameRateBox(addComboBox(this, VideoPageIds::FrameRate, true, 75, 92, 130, 108))
    , m_codecList(m_codecBox)
    , m_resolutionList(m_resolutionBox)
    , m_bitrateList(m_bitrateBox)
    , m_frameRateList(m_frameRateBox)
{
    setWindowTitle(caption());
    setFixedSize(templateSize());
    addLabel(this, QStringLiteral("Codec:"), 10, 12, 55, 8);
    addLabel(this, QStringLiteral("Resolution:"), 10, 38, 55, 8);
    addLabel(this, QStringLiteral("Bitrate:"), 10, 67, 55, 8);
    addLabel(this, QStringLiteral("Fps:"), 10, 94, 55, 8);
    // The only label kept in a member, because setBitrateUnit rewrites its text later.
    m_bitrateUnit = addLabel(this, QStringLiteral("(kbps)"), 209, 66, 26, 10);
    // Tab order follows the boxes from top to bottom.
    setTabOrder(m_codecBox, m_resolutionBox);
    setTabOrder(m_resolutionBox, m_bitrateBox);
    setTabOrder(m_bitrateBox, m_frameRateBox);
    // activated is sent even when the user picks the entry already shown, which
    // currentIndexChanged would not report.
    connect(m_codecBox, &QComboBox::activated, this, &CVideoConfigPage::OnSelChangeCodec);
}

// Takes the bare unit and adds the brackets here, so "MB" shows as "(MB)"; a caller that passes
// brackets would get them twice.
void CVideoConfigPage::setBitrateUnit(const QString &unit)
{
    m_bitrateUnit->setText(QLatin1Char('(') + unit + QLatin1Char(')'));
}

QSize CVideoConfigPage::templateSize()
{
    return DialogUnits::size(240, 116);
}

void CVideoConfigPage::FillCodecList()
{
    if (m_model)
        m_model->FillCodecList();
}

void CVideoConfigPage::FillDependentLists(unsigned row)
{
    if (m_model)
        m_model->FillDependentLists(row);
}

void CVideoConfigPage::OnSelChangeCodec()
{
    if (m_model)
        m_model->OnSelChangeCodec();
}
