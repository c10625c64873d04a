#include "skin/CarbonPalette.h"

#include <algorithm>
#include <cmath>

#include <QBrush>

namespace CarbonPalette {

namespace {

struct RoleTone
{
    QPalette::ColorRole role;
    Tone active; // also the inactive group: the look does not fade behind other windows
    Tone disabled;
};

// The look as designed (relative saturation 0). Lightness rises from the deepest shadow
// (0.03) through fields (0.105), the surface (0.165), panels and buttons (0.20 to 0.24) to
// the frames' highlights (0.36) and the text (0.90).
constexpr RoleTone RoleTones[] = {
        {QPalette::Window, Surface, Surface},
        {QPalette::WindowText, {0.90, 0.08}, {0.46, 0.05}},
        {QPalette::Base, {0.105, 0.11}, {0.13, 0.07}},
        {QPalette::AlternateBase, {0.135, 0.11}, {0.14, 0.07}},
        {QPalette::ToolTipBase, {0.26, 0.14}, {0.26, 0.14}},
        {QPalette::ToolTipText, {0.92, 0.05}, {0.92, 0.05}},
        {QPalette::PlaceholderText, {0.52, 0.06}, {0.40, 0.04}},
        {QPalette::Text, {0.90, 0.08}, {0.46, 0.05}},
        {QPalette::Button, {0.24, 0.13}, {0.20, 0.09}},
        {QPalette::ButtonText, {0.90, 0.08}, {0.46, 0.05}},
        {QPalette::BrightText, {0.72, 0.80}, {0.55, 0.30}},
        {QPalette::Light, {0.36, 0.10}, {0.30, 0.08}},
        {QPalette::Midlight, {0.30, 0.10}, {0.26, 0.08}},
        {QPalette::Mid, {0.20, 0.13}, {0.18, 0.09}},
        {QPalette::Dark, {0.09, 0.10}, {0.09, 0.08}},
        {QPalette::Shadow, {0.03, 0.05}, {0.03, 0.05}},
        {QPalette::Highlight, Accent, {0.34, 0.28}},
        {QPalette::HighlightedText, {0.98, 0.05}, {0.75, 0.05}},
        {QPalette::Link, {0.66, 0.70}, {0.46, 0.20}},
        {QPalette::LinkVisited, {0.58, 0.45}, {0.42, 0.15}},
};

// Lightness offsets of one strand across its width: lit edge, body, shaded edge.
constexpr double StrandShade[4] = {0.013, 0.006, 0.0, -0.008};

} // namespace

double normalizedHue(double hue)
{
    double degrees = std::fmod(hue, 360.0);
    if (degrees < 0.0)
        degrees += 360.0;
    return degrees;
}

QColor toneColor(const Tone &tone, double hue, double saturation)
{
    const double s = std::clamp(tone.baseSaturation * (1.0 + saturation), 0.0, 1.0);
    const double l = std::clamp(tone.lightness, 0.0, 1.0);
    return QColor::fromHslF(float(normalizedHue(hue) / 360.0), float(s), float(l));
}

QImage surfaceTexture(double hue, double saturation)
{
    QImage tile(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Cells (0,0) and (1,1) hold strands running across, the other two strands
            // running down; a strand is shaded across its width.
            const bool across = ((x / 4) + (y / 4)) % 2 == 0;
            const double shade = StrandShade[across ? y % 4 : x % 4];
            const Tone tone{Surface.lightness + shade, Surface.baseSaturation};
            tile.setPixel(x, y, toneColor(tone, hue, saturation).rgb());
        }
    }
    return tile;
}

QPalette palette(double hue, double saturation)
{
    QPalette result;
    for (const RoleTone &entry : RoleTones) {
        const QColor active = toneColor(entry.active, hue, saturation);
        result.setColor(QPalette::Active, entry.role, active);
        result.setColor(QPalette::Inactive, entry.role, active);
        result.setColor(QPalette::Disabled, entry.role, toneColor(entry.disabled, hue, saturation));
    }
    // The surface is textured; its colour stays the plain tone, which is what styles mix
    // their frames and gradients from.
    QBrush surface(surfaceTexture(hue, saturation));
    surface.setColor(toneColor(Surface, hue, saturation));
    result.setBrush(QPalette::All, QPalette::Window, surface);
    return result;
}

} // namespace CarbonPalette
