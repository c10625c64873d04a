#pragma once

#include <QPixmap>
#include <QPushButton>

#include "engine/batch/ConversionHost.h"

/**
 * The Convert button: a picture button with its text drawn on top, in one of two looks —
 * idle ("Press to Convert", pictures 159 and 160) and running ("Stop Convert", 161 and 162).
 * The second picture of each look shows while the pointer is over the button.
 */
class ConvertButton final : public QPushButton
{
    Q_OBJECT
public:
    explicit ConvertButton(QWidget *parent = nullptr);

    void setLook(ConvertLook look);
    ConvertLook look() const { return m_look; }

    static QString idleText();
    static QString runningText();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ConvertLook m_look = ConvertLook::Idle;
    QPixmap m_normal;
    QPixmap m_hot;
};
