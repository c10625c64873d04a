/*
 * Lays out numbered pictures in rows, draws them and turns mouse and keyboard input into signals.
 * relayout() derives the rows from the pictures, groups, column count and heading flag, so each
 * setter that changes one of these calls it. Drawing and hit testing both go through itemRect(),
 * which measures from m_firstRow, the row at the top edge. The selected, current and hovered items
 * are separate states, with -1 for none. Picking an item only emits itemActivated; the selection
 * changes when the owner calls setSelectedItem.
 */
#include "profiles/GalleryGrid.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

GalleryGrid::GalleryGrid(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive only while a button is held, and hovering would mark
    // nothing.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

void GalleryGrid::setItems(const QList<QPixmap> &pictures, const QList<Group> &groups)
{
    m_pictures = pictures;
    m_groups = groups;
    // Old item numbers mean nothing for the new pictures. The scroll position is kept, and
    // relayout() clamps it to the new rows.
    m_selected = -1;
    m_current = -1;
    m_hover = -1;
    relayout();
}

void GalleryGrid::setColumns(int columns)
{
    // At least one column, or the inner loop of relayout() would take no item and its outer loop
    // would never end.
    m_columns = std::max(1, columns);
    relayout();
}

void GalleryGrid::setShowHeadings(bool show)
{
    m_showHeadings = show;
    relayout();
}

// Rebuilds m_rows, where a row is either a heading or a run of items. With 6 columns and groups of
// 7 and 3, the item rows hold 0-5, 6 and 7-9.
void GalleryGrid::relayout()
{
    m_rows.clear();
    int item = 0;
    for (const Group &group : std::as_const(m_groups)) {
        if (m_showHeadings && !group.heading.isEmpty())
            m_rows.append({group.heading, {}});
        // The limit keeps group counts that exceed the pictures from producing item numbers
        // without a picture.
        const int end = std::min(item + group.count, int(m_pictures.size()));
        // Every group starts a row of its own.
        while (item < end) {
            Row row;
            for (int c = 0; c < m_columns && item < end; ++c)
                row.items.append(item++);
            m_rows.append(row);
        }
    }
    m_firstRow = std::clamp(m_firstRow, 0, std::max(0, int(m_rows.size()) - 1));
    update();
}

// The first picture sets the size of every cell, in device-independent pixels. An empty grid
// assumes 55 x 49, which makes a cell of 59 x 53 with the padding.
QSize GalleryGrid::cellSize() const
{
    const QSize picture = m_pictures.isEmpty()
                                  ? QSize(55, 49)
                                  : m_pictures.first().deviceIndependentSize().toSize();
    return picture + QSize(2 * padding, 2 * padding);
}

QSize GalleryGrid::sizeForAllRows() const
{
    int height = 0;
    for (int row = 0; row < m_rows.size(); ++row)
        height += rowHeight(row);
    return {m_columns * cellSize().width(), height};
}

QSize GalleryGrid::sizeForItemRows(int rows) const
{
    return {m_columns * cellSize().width(), rows * cellSize().height()};
}

int GalleryGrid::rowHeight(int row) const
{
    return m_rows.at(row).heading.isEmpty() ? cellSize().height() : headingHeight;
}

// The top edge of a row relative to the first row shown, negative for rows scrolled off above.
// With cells 53 high and a heading in row 0, row 2 lies at 18 + 53 = 71, or at 0 once it is the
// first row.
int GalleryGrid::rowTop(int row) const
{
    int top = 0;
    for (int r = m_firstRow; r < row; ++r)
        top += rowHeight(r);
    for (int r = row; r < m_firstRow; ++r)
        top -= rowHeight(r);
    return top;
}

void GalleryGrid::setFirstRow(int row)
{
    row = std::clamp(row, 0, std::max(0, int(m_rows.size()) - 1));
    // Stopping here when nothing changes keeps a scroll bar that is connected both ways from
    // looping through scrolled().
    if (row == m_firstRow)
        return;
    m_firstRow = row;
    // The items have moved under the pointer, so the old mark is stale until the next mouse move.
    m_hover = -1;
    update();
    Q_EMIT scrolled(m_firstRow);
}

int GalleryGrid::rowOfItem(int item) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).items.contains(item))
            return row;
    }
    return -1;
}

