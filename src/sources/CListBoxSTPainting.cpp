// How the list box draws: its entries (fill, picture, texts, the remove button, the focus
// frame) and, while it is empty, its picture.
#include "sources/CListBoxST.h"

#include <QIcon>
#include <QPainter>

#include "platform/ResourceImages.h"
#include "sources/CListBoxSTLook.h"
#include "sources/ImageList.h"

using namespace CListBoxSTLook;

namespace {

/// Until the program has its own picture 131: a red cross.
QPixmap drawnRemoveIcon()
{
    QPixmap pixmap(RemoveIconSize, RemoveIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(220, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    painter.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    return pixmap;
}

QColor inverse(const QColor &color)
{
    return QColor::fromRgb(~color.rgb() & 0xFFFFFF);
}

} // namespace

QPixmap CListBoxST::removeIcon(bool disabled) const
{
    const qreal ratio = devicePixelRatioF();
    if (ratio != m_removeIconsRatio) {
        m_removeIcons[0] = makeRemoveIcon(false);
        m_removeIcons[1] = makeRemoveIcon(true);
        m_removeIconsRatio = ratio;
    }
    return m_removeIcons[disabled ? 1 : 0];
}

QPixmap CListBoxST::makeRemoveIcon(bool disabled)
{
    QPixmap icon = ResourceImages::sharpBitmap(RemoveIconId);
    if (icon.isNull())
        icon = drawnRemoveIcon();
    else if (icon.deviceIndependentSize() != QSizeF(RemoveIconSize, RemoveIconSize))
        icon = icon.scaled(RemoveIconSize, RemoveIconSize, Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation);
    if (!disabled)
        return icon;
    return QIcon(icon).pixmap(QSize(RemoveIconSize, RemoveIconSize), QIcon::Disabled);
}

void CListBoxST::DrawItem(QPainter *painter, const QStyleOptionViewItem &option, int index)
{
    const std::optional<ListBoxItemData> data = entryData(index);
    if (!data)
        return;
    const QRect entry(0, option.rect.top(), viewport()->width(), option.rect.height());
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool focused = option.state.testFlag(QStyle::State_HasFocus);
    const bool disabled = !option.state.testFlag(QStyle::State_Enabled) || !isEnabled() ||
                          (data->flags & ListBoxItemData::Disabled);
    const QPalette &colors = palette();
    const QColor highlight = colors.color(QPalette::Active, QPalette::Highlight);
    const QColor windowText = colors.color(QPalette::Active, QPalette::Text);
    const QColor grayText = colors.color(QPalette::Disabled, QPalette::Text);

    painter->save();
    QRect imageRect;
    QRect textRect = entry;
    if (m_pImageList) {
        imageRect = QRect(entry.left(), entry.top(), m_cxImage + 6, m_cyImage + 4);
        textRect.setLeft(imageRect.left() + imageRect.width());
    }

    const QColor fill = selected && !disabled ? highlight : QColor(EntryFill);
    if (m_pImageList)
        FillImageBackground(index, painter, entry, imageRect, disabled, selected, fill);
    FillTextBackground(index, painter, entry, textRect, disabled, selected, fill);
    if (m_pImageList)
        DrawEntryImage(index, painter, entry, imageRect, data->imageIndex, disabled, selected);

    // The title on one line, shortened in the middle when it is too long (the whole path is
    // the entry's tool tip); the details below it, on the lines they need.
    const TextBlock block = layOutText(index, textArea(entry));
    const QColor titleColour = disabled ? grayText : selected ? inverse(windowText) : windowText;
    if (!block.title.isEmpty()) {
        QFont bold = font();
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(titleColour);
        painter->drawText(block.titleRect, TitleFlags, block.title);
        painter->setFont(font());
    }
    // On the highlight the olive of the details would hardly show: they take the title's
    // colour there.
    painter->setPen(disabled ? grayText : selected ? titleColour : QColor(DetailText));
    painter->drawText(block.detailsRect, TextFlags, block.details);
    if (!block.status.isEmpty()) {
        const QColor statusColour = item(index)->data(StatusColourRole).value<QColor>();
        painter->setPen(disabled ? grayText : selected ? titleColour : statusColour);
        painter->drawText(block.statusRect, TitleFlags, block.status);
    }

    if (focused && !disabled) {
        // A dotted frame in the inverse of the fill, as an inverting focus frame would look.
        QPen pen(inverse(fill), 1, Qt::DotLine);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(entry.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

int CListBoxST::FillTextBackground(int, QPainter *painter, const QRect &, const QRect &fillRect,
                                   bool, bool, const QColor &color)
{
    painter->fillRect(fillRect, color);
    return 0;
}

int CListBoxST::FillImageBackground(int, QPainter *painter, const QRect &entryRect,
                                    const QRect &imageRect, bool, bool, const QColor &color)
{
    painter->fillRect(
            QRect(imageRect.left(), imageRect.top(), imageRect.width(), entryRect.height()), color);
    return 0;
}

int CListBoxST::DrawEntryImage(int, QPainter *painter, const QRect &entryRect,
                               const QRect &imageRect, int imageIndex, bool disabled, bool)
{
    if (m_pImageList) {
        const QImage image = m_pImageList->image(imageIndex);
        if (!image.isNull())
            painter->drawImage(
                    QRect(imageRect.left() + 3, imageRect.top() + 2, m_cxImage, m_cyImage), image);
    }
    if (m_bShowRemoveButtons)
        painter->drawPixmap(removeButtonRect(entryRect).topLeft(), removeIcon(disabled));
    return 0;
}

void CListBoxST::paintEvent(QPaintEvent *event)
{
    if (count() == 0 && !m_bmpBackground.isNull()) {
        QPainter painter(viewport());
        // Never blown up: in a list grown past the picture it stands in the middle, on its
        // own corner's colour; only a list smaller than it shrinks it, its shape kept.
        const QRect area = viewport()->rect();
        QSize size = m_bmpBackground.deviceIndependentSize().toSize();
        if (size.width() > area.width() || size.height() > area.height())
            size.scale(area.size(), Qt::KeepAspectRatio);
        if (size != area.size())
            painter.fillRect(area, m_backgroundFill);
        QRect target(QPoint(), size);
        target.moveCenter(area.center());
        painter.drawPixmap(target, m_bmpBackground);
        return;
    }
    QListWidget::paintEvent(event);
}
