#include "skin/VisualManager.h"

#include <QApplication>

#include "skin/CarbonPalette.h"
#include "skin/CarbonStyle.h"

bool VisualManager::apply(double hue, double saturation)
{
    if (m_applied && hue == m_hue && saturation == m_saturation)
        return false;
    // The style is set once; someone else's style in the meantime is replaced, since the
    // carbon palette is made for Fusion.
    if (!qobject_cast<CarbonStyle *>(QApplication::style()))
        QApplication::setStyle(new CarbonStyle);
    m_applied = true;
    m_hue = hue;
    m_saturation = saturation;
    m_palette = CarbonPalette::palette(hue, saturation);
    // Every widget without its own palette gets the change and repaints. Qt posts the
    // change to the windows; handing it over now lets the caller repaint with the new
    // colours straight away (the Theme dialog does, while a slider moves).
    QApplication::setPalette(m_palette);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
    return true;
}

bool VisualManager::applySettings(int hue, int satu)
{
    return apply(double(hue), saturationFromSetting(satu));
}
