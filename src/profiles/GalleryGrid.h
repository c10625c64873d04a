#pragma once

#include <limits>

#include <QList>
#include <QPixmap>
#include <QWidget>

/**
 * A grid of pictures in rows of a fixed number of columns, optionally with group headings,
 * showing its rows from a first row on. The profile gallery uses one as its visible row
 * (one row at a time, scrolled) and one in its drop-down (every row, with headings).
 *
 * Mouse: hovering marks an item, a click picks it. Keyboard: the arrow keys, Home and End
 * move the current item, Enter or Space picks it; Alt+Down or F4 asks for the drop-down,
 * Escape asks to close it. An item's context menu is asked for, not shown: what it offers
 * belongs to whoever owns the items.
 */
class GalleryGrid final : public QWidget
{
    Q_OBJECT
public:
    struct Group
    {
        QString heading; ///< empty: the group has no heading
        int count = 0;
    };

    static constexpr int padding = 2;
    static constexpr int headingHeight = 18;

    explicit GalleryGrid(QWidget *parent = nullptr);

    /// The pictures, numbered in order, and the groups they fall into (counts add up).
    void setItems(const QList<QPixmap> &pictures, const QList<Group> &groups);
    void setColumns(int columns);
    int columns() const { return m_columns; }
    void setShowHeadings(bool show);

    int itemCount() const { return int(m_pictures.size()); }
    /// The items from first on have a context menu (itemMenuRequested); the others leave the
    /// request to the widgets around the grid. None have one at first.
    void setMenuItemsFrom(int first) { m_menuFrom = first; }
    QSize cellSize() const;
    /// The size that shows every row, or rows item rows (no headings) when given.
    QSize sizeForAllRows() const;
    QSize sizeForItemRows(int rows) const;

    /// Scrolling by rows of the layout; the first row shown.
    int firstRow() const { return m_firstRow; }
    void setFirstRow(int row);
    int rowCount() const { return int(m_rows.size()); }
    int rowOfItem(int item) const;
    /// Whether the last row is on show (nothing more to scroll to).
    bool showsLastRow() const;

    int selectedItem() const { return m_selected; }
    void setSelectedItem(int item);
    int currentItem() const { return m_current; }
    void setCurrentItem(int item);

    /// Where an item is drawn, in this widget's coordinates; empty when not on show.
    QRect itemRect(int item) const;
    /// The heading rows' rectangles and texts, for the drop-down's groups.
    QList<std::pair<QRect, QString>> headings() const;
    int itemAt(const QPoint &position) const;

Q_SIGNALS:
    void itemActivated(int item);
    void scrolled(int firstRow);
    void dropDownRequested();
    void closeRequested();
    /// The context menu of an item (right button, the menu key or Shift+F10 on the current
    /// item), to be shown at globalPosition.
    void itemMenuRequested(int item, const QPoint &globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    struct Row
    {
        QString heading; ///< a heading row when not empty
        QList<int> items;
    };

    void relayout();
    int rowTop(int row) const;
    int rowHeight(int row) const;
    void moveCurrent(int item);
    void moveVertically(int direction);
    void ensureVisible(int item);

    QList<QPixmap> m_pictures;
    QList<Group> m_groups;
    QList<Row> m_rows;
    int m_columns = 6;
    bool m_showHeadings = false;
    int m_firstRow = 0;
    int m_selected = -1;
    int m_current = -1;
    int m_hover = -1;
    int m_pressed = -1;
    int m_menuFrom = std::numeric_limits<int>::max();
};
