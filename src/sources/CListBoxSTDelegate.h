#pragma once

#include <QStyledItemDelegate>

class CListBoxST;

/// Hands the measuring and drawing of every entry to the list box itself, whose virtual
/// operations a derived list may override.
class CListBoxSTDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CListBoxSTDelegate)
public:
    explicit CListBoxSTDelegate(CListBoxST *list);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    CListBoxST *m_list = nullptr;
};
