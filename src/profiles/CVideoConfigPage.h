#pragma once

#include <QWidget>

#include "profiles/ComboOptionList.h"

class QComboBox;
class QLabel;
class VideoPageModel;

/**
 * The "Video" tab of the option sheet (dialog template 133): codec 1030, resolution 1031,
 * bit rate 1032 and frame rate 1022, at their dialog-unit places. The logic lives in a
 * VideoPageModel over this page's lists; the page hands it the user's codec choices.
 */
class CVideoConfigPage final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int templateId = 133;

    explicit CVideoConfigPage(QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("Video"); }
    /// The template's size, 240 x 116 dialog units.
    static QSize templateSize();
    QSize sizeHint() const override { return templateSize(); }

    QComboBox *codecBox() const { return m_codecBox; }
    QComboBox *resolutionBox() const { return m_resolutionBox; }
    QComboBox *bitrateBox() const { return m_bitrateBox; }
    QComboBox *frameRateBox() const { return m_frameRateBox; }

    OptionList &codecList() { return m_codecList; }
    OptionList &resolutionList() { return m_resolutionList; }
    OptionList &bitrateList() { return m_bitrateList; }
    OptionList &frameRateList() { return m_frameRateList; }

    /// The unit shown beside the bit rate box: "kbps" (as "(kbps)") or "MB" while a profile
    /// that fits the file to a size is on show.
    void setBitrateUnit(const QString &unit);
    QLabel *bitrateUnitLabel() const { return m_bitrateUnit; }

    /// The logic behind the page; it must outlive the page or be unbound (nullptr).
    void bind(VideoPageModel *model) { m_model = model; }

    void FillCodecList();
    void FillDependentLists(unsigned row);
    /// The user chose a codec (also the one already shown).
    void OnSelChangeCodec();

private:
    QComboBox *m_codecBox;
    QComboBox *m_resolutionBox;
    QComboBox *m_bitrateBox;
    QComboBox *m_frameRateBox;
    QLabel *m_bitrateUnit = nullptr;
    ComboOptionList m_codecList;
    ComboOptionList m_resolutionList;
    ComboOptionList m_bitrateList;
    ComboOptionList m_frameRateList;
    VideoPageModel *m_model = nullptr;
};
