#pragma once

#include <QWidget>

#include "engine/PictureChoices.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

/**
 * The "Picture" tab beside "Output" and "Tracks": black bars, fields and the filters that
 * change the picture. The page only shows the choices and says when the user changes them;
 * the window keeps them and hands them to the run.
 */
class PicturePage final : public QWidget
{
    Q_OBJECT
public:
    explicit PicturePage(QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("Picture"); }

    PictureChoices choices() const;
    /// Shows the choices without telling them as the user's change.
    void setChoices(const PictureChoices &choices);

    QComboBox *cropBox() const { return m_crop; }
    /// Top, bottom, left, right: open only for a custom crop.
    QSpinBox *cropSide(int side) const { return m_sides[side]; }
    QComboBox *interlacingBox() const { return m_interlacing; }
    QComboBox *denoiseBox() const { return m_denoise; }
    QComboBox *sharpenBox() const { return m_sharpen; }
    QComboBox *turnBox() const { return m_turn; }
    QComboBox *mirrorBox() const { return m_mirror; }
    QCheckBox *greyBox() const { return m_grey; }

Q_SIGNALS:
    void choicesChanged(const PictureChoices &choices);

private:
    QComboBox *addBox(const QString &label, int x, int y, const QStringList &items, const QString &tip);
    void tell();

    QComboBox *m_crop;
    QSpinBox *m_sides[4];
    QComboBox *m_interlacing;
    QComboBox *m_denoise;
    QComboBox *m_sharpen;
    QComboBox *m_turn;
    QComboBox *m_mirror;
    QCheckBox *m_grey;
    bool m_showing = false;
};
