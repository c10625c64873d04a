#pragma once

#include <QWidget>

#include "profiles/ComboOptionList.h"

class QComboBox;
class AudioPageModel;

/**
 * The "Audio" tab of the option sheet (dialog template 134): codec 1019, bit rate 1020 and
 * sample rate 1021, at their dialog-unit places; see CVideoConfigPage.
 */
class CAudioConfigPage final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int templateId = 134;

    explicit CAudioConfigPage(QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("Audio"); }
    /// The template's size, 240 x 97 dialog units.
    static QSize templateSize();
    QSize sizeHint() const override { return templateSize(); }

    QComboBox *codecBox() const { return m_codecBox; }
    QComboBox *bitrateBox() const { return m_bitrateBox; }
    QComboBox *sampleRateBox() const { return m_sampleRateBox; }

    OptionList &codecList() { return m_codecList; }
    OptionList &bitrateList() { return m_bitrateList; }
    OptionList &sampleRateList() { return m_sampleRateList; }

    void bind(AudioPageModel *model) { m_model = model; }

    void FillCodecList();
    void FillDependentLists(unsigned row);
    void OnSelChangeCodec();

private:
    QComboBox *m_codecBox;
    QComboBox *m_bitrateBox;
    QComboBox *m_sampleRateBox;
    ComboOptionList m_codecList;
    ComboOptionList m_bitrateList;
    ComboOptionList m_sampleRateList;
    AudioPageModel *m_model = nullptr;
};