bool GalleryGrid::showsLastRow() const
{
    return m_rows.isEmpty() ||
           rowTop(int(m_rows.size()) - 1) + rowHeight(int(m_rows.size()) - 1) <= height();
}

// Unlike setCurrentItem, this does not scroll the item into view.
void GalleryGrid::setSelectedItem(int item)
{
    m_selected = item >= 0 && item < itemCount() ? item : -1;
    update();
}

void GalleryGrid::setCurrentItem(int item)
{
    m_current = item >= 0 && item < itemCount() ? item : -1;
    if (m_current >= 0)
        ensureVisible(m_current);
    update();
}

QRect GalleryGrid::itemRect(int item) const
{
    const int row = rowOfItem(item);
    if (row < 0 || row < m_firstRow)
        return {};
    const QRect rect(m_rows.at(row).items.indexOf(item) * cellSize().width(), rowTop(row),
                     cellSize().width(), cellSize().height());
    // A row that is cut off by the bottom edge still counts as on show; only one that starts below
    // it does not.
    return rect.top() < height() ? rect : QRect();
}

QList<std::pair<QRect, QString>> GalleryGrid::headings() const
{
    QList<std::pair<QRect, QString>> list;
    for (int row = m_firstRow; row < m_rows.size(); ++row) {
        if (!m_rows.at(row).heading.isEmpty())
            list.append({QRect(0, rowTop(row), width(), headingHeight), m_rows.at(row).heading});
    }
    return list;
}

int GalleryGrid::itemAt(const QPoint &position) const
{
    for (int row = m_firstRow; row < m_rows.size(); ++row) {
        for (int item : m_rows.at(row).items) {
            if (itemRect(item).contains(position))
                return item;
        }
    }
    // Headings and the blank space after a short row belong to no item.
    return -1;
}

void GalleryGrid::ensureVisible(int item)
{
    const int row = rowOfItem(item);
    if (row < 0)
        return;
    // A row above the view becomes the first row.
    if (row < m_firstRow) {
        setFirstRow(row);
        return;
    }
    // Scrolls down only as far as needed, emitting scrolled() for each step. It stops at the
    // latest when the row is at the top, even if the widget is too low to show it whole.
    while (m_firstRow < row && rowTop(row) + rowHeight(row) > height())
        setFirstRow(m_firstRow + 1);
}

void GalleryGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QColor highlight = palette().color(QPalette::Highlight);

    for (const auto &[area, text] : headings()) {
        painter.fillRect(area, palette().alternateBase());
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(area.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(area.bottomLeft(), area.bottomRight());
    }

    for (int item = 0; item < itemCount(); ++item) {
        const QRect cell = itemRect(item);
        if (cell.isEmpty())
            continue;
        // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so the
        // frame is shrunk to stay inside its cell.
        const QRect frame = cell.adjusted(0, 0, -1, -1);
        if (item == m_selected) {
            QColor fill = highlight;
            fill.setAlpha(70);
            painter.fillRect(frame, fill);
        } else if (item == m_hover) {
            QColor fill = highlight;
            fill.setAlpha(35);
            painter.fillRect(frame, fill);
        }
        // Drawn over the tint but under the outline, so the picture keeps its colours and the
        // frame stays visible.
        painter.drawPixmap(cell.topLeft() + QPoint(padding, padding), m_pictures.at(item));
        if (item == m_selected || item == m_hover) {
            painter.setPen(QPen(highlight, 1));
            painter.drawRect(frame);
        }
        if (item == m_current && hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
            painter.drawRect(frame.adjusted(1, 1, -1, -1));
        }
    }
}

