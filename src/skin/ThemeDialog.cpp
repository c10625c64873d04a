#include "skin/ThemeDialog.h"

#include <QLabel>
#include <QSlider>

#include "platform/ControlIds.h"
#include "platform/ControlRegistry.h"
#include "platform/DialogUnits.h"
#include "skin/VisualManager.h"

namespace {

QSlider *makeSlider(QWidget *parent, int id, int minimum, int maximum, int value,
                    const QRect &geometry)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    ControlRegistry::setControlId(slider, id);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setRange(minimum, maximum);
    // The slider clamps what it shows; the stored value is kept by the dialog.
    slider->setValue(value);
    slider->setGeometry(geometry);
    return slider;
}

} // namespace

ThemeDialog::ThemeDialog(int hue, int satu, VisualManager &visualManager, StoreTheme store,
                         QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_visualManager(visualManager)
    , m_store(std::move(store))
    , m_hue(hue)
    , m_satu(satu)
{
    setWindowTitle(QStringLiteral("Theme"));
    // Modal to its owner only, so that boxes of other windows of the program stay usable.
    setWindowModality(Qt::WindowModal);
    setFixedSize(DialogUnits::size(223, 74));

    auto *hueLabel = new QLabel(QStringLiteral("HUE: "), this);
    hueLabel->setGeometry(DialogUnits::rect(9, 16, 33, 10));
    auto *saturationLabel = new QLabel(QStringLiteral("Saturation:"), this);
    saturationLabel->setGeometry(DialogUnits::rect(8, 42, 47, 12));

    m_sliderHue = makeSlider(this, ThemeIds::Hue, 0, 359, hue, DialogUnits::rect(59, 12, 155, 14));
    m_sliderSaturation = makeSlider(this, ThemeIds::Saturation, 84, 200, satu,
                                    DialogUnits::rect(59, 38, 155, 17));
    // Connected only now, so that setting up the sliders stores nothing.
    connect(m_sliderHue, &QSlider::valueChanged, this, &ThemeDialog::hueMoved);
    connect(m_sliderSaturation, &QSlider::valueChanged, this, &ThemeDialog::saturationMoved);
}

void ThemeDialog::hueMoved(int value)
{
    m_hue = value;
    applyTheme();
}

void ThemeDialog::saturationMoved(int value)
{
    m_satu = value;
    applyTheme();
}

void ThemeDialog::applyTheme()
{
    if (m_store)
        m_store(m_hue, m_satu);
    m_visualManager.applySettings(m_hue, m_satu);
    // The look changes while the slider moves: this dialog and the window behind it are
    // painted now, not when the event loop gets round to it.
    repaint();
    if (QWidget *owner = parentWidget())
        owner->window()->repaint();
}
