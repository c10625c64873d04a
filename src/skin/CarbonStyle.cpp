/*
 * Passes other primitives on to Fusion and paints the group box frame itself from the option's
 * palette.
 */
#include "skin/CarbonStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

CarbonStyle::CarbonStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void CarbonStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                QPainter *painter, const QWidget *widget) const
{
    if (element != PE_FrameGroupBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // A panel a step lighter than the surface, with a dark outline and a faint lit top edge.
    const QPalette &palette = option->palette;
    // Half a pixel in on each side centres the one-pixel pen on whole pixels: a box 100 wide at 0
    // runs from 0.5 to 99.5.
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 4.0, 4.0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QColor fill = palette.color(QPalette::Mid);
    // At 200 of 255, what lies beneath still shows through a little.
    fill.setAlpha(200);
    painter->fillPath(path, fill);
    painter->setPen(QPen(palette.color(QPalette::Dark), 1.0));
    painter->drawPath(path);
    QColor lit = palette.color(QPalette::Light);
    lit.setAlpha(90);
    painter->setPen(QPen(lit, 1.0));
    // Starts and ends one corner radius in, clear of the curves, and just below the outline.
    painter->drawLine(QPointF(box.left() + 4.0, box.top() + 1.0),
                      QPointF(box.right() - 4.0, box.top() + 1.0));
    painter->restore();
}
