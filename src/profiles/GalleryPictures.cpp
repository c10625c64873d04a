#include "profiles/GalleryPictures.h"

#include <iterator>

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

QList<QPixmap> profilePictures(const QPixmap &formatsStrip, const QPixmap &devicesStrip,
                               const QPixmap &todayStrip)
{
    const QPixmap *strips[] = {&formatsStrip, &devicesStrip, &todayStrip};
    const QList<ProfileNames::Group> groups = ProfileNames::groups();
    Q_ASSERT(groups.size() == int(std::size(strips)));
    QList<QPixmap> pictures;
    for (qsizetype g = 0; g < groups.size(); ++g)
        cutInto(pictures, *strips[g], groups[g].first, groups[g].count);
    return pictures;
}

QPixmap placeholder(int number)
{
    QPixmap pixmap(cellWidth, cellHeight);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // One colour per group, so a drawn gallery still shows where each group starts.
    const QString group = ProfileNames::groupHeading(number);
    const QColor fill = group.isEmpty()                    ? QColor(0x3a, 0x6e, 0xa5)
                        : group == QLatin1String("Device") ? QColor(0x45, 0x4d, 0x57)
                                                           : QColor(0x2f, 0x6f, 0x62);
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
