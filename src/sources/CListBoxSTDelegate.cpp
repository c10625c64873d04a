/*
 * Turns Qt's paint and size requests into list box calls by row.
 */
#include "sources/CListBoxSTDelegate.h"

#include "sources/CListBoxST.h"

// The list, as parent, also deletes this delegate.
CListBoxSTDelegate::CListBoxSTDelegate(CListBoxST *list)
    : QStyledItemDelegate(list)
    , m_list(list)
{
}

void CListBoxSTDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    m_list->DrawItem(painter, option, index.row());
}

QSize CListBoxSTDelegate::sizeHint(const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    // CListBoxST answers with width 1 and a possibly cached height.
    return m_list->MeasureItem(option, index.row());
}
