/*
 * Paints two images side by side under a row of captions, with a dashed crop box over the left one
 * and an optional message over both. The setters only store what to show and ask for a repaint.
 * Places are worked out from the widget's size at each paint and each query, so a resize needs no
 * handling of its own.
 */
#include "preview/ConvertedView.h"

#include <QPainter>

namespace {

constexpr int captionHeight = 14;

// An image fitted into a place keeping its shape, centred.
QRect fitted(const QSize &image, const QRect &place)
{
    // An empty size has no shape to keep, so nothing is placed.
    if (image.isEmpty() || place.isEmpty())
        return {};
    // A 1920x1080 image in a 198x186 place becomes 198x111, with 37 pixels left free above it.
    const QSize shown = image.scaled(place.size(), Qt::KeepAspectRatio);
    return QRect(place.x() + (place.width() - shown.width()) / 2,
                 place.y() + (place.height() - shown.height()) / 2, shown.width(), shown.height());
}

} // namespace

ConvertedView::ConvertedView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("previewConverted"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(false);
}

void ConvertedView::setFrames(const QImage &source, const QImage &converted, const QRect &crop)
{
    m_source = source;
    m_converted = converted;
    m_crop = crop;
    // New frames end both the message and the wait. setMessage() keeps the old frames, so its text
    // is drawn over the last pair.
    m_message.clear();
    m_waiting = false;
    update();
}

void ConvertedView::setWaiting(bool waiting)
{
    m_waiting = waiting;
    update();
}

void ConvertedView::setMessage(const QString &message)
{
    m_message = message;
    m_waiting = false;
    update();
}

QRect ConvertedView::sourceArea() const
{
    // Two pixels less here and two more at the start of the right half leave a gap of four.
    const QRect half(0, captionHeight, width() / 2 - 2, height() - captionHeight);
    return fitted(m_source.size(), half);
}

QRect ConvertedView::cropArea() const
{
    const QRect shown = sourceArea();
    if (m_crop.isNull() || shown.isEmpty())
        return {};
    // The crop is in source pixels, so it is scaled like the picture and moved to its corner: a
    // crop of 200x80 at (100, 40), shown at half size from (0, 14), gives 100x40 at (50, 34).
    const qreal sx = qreal(shown.width()) / m_source.width();
    const qreal sy = qreal(shown.height()) / m_source.height();
    return QRectF(shown.x() + m_crop.x() * sx, shown.y() + m_crop.y() * sy, m_crop.width() * sx,
                  m_crop.height() * sy)
            .toRect();
}

void ConvertedView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Not black: the bars of a source are seen against it.
    painter.fillRect(rect(), QColor(48, 48, 48));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::white);
    const int half = width() / 2;
    painter.drawText(QRect(0, 0, half, captionHeight), Qt::AlignCenter, tr("Source"));
    painter.drawText(QRect(half, 0, width() - half, captionHeight), Qt::AlignCenter,
                     m_waiting ? tr("Converting\u2026") : tr("As converted"));
    if (!m_source.isNull())
        painter.drawImage(sourceArea(), m_source);
    const QRect right(half + 2, captionHeight, width() - half - 2, height() - captionHeight);
    if (!m_converted.isNull())
        painter.drawImage(fitted(m_converted.size(), right), m_converted);
    if (const QRect box = cropArea(); !box.isEmpty()) {
        painter.setPen(QPen(QColor(255, 200, 0), 2, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        // An outline reaches one pixel past the rectangle's width and height, hence one less of
        // each.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
    if (!m_message.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(rect().adjusted(4, captionHeight, -4, 0), Qt::AlignCenter | Qt::TextWordWrap,
                         m_message);
    }
}