void GalleryGrid::mouseMoveEvent(QMouseEvent *event)
{
    const int item = itemAt(event->position().toPoint());
    if (item != m_hover) {
        m_hover = item;
        update();
    }
}

void GalleryGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = itemAt(event->position().toPoint());
}

void GalleryGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int item = itemAt(event->position().toPoint());
    // A pick needs press and release on the same item, so dragging away cancels it. The check for
    // 0 or more stops two misses, both -1, from counting as a match.
    const bool picked = item >= 0 && item == m_pressed;
    m_pressed = -1;
    if (picked) {
        m_current = item;
        Q_EMIT itemActivated(item);
    }
}

void GalleryGrid::leaveEvent(QEvent *)
{
    m_hover = -1;
    update();
}

void GalleryGrid::focusInEvent(QFocusEvent *event)
{
    // Gives the keyboard a starting point: the selected item if there is one, else the first. In
    // an empty grid setCurrentItem turns 0 back into -1.
    if (m_current < 0)
        setCurrentItem(m_selected >= 0 ? m_selected : 0);
    // The base class repaints the widget, which brings up the dotted frame that depends on the
    // focus.
    QWidget::focusInEvent(event);
}

void GalleryGrid::contextMenuEvent(QContextMenuEvent *event)
{
    const bool byMouse = event->reason() == QContextMenuEvent::Mouse;
    // A request from the keyboard has no item under a pointer, so it applies to the current item.
    const int item = byMouse ? itemAt(event->pos()) : m_current;
    if (item < 0 || item < m_menuFrom) {
        // An ignored event travels on to the parent widget.
        event->ignore();
        return;
    }
    const QPoint at = byMouse ? event->globalPos() : mapToGlobal(itemRect(item).center());
    event->accept();
    Q_EMIT itemMenuRequested(item, at);
}

// Stops at both ends instead of wrapping. With no current item, Left asks for -2 and Right for 0,
// and both land on item 0.
void GalleryGrid::moveCurrent(int item)
{
    setCurrentItem(std::clamp(item, 0, std::max(0, itemCount() - 1)));
}

void GalleryGrid::moveVertically(int direction)
{
    const int row = rowOfItem(m_current);
    if (row < 0)
        return;
    const int column = int(m_rows.at(row).items.indexOf(m_current));
    // Heading rows hold no items and are stepped over.
    for (int r = row + direction; r >= 0 && r < m_rows.size(); r += direction) {
        const QList<int> &items = m_rows.at(r).items;
        if (!items.isEmpty()) {
            // A shorter row gives its last item: from column 4 into a row of 2 items lands in
            // column 1, and the next move goes on from there.
            moveCurrent(items.at(std::min(column, int(items.size()) - 1)));
            return;
        }
    }
}

void GalleryGrid::keyPressEvent(QKeyEvent *event)
{
    if (itemCount() == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool alt = event->modifiers() & Qt::AltModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        moveCurrent(m_current - 1);
        break;
    case Qt::Key_Right:
        moveCurrent(m_current + 1);
        break;
    case Qt::Key_Up:
        moveVertically(-1);
        break;
    case Qt::Key_Down:
        if (alt)
            Q_EMIT dropDownRequested();
        else
            moveVertically(1);
        break;
    case Qt::Key_F4:
        Q_EMIT dropDownRequested();
        break;
    case Qt::Key_Home:
        moveCurrent(0);
        break;
    case Qt::Key_End:
        moveCurrent(itemCount() - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_current >= 0)
            Q_EMIT itemActivated(m_current);
        break;
    case Qt::Key_Escape:
        Q_EMIT closeRequested();
        break;
    default:
        QWidget::keyPressEvent(event);
        // Returns before accept(), so that keys the grid does not use can still reach the parent.
        return;
    }
    event->accept();
}
