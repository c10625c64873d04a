#include "sources/CListBoxST.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/ResourceImages.h"
#include "sources/CListBoxSTDelegate.h"
#include "sources/CListBoxSTLook.h"
#include "sources/ImageList.h"

using namespace CListBoxSTLook;

namespace {

struct EntryText
{
    QString title;
    QString details;
};

/// The title is what stands before the last "|", the details what follows it: the details
/// never hold a "|", while a file name may.
EntryText splitEntryText(const QString &text)
{
    const qsizetype bar = text.lastIndexOf(QLatin1Char('|'));
    EntryText parts{bar < 0 ? text : text.left(bar), bar < 0 ? QString() : text.mid(bar + 1)};
    // The title is shown on one line, whatever line breaks the name holds.
    for (QChar &c : parts.title) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return parts;
}

} // namespace

CListBoxST::SilentSelection::SilentSelection(CListBoxST *list)
    : m_list(list)
{
    ++m_list->m_silentSelection;
}

CListBoxST::SilentSelection::~SilentSelection()
{
    --m_list->m_silentSelection;
}

CListBoxST::CListBoxST(QWidget *parent)
    : QListWidget(parent)
{
    setItemDelegate(new CListBoxSTDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Entry heights follow the width, since the text is wrapped to it.
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    // The list takes the focus only for clicks on entries (see mousePressEvent).
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_silentSelection == 0)
            Q_EMIT entrySelectionChanged(selectedEntry());
    });
}

CListBoxST::~CListBoxST() = default;

void CListBoxST::UseImageList(const ImageList *imageList)
{
    m_pImageList = imageList;
    m_cxImage = imageList ? imageList->imageSize().width() : 0;
    m_cyImage = imageList ? imageList->imageSize().height() : 0;
    forgetMeasures();
    doItemsLayout();
    viewport()->update();
}

void CListBoxST::SetBackgroundBitmap(int resourceId)
{
    setBackgroundPixmap(ResourceImages::sharpBitmap(resourceId));
}

void CListBoxST::setBackgroundPixmap(const QPixmap &pixmap)
{
    m_bmpBackground = pixmap;
    m_backgroundFill = pixmap.isNull() ? QColor() : pixmap.toImage().pixelColor(0, 0);
    viewport()->update();
}

void CListBoxST::setShowRemoveButtons(bool show)
{
    m_bShowRemoveButtons = show;
    // The text's room changes.
    forgetMeasures();
    scheduleDelayedItemsLayout();
    viewport()->update();
}

int CListBoxST::addEntry(const QString &text)
{
    auto *entry = new QListWidgetItem(text);
    entry->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    SilentSelection silent(this);
    addItem(entry);
    if (count() == 1)
        viewport()->update(); // the empty-list picture goes
    return count() - 1;
}

int CListBoxST::SetEntryFields(int index, int userValue, void *userPointer, int imageIndex,
                               unsigned flags, unsigned mask)
{
    if (index < 0 || index >= count())
        return Error;
    ListBoxItemData data = entryData(index).value_or(ListBoxItemData{});
    if (mask & UserValueField)
        data.userValue = userValue;
    if (mask & UserPointerField)
        data.userPointer = userPointer;
    if (mask & ImageIndexField)
        data.imageIndex = imageIndex;
    if (mask & FlagsField)
        data.flags = flags;
    setEntryRecord(index, data);
    return 0;
}

int CListBoxST::SetEntryValue(int index, int value)
{
    return SetEntryFields(index, value, nullptr, 0, 0, UserValueField);
}

int CListBoxST::DeleteEntry(int index)
{
    if (index < 0 || index >= count())
        return Error;
    // The view would select a neighbour of a removed current entry; a list box keeps the
    // selection on the entries that stay and has none when the selected one goes.
    const int selected = selectedEntry();
    {
        SilentSelection silent(this);
        delete takeItem(index);
        applySelection(selected == index ? -1 : selected > index ? selected - 1 : selected);
    }
    if (count() == 0)
        viewport()->update(); // the empty-list picture returns
    return count();
}

