#include "profiles/GalleryPictures.h"

#include <algorithm>
#include <iterator>

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "profiles/ProfileNames.h"

namespace GalleryPictures {

namespace {

// The tile of the drawn stand-ins, in the colour of its group.
void drawTile(QPainter &painter, const QColor &fill)
{
    QPainterPath frame;
    frame.addRoundedRect(QRectF(1.5, 1.5, cellWidth - 3, cellHeight - 3), 5, 5);
    painter.fillPath(frame, fill);
    painter.setPen(QPen(fill.lighter(150), 1));
    painter.drawPath(frame);
}

// The name in one line where it fits, else in two, the second cut short where needed.
QStringList nameLines(const QString &name, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(name) <= width)
        return {name};
    // The longest start that fits, cut back to the last blank in it when it ends in a word.
    int fits = 0;
    while (fits < name.size() && metrics.horizontalAdvance(name.left(fits + 1)) <= width)
        ++fits;
    int cut = std::max(fits, 1);
    if (fits < name.size() && name.at(fits) != QLatin1Char(' ')) {
        if (const auto blank = name.left(fits).lastIndexOf(QLatin1Char(' ')); blank > 0)
            cut = int(blank) + 1;
    }
    if (cut > 1 && cut < name.size() && name.at(cut - 1).isHighSurrogate())
        --cut;
    return {name.left(cut).trimmed(),
            metrics.elidedText(name.mid(cut).trimmed(), Qt::ElideRight, width)};
}

} // namespace

QPixmap userProfilePicture(const QPixmap &blank, const QString &name)
{
    // A blank drawn for a denser screen is written on in the cell's own units, and stays
    // as dense.
    const bool drawn = blank.deviceIndependentSize().toSize() != QSize(cellWidth, cellHeight);
    QPixmap pixmap;
    if (drawn) {
        pixmap = QPixmap(cellWidth, cellHeight);
        pixmap.fill(Qt::transparent);
    } else {
        pixmap = blank.copy();
        pixmap.setDevicePixelRatio(blank.devicePixelRatio());
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (drawn)
        drawTile(painter, QColor(0x8a, 0x4a, 0x3a));

    // One line in the size of the program's captions; two in a smaller one, to keep clear of
    // the tile's edge.
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setBold(true);
    font.setPixelSize(9);
    const QRect foot(2, drawn ? 14 : 29, cellWidth - 4, drawn ? cellHeight - 16 : 19);
    QStringList lines = nameLines(name, QFontMetrics(font), foot.width());
    if (lines.size() > 1) {
        font.setPixelSize(8);
        lines = nameLines(name, QFontMetrics(font), foot.width());
    }
    painter.setFont(font);
    painter.setPen(QColor(0xf2, 0xf3, 0xf5));
    painter.drawText(foot, Qt::AlignCenter, lines.join(QLatin1Char('\n')));
    return pixmap;
}

namespace {

void cutInto(QList<QPixmap> &pictures, const QPixmap &strip, int firstNumber, int cells)
{
    // A strip drawn for a denser screen is cut in its own pixels.
    const qreal ratio = strip.isNull() ? 1.0 : strip.devicePixelRatio();
    for (int cell = 0; cell < cells; ++cell) {
        const QRect source(QPoint(qRound(cell * cellWidth * ratio), 0),
                           QSize(cellWidth, cellHeight) * ratio);
        if (strip.isNull() || !strip.rect().contains(source)) {
            pictures.append(placeholder(firstNumber + cell));
        } else {
            QPixmap picture = strip.copy(source);
            picture.setDevicePixelRatio(ratio);
            pictures.append(picture);
        }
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
    drawTile(painter, fill);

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
