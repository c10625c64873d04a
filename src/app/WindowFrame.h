#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

class QMouseEvent;
class QWidget;

/**
 * What a title bar and a frame do, for the program's frameless window: the window is
 * dragged from any free spot of its surface, resized from its edges and corners (by the
 * window manager where the platform lets it, by the window itself elsewhere), and maximised
 * and restored by a double-click on its top strip, as a title bar is. Watches the window's
 * own events; clicks a control takes stay with the control.
 *
 * It also puts the window where it stood when it last closed, where that still fits a
 * screen, and knows where the window stands when not maximised.
 */
class WindowFrame final : public QObject
{
    Q_OBJECT
public:
    /// Pixels of the window's edge that resize it.
    static constexpr int GripWidth = 6;

    /// For a window whose top strip (the stand-in for a title bar) is that high.
    WindowFrame(QWidget *window, int topStripHeight);

    /// Before the window is shown: where it stood (not maximised) and whether maximised. A
    /// place that no longer fits a screen is moved onto one, and a size outside the
    /// window's limits is brought within them; with no place, the window is centred on its
    /// screen at its smallest size.
    void restorePlace(const QRect &place, bool maximized);
    /// Where the window stands when not maximised.
    QRect normalPlace() const;
    void toggleMaximized();
    /// The edges a press at that point of the window would resize.
    Qt::Edges edgesAt(const QPoint &pos) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pressed(QMouseEvent *event);
    bool moved(QMouseEvent *event);
    void resizeByHand(const QPoint &globalPos);
    void showEdgeCursor(Qt::Edges edges);

    QWidget *m_window = nullptr;
    int m_topStripHeight = 0;
    bool m_dragging = false;
    QPoint m_dragOffset;
    // A resize the window carries out itself, where the window manager cannot.
    Qt::Edges m_resizing;
    QPoint m_pressAt;
    QRect m_pressPlace;
    QRect m_lastNormalPlace;
    bool m_edgeCursor = false;
};