int CListBoxST::MoveEntry(int from, int to)
{
    if (unsigned(from) >= unsigned(count()))
        return -1;
    if (to == -1)
        to = count() - 1;
    // Checked before anything changes: an entry taken out and not put back would be lost.
    if (to < 0 || to >= count())
        return -1;

    const std::optional<ListBoxItemData> saved = entryData(from);
    SilentSelection silent(this);
    // The item itself moves, with everything it carries (text, record, tool tip).
    insertItem(to, takeItem(from));
    ListBoxItemData moved = saved.value_or(ListBoxItemData{});
    moved.textFormat = 0;
    setEntryRecord(to, moved);
    applySelection(to);
    return to;
}

std::optional<ListBoxItemData> CListBoxST::entryData(int index) const
{
    const QListWidgetItem *entry = item(index);
    if (!entry)
        return std::nullopt;
    const QVariant value = entry->data(RecordRole);
    if (!value.isValid())
        return std::nullopt;
    return value.value<ListBoxItemData>();
}

void CListBoxST::setEntryStatus(int index, const QString &text, const QColor &colour)
{
    QListWidgetItem *entry = item(index);
    if (!entry)
        return;
    const bool linesChange = text.isEmpty() != entry->data(StatusRole).toString().isEmpty();
    entry->setData(StatusColourRole, colour);
    entry->setData(StatusRole, text);
    // One more line or one less: the entry's height follows, at the next layout. Many lines
    // changed together (a list brought back, the plans of every entry) make one layout, not
    // one each; asking for an entry's place lays the list out first.
    if (linesChange)
        scheduleDelayedItemsLayout();
}

void CListBoxST::setEntryText(int index, const QString &text)
{
    QListWidgetItem *entry = item(index);
    if (!entry || entry->text() == text)
        return;
    entry->setText(text);
    // The details may take more lines or fewer.
    scheduleDelayedItemsLayout();
}

QString CListBoxST::entryStatus(int index) const
{
    const QListWidgetItem *entry = item(index);
    return entry ? entry->data(StatusRole).toString() : QString();
}

QString CListBoxST::entryText(int index) const
{
    const QListWidgetItem *entry = item(index);
    return entry ? entry->text() : QString();
}

int CListBoxST::selectedEntry() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void CListBoxST::selectEntry(int index)
{
    SilentSelection silent(this);
    applySelection(index);
}

QRect CListBoxST::removeButtonRect(const QRect &entryRect)
{
    const int right = entryRect.left() + entryRect.width();
    const int top = int(entryRect.top() + entryRect.height() * 0.5 - 8.0);
    return QRect(right - 19, top, RemoveIconSize, RemoveIconSize);
}

QRect CListBoxST::entryRect(int index) const
{
    const QListWidgetItem *entry = item(index);
    if (!entry)
        return {};
    const QRect rect = visualItemRect(entry);
    return QRect(0, rect.top(), viewport()->width(), rect.height());
}

void CListBoxST::OnRemoveButtonClicked(int) {}

void CListBoxST::setEntryRecord(int index, const ListBoxItemData &data)
{
    if (QListWidgetItem *entry = item(index))
        entry->setData(RecordRole, QVariant::fromValue(data));
}

void CListBoxST::applySelection(int index)
{
    if (index < 0 || index >= count()) {
        clearSelection();
        return;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(index));
}

QRect CListBoxST::textArea(const QRect &entryRect) const
{
    QRect area = entryRect;
    if (m_pImageList)
        area.setLeft(entryRect.left() + m_cxImage + 6);
    if (m_bShowRemoveButtons)
        area.setRight(entryRect.right() - RemoveButtonRoom);
    return area;
}

