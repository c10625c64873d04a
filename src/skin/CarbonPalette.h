#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>

/**
 * The colours of the program's dark "carbon" look, computed from a hue and a relative
 * saturation.
 *
 * Every colour of the look is a tone: an HSL lightness and a base saturation, all tones at
 * one shared hue.
 * - The hue, in degrees, turns the tint of every tone at once (window surface, panels,
 *   fields, frames, text and the accent). Any value is taken modulo 360, so 500 acts as 140.
 * - The saturation s is relative: a tone of base saturation b gets b × (1 + s), kept within
 *   0..1. So 0.0 is the look as designed, -0.16 takes about a sixth of the colour out (a
 *   greyer carbon), +1.00 doubles it; values below -1 give plain grey.
 * - Lightness never changes with either value, so contrast and legibility are the same at
 *   every setting.
 * Surfaces carry a faint tint (base saturation 0.1 to 0.14, enough to read as warm, cold or
 * green charcoal); the accent (selection, progress bar, slider fill, links) carries most
 * of the colour (base 0.62). The window surface is a fine carbon-fibre weave: two strand
 * directions in a checker of 4 x 4 cells, each strand shaded across its width by a few
 * hundredths of lightness around the surface tone.
 */
namespace CarbonPalette {

struct Tone
{
    double lightness = 0.0;      ///< HSL lightness, 0..1
    double baseSaturation = 0.0; ///< HSL saturation at relative saturation 0
};

/// The hue in whole degrees of the circle, 0 <= result < 360.
double normalizedHue(double hue);
/// One tone at the given hue and relative saturation.
QColor toneColor(const Tone &tone, double hue, double saturation);
/// The whole palette of the look.
QPalette palette(double hue, double saturation);
/// The tile of the window surface (8 x 8 pixels).
QImage surfaceTexture(double hue, double saturation);

/// The accent tone, the one that carries the theme's colour.
constexpr Tone Accent{0.50, 0.62};
/// The window surface's tone (the colour of its textured brush).
constexpr Tone Surface{0.165, 0.14};

} // namespace CarbonPalette
