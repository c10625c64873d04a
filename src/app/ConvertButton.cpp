/*
 * Draws the button by hand: setLook loads the two pictures and the text of a look, and paintEvent
 * picks one picture and draws the text over it. The constructor calls setLook, so the pictures are
 * requested before the first paint. With no picture to draw, the plain push button is painted
 * instead.
 */
#include "app/ConvertButton.h"

#include <QPainter>
#include <QStyleOptionButton>

#include "platform/ResourceImages.h"

ConvertButton::ConvertButton(QWidget *parent)
    : QPushButton(parent)
{
    // Makes Qt repaint when the pointer enters or leaves; paintEvent only learns of the pointer
    // when it runs.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.15);
    setFont(f);
    setLook(ConvertLook::Idle);
}

QString ConvertButton::idleText()
{
    return QStringLiteral("Press to Convert");
}

QString ConvertButton::runningText()
{
    return QStringLiteral("Stop Convert");
}

void ConvertButton::setLook(ConvertLook look)
{
    m_look = look;
    const bool idle = look == ConvertLook::Idle;
    m_normal = ResourceImages::sharpBitmap(idle ? 159 : 161);
    m_hot = ResourceImages::sharpBitmap(idle ? 160 : 162);
    setText(idle ? idleText() : runningText());
    update();
}

void ConvertButton::paintEvent(QPaintEvent *event)
{
    // A missing hover picture falls back to the normal one.
    const QPixmap &picture = (underMouse() && !m_hot.isNull()) ? m_hot : m_normal;
    if (picture.isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), picture);
    QRect textRect = rect();
    if (isDown())
        textRect.translate(1, 1);
    painter.setPen(Qt::black);
    painter.setOpacity(0.35);
    // The faint black copy, one pixel lower, is a shadow, so it must be drawn before the text
    // itself.
    painter.drawText(textRect.translated(0, 1), Qt::AlignCenter, text());
    painter.setOpacity(1.0);
    painter.setPen(isEnabled() ? Qt::white : palette().color(QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(textRect, Qt::AlignCenter, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