CListBoxST::TextBlock CListBoxST::layOutText(int index, const QRect &textRect) const
{
    const EntryText parts = splitEntryText(entryText(index));
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    TextBlock block;
    const int width = qMax(1, textRect.width());
    if (!parts.title.isEmpty()) {
        block.title = boldMetrics.elidedText(parts.title, Qt::ElideMiddle, width);
        block.titleRect = QRect(textRect.left(), 0, width, boldMetrics.height());
    }
    block.details = parts.details;
    if (!parts.details.isEmpty()) {
        const QRect bounds(textRect.left(), 0, width, 0);
        block.detailsRect = fontMetrics().boundingRect(bounds, TextFlags, parts.details);
        block.detailsRect.moveTop(block.titleRect.height());
    }
    if (const QString status = entryStatus(index); !status.isEmpty()) {
        block.status = fontMetrics().elidedText(status, Qt::ElideRight, width);
        block.statusRect =
                QRect(textRect.left(), block.titleRect.height() + block.detailsRect.height(), width,
                      fontMetrics().height());
    }
    const int height =
            block.titleRect.height() + block.detailsRect.height() + block.statusRect.height();
    const int top = textRect.top() + (textRect.height() - height) / 2;
    block.titleRect.translate(0, top);
    block.detailsRect.translate(0, top);
    block.statusRect.translate(0, top);
    return block;
}

CListBoxST::TextBlock CListBoxST::entryTextBlock(int index) const
{
    const QRect entry = entryRect(index);
    return entry.isValid() ? layOutText(index, textArea(entry)) : TextBlock{};
}

QSize CListBoxST::MeasureItem(const QStyleOptionViewItem &, int index) const
{
    const int width = viewport()->width();
    if (width != m_heightsWidth) {
        m_heights.clear();
        m_heightsWidth = width;
    }
    // The title and the status take a line each whatever they say; only the details wrap.
    // Many entries have the same details, so they are what the heights are known by.
    const EntryText parts = splitEntryText(entryText(index));
    const bool hasStatus = !entryStatus(index).isEmpty();
    const QString key = QString(QChar(parts.title.isEmpty() ? u'0' : u'1')) +
                        QChar(hasStatus ? u'1' : u'0') + parts.details;
    if (const auto known = m_heights.constFind(key); known != m_heights.cend())
        return QSize(1, *known);
    // As layOutText lays the text out, without shortening what is not measured.
    const int textWidth = qMax(1, textArea(QRect(0, 0, width, 0)).width());
    QFont bold = font();
    bold.setBold(true);
    int height = parts.title.isEmpty() ? 0 : QFontMetrics(bold).height();
    if (!parts.details.isEmpty())
        height += fontMetrics()
                          .boundingRect(QRect(0, 0, textWidth, 0), TextFlags, parts.details)
                          .height();
    if (hasStatus)
        height += fontMetrics().height();
    if (m_pImageList)
        height = qMax(height, m_cyImage + 4);
    // Texts of entries long gone are not kept for ever.
    if (m_heights.size() > 2 * count() + 1000)
        m_heights.clear();
    m_heights.insert(key, height + 4);
    return QSize(1, height + 4);
}

void CListBoxST::forgetMeasures()
{
    m_heights.clear();
}

void CListBoxST::changeEvent(QEvent *event)
{
    // Another font or style measures every text anew.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        forgetMeasures();
    QListWidget::changeEvent(event);
}

void CListBoxST::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const QModelIndex hit = indexAt(point);
    const bool guarded = m_bShowRemoveButtons && event->button() == Qt::LeftButton;
    if (guarded) {
        // A click beside the entries neither selects nor takes the focus.
        if (!hit.isValid()) {
            event->accept();
            return;
        }
        if (removeButtonRect(entryRect(hit.row())).contains(point))
            OnRemoveButtonClicked(hit.row());
    }
    if (hit.isValid() || !guarded)
        setFocus(Qt::MouseFocusReason);
    QListWidget::mousePressEvent(event);
}

void CListBoxST::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second click of a double-click selects like a press, but never removes.
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (hit.isValid() && selectedEntry() != hit.row())
        applySelection(hit.row());
    if (hit.isValid()) {
        const std::optional<ListBoxItemData> data = entryData(hit.row());
        if (data && (data->flags & ListBoxItemData::Disabled)) {
            event->accept();
            return;
        }
    }
    event->accept();
    Q_EMIT entryDoubleClicked(selectedEntry());
}
