#pragma once

#include <QRect>

/**
 * The windows were laid out in dialog units of an 8-point dialog font. At 96 dpi one
 * horizontal unit is 1.5 pixels and one vertical unit 1.625 pixels; every fixed geometry
 * goes through these helpers so that the layout keeps its proportions.
 */
namespace DialogUnits {

constexpr int x(int units) { return (units * 3 + 1) / 2; }
constexpr int y(int units) { return (units * 13 + 4) / 8; }
inline QRect rect(int left, int top, int width, int height)
{
    return QRect(x(left), y(top), x(width), y(height));
}
inline QSize size(int width, int height) { return QSize(x(width), y(height)); }

} // namespace DialogUnits
