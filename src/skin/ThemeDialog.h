#pragma once

#include <functional>

#include <QDialog>

class QSlider;
class VisualManager;

/**
 * The Theme dialog: two sliders, hue (0..359) and saturation (84..200), and no OK or
 * Cancel. Every movement of a slider (drag, click in the channel, keyboard) stores both
 * values through the callback and recolours the program at once; closing keeps them.
 *
 * A stored value outside a slider's range is shown at the slider's nearest end but stays
 * as stored (and is applied and handed on as stored) until that slider moves.
 *
 * Run modally, it blocks only the window that owns it.
 */
class ThemeDialog final : public QDialog
{
    Q_OBJECT
public:
    /// Receives HUE and Satu, both of them, whenever one slider moves.
    using StoreTheme = std::function<void(int hue, int satu)>;

    ThemeDialog(int hue, int satu, VisualManager &visualManager, StoreTheme store,
                QWidget *parent = nullptr);

    /// The values as stored now.
    int hue() const { return m_hue; }
    int satu() const { return m_satu; }

private:
    void hueMoved(int value);
    void saturationMoved(int value);
    void applyTheme();

    VisualManager &m_visualManager;
    StoreTheme m_store;
    int m_hue = 0;
    int m_satu = 0;
    QSlider *m_sliderHue = nullptr;
    QSlider *m_sliderSaturation = nullptr;
};
