#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

/**
 * Where the main window's controls stand at any size of the window. The layout in dialog
 * units is the window at its smallest, and stays exactly as it is there; the room the
 * window gains goes to the source list and the preview (half the width to each, all the
 * height to both), and every other control moves with the edge it stands by, keeping its
 * size, or stretches along a row (the output box, the progress bar). Controls under the
 * list and under the preview stay centred under them, as they are at the smallest size.
 */
class WindowLayout final
{
public:
    /// How far an edge of a control moves with the width the window gains.
    enum class Across {
        Stay,        ///< not at all: it stands by the window's left edge
        HalfList,    ///< half the list's share: centred under the list
        List,        ///< the list's share: by the list's right edge, the preview's left edge
        HalfPreview, ///< the list's share and half the preview's: centred under the preview
        All,         ///< all of it: by the window's right edge
    };
    /// How far an edge of a control moves with the height the window gains.
    enum class Down {
        Stay, ///< not at all: above or in the row of the list and the preview
        All,  ///< all of it: below the list and the preview
    };
    struct Anchors
    {
        Across left = Across::Stay;
        Across right = Across::Stay;
        Down top = Down::Stay;
        Down bottom = Down::Stay;
    };

    /// The layout of a window whose smallest size is `smallest`.
    explicit WindowLayout(QSize smallest);

    /// Keeps the control's present place as its place at the smallest size.
    void add(QWidget *control, Anchors anchors);
    /// A control that keeps its size and moves with one corner.
    void addMoving(QWidget *control, Across across, Down down);
    /// Puts every control where it stands at that window size.
    void apply(QSize windowSize) const;
    /// The place of a control at that window size (its place as added when not added).
    QRect placeAt(const QWidget *control, QSize windowSize) const;

private:
    struct Entry
    {
        QPointer<QWidget> control;
        QRect smallestPlace;
        Anchors anchors;
    };
    static int shift(Across across, int gainedWidth);

    QSize m_smallest;
    QList<Entry> m_entries;
};
