/*
 * Remembers each control's place at the smallest window size and computes later places from it by
 * shifting the edges by their anchors. Working from the remembered place, not the current one,
 * keeps repeated resizing from adding up rounding errors.
 */
#include "app/WindowLayout.h"

#include <QWidget>

WindowLayout::WindowLayout(QSize smallest)
    : m_smallest(smallest)
{
}

void WindowLayout::add(QWidget *control, Anchors anchors)
{
    // The geometry is read now, so the control must already stand at its smallest-size place.
    m_entries.append(Entry{control, control->geometry(), anchors});
}

void WindowLayout::addMoving(QWidget *control, Across across, Down down)
{
    add(control, Anchors{across, across, down, down});
}

int WindowLayout::shift(Across across, int gainedWidth)
{
    // The list takes the first half of the width gained, the preview the rest.
    const int listShare = gainedWidth / 2;
    // The preview takes the odd pixel: a gain of 101 splits into 50 and 51, and HalfPreview moves
    // by 50 + 25 = 75.
    const int previewShare = gainedWidth - listShare;
    switch (across) {
    case Across::Stay:
        return 0;
    case Across::HalfList:
        return listShare / 2;
    case Across::List:
        return listShare;
    case Across::HalfPreview:
        return listShare + previewShare / 2;
    case Across::All:
        return gainedWidth;
    }
    return 0;
}

QRect WindowLayout::placeAt(const QWidget *control, QSize windowSize) const
{
    // A window below the smallest size counts as no gain, so controls never move inwards.
    const int gainedWidth = qMax(0, windowSize.width() - m_smallest.width());
    const int gainedHeight = qMax(0, windowSize.height() - m_smallest.height());
    for (const Entry &entry : m_entries) {
        if (entry.control != control)
            continue;
        const QRect &p = entry.smallestPlace;
        const int down = gainedHeight;
        const int left = p.left() + shift(entry.anchors.left, gainedWidth);
        const int right = p.right() + shift(entry.anchors.right, gainedWidth);
        const int top = p.top() + (entry.anchors.top == Down::All ? down : 0);
        const int bottom = p.bottom() + (entry.anchors.bottom == Down::All ? down : 0);
        return QRect(QPoint(left, top), QPoint(right, bottom));
    }
    return control ? control->geometry() : QRect();
}

void WindowLayout::apply(QSize windowSize) const
{
    for (const Entry &entry : m_entries) {
        // The QPointer is null once its control is deleted.
        if (entry.control)
            entry.control->setGeometry(placeAt(entry.control, windowSize));
    }
}
