#pragma once

#include <QPalette>

/**
 * The program's look: Qt's Fusion style (with the carbon touches of CarbonStyle) and the
 * carbon palette of CarbonPalette, set on the whole application. Every window and every
 * widget that does not carry a palette of its own follows it, and so do the alpha skin
 * buttons, which blend over their parent's background.
 *
 * One object lives as long as the program (the main window owns it) and is handed to the
 * Theme dialog.
 */
class VisualManager final
{
public:
    VisualManager() = default;
    VisualManager(const VisualManager &) = delete;
    VisualManager &operator=(const VisualManager &) = delete;

    /**
     * Sets the look for a hue in degrees and a relative saturation (see CarbonPalette for
     * how they act). The same two values as the last call change nothing; new values
     * recolour whatever is drawn from then on. Returns whether the look changed.
     */
    bool apply(double hue, double saturation);
    /// apply() for the stored settings: hue = HUE, saturation = (Satu - 100) / 100.
    bool applySettings(int hue, int satu);

    /// The saturation handed to apply() for the stored Satu: 100 is 0.0, 84 is -0.16. Any
    /// int a settings file holds is taken, the lowest too.
    static double saturationFromSetting(int satu) { return (double(satu) - 100) / 100.0; }

    bool isApplied() const { return m_applied; }
    double hue() const { return m_hue; }
    double saturation() const { return m_saturation; }
    /// The palette set by the last apply().
    QPalette palette() const { return m_palette; }

private:
    bool m_applied = false;
    double m_hue = 0.0;
    double m_saturation = 0.0;
    QPalette m_palette;
};
