#pragma once

#include <QWidget>

#include "engine/EncoderSpeed.h"

class QCheckBox;
class QComboBox;

/**
 * The "Output" tab beside "Video" and "Audio": how the encoder spends its time, and whether
 * streams that already fit the profile are copied as they are. Both are the user's settings,
 * kept across starts; the page only shows them and says when they change.
 */
class OutputOptionsPage final : public QWidget
{
    Q_OBJECT
public:
    explicit OutputOptionsPage(QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("Output"); }

    EncoderSpeed speed() const;
    void setSpeed(EncoderSpeed speed);
    bool copyFitting() const;
    void setCopyFitting(bool on);

    QComboBox *speedBox() const { return m_speedBox; }
    QCheckBox *copyBox() const { return m_copyBox; }

Q_SIGNALS:
    void speedChanged(EncoderSpeed speed);
    void copyFittingChanged(bool on);

private:
    QComboBox *m_speedBox;
    QCheckBox *m_copyBox;
};
