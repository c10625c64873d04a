#pragma once

#include <QProxyStyle>

/**
 * Qt's Fusion style with the few touches of the carbon look that a palette cannot give:
 * group boxes (the gallery's and the option sheet's places) are drawn as raised panels
 * rather than as a thin outline. All colours come from the palette, so the theme reaches
 * these too.
 */
class CarbonStyle final : public QProxyStyle
{
    Q_OBJECT
public:
    CarbonStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};
