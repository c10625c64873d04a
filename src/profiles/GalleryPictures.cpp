#include "profiles/GalleryPictures.h"

#include <QPainter>
#include <QPainterPath>

#include "profiles/ProfileNames.h"

namespace GalleryPictures {

namespace {

void cutInto(QList<QPixmap> &pictures, const QPixmap &strip, int firstNumber, int cells)
{
    for (int cell = 0; cell < cells; ++cell) {
        const QRect source(cell * cellWidth, 0, cellWidth, cellHeight);
        if (strip.isNull() || !strip.rect().contains(source))
            pictures.append(placeholder(firstNumber + cell));
        else
            pictures.append(strip.copy(source));
    }
}

} // namespace

QList<QPixmap> profilePictures(const QPixmap &formatsStrip, const QPixmap &devicesStrip)
{
    QList<QPixmap> pictures;
    cutInto(pictures, formatsStrip, 0, ProfileNames::formatCount);
    cutInto(pictures, devicesStrip, ProfileNames::formatCount,
            ProfileNames::count - ProfileNames::formatCount);
    return pictures;
}

QPixmap placeholder(int number)
{
    QPixmap pixmap(cellWidth, cellHeight);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool isFormat = number < ProfileNames::formatCount;
    const QColor fill = isFormat ? QColor(0x3a, 0x6e, 0xa5) : QColor(0x45, 0x4d, 0x57);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(1.5, 1.5, cellWidth - 3, cellHeight - 3), 5, 5);
    painter.fillPath(frame, fill);
    painter.setPen(QPen(fill.lighter(150), 1));
    painter.drawPath(frame);

    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(3, 3, cellWidth - 6, cellHeight - 6), Qt::AlignCenter | Qt::TextWordWrap,
                     ProfileNames::caption(number));
    return pixmap;
}

} // namespace GalleryPictures
