#include "app/WindowFrame.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

bool isNormal(const QWidget *window)
{
    return !(window->windowState() &
             (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

Qt::CursorShape cursorFor(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool falling =
                edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

} // namespace

WindowFrame::WindowFrame(QWidget *window, int topStripHeight)
    : QObject(window)
    , m_window(window)
    , m_topStripHeight(topStripHeight)
{
    // The edge cursor shows while the pointer is over the edge, before any press.
    m_window->setMouseTracking(true);
    m_window->installEventFilter(this);
}

void WindowFrame::restorePlace(const QRect &place, bool maximized)
{
    // The program places its window itself rather than leave it to the window manager: a
    // frameless window placed by the window manager (openbox, say) stands where the toolkit
    // does not know until it is first moved, and every pop-up of the window (combo lists,
    // the gallery's drop-down, the file dialog) would open that far off its control. A
    // position of the program's own is one the window manager keeps and the toolkit knows.
    QScreen *screen = place.isValid() ? QGuiApplication::screenAt(place.center()) : nullptr;
    const bool onScreen = screen != nullptr;
    if (!screen)
        screen = m_window->screen();
    const QRect area = screen->availableGeometry();
    const QSize smallest = m_window->minimumSize();
    const QSize size =
            place.isValid() ? place.size().boundedTo(area.size()).expandedTo(smallest) : smallest;
    QPoint topLeft;
    if (onScreen) {
        // Wholly on the screen where it fits, its top-left corner on it where it does not.
        topLeft = QPoint(qMax(area.left(), qMin(place.x(), area.right() + 1 - size.width())),
                         qMax(area.top(), qMin(place.y(), area.bottom() + 1 - size.height())));
    } else {
        // Never placed, or on a screen that is gone: in the middle of the window's screen.
        topLeft = QPoint(area.left() + qMax(0, (area.width() - size.width()) / 2),
                         area.top() + qMax(0, (area.height() - size.height()) / 2));
    }
    m_window->setGeometry(QRect(topLeft, size));
    m_lastNormalPlace = m_window->geometry();
    if (maximized)
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
}

QRect WindowFrame::normalPlace() const
{
    if (isNormal(m_window))
        return m_window->geometry();
    // The toolkit keeps the place a maximised window had where it maximised it; where the
    // window manager did, the last place seen before.
    const QRect kept = m_window->normalGeometry();
    return kept.isValid() ? kept : m_lastNormalPlace;
}

void WindowFrame::toggleMaximized()
{
    if (m_window->isMaximized())
        m_window->showNormal();
    else
        m_window->showMaximized();
}

Qt::Edges WindowFrame::edgesAt(const QPoint &pos) const
{
    Qt::Edges edges;
    if (!isNormal(m_window))
        return edges;
    const QRect r = m_window->rect();
    if (!r.contains(pos))
        return edges;
    if (pos.x() < r.left() + GripWidth)
        edges |= Qt::LeftEdge;
    else if (pos.x() > r.right() - GripWidth)
        edges |= Qt::RightEdge;
    if (pos.y() < r.top() + GripWidth)
        edges |= Qt::TopEdge;
    else if (pos.y() > r.bottom() - GripWidth)
        edges |= Qt::BottomEdge;
    return edges;
}

bool WindowFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return pressed(static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove:
        return moved(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        m_resizing = {};
        return false;
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && mouse->position().y() < m_topStripHeight &&
            !edgesAt(mouse->position().toPoint())) {
            toggleMaximized();
            return true;
        }
        return false;
    }
    case QEvent::Leave:
        showEdgeCursor({});
        return false;
    case QEvent::Move:
    case QEvent::Resize:
        if (isNormal(m_window) && m_window->isVisible())
            m_lastNormalPlace = m_window->geometry();
        return false;
    default:
        return false;
    }
}

bool WindowFrame::pressed(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    if (edges) {
        // The window manager resizes best (snapping, its own limits); the window does it
        // itself where the platform offers no such request.
        QWindow *handle = m_window->windowHandle();
        if (!handle || !handle->startSystemResize(edges)) {
            m_resizing = edges;
            m_pressAt = event->globalPosition().toPoint();
            m_pressPlace = m_window->geometry();
        }
        event->accept();
        return true;
    }
    // The window has no title bar: its own surface is where it is dragged from.
    m_dragging = isNormal(m_window);
    m_dragOffset = event->globalPosition().toPoint() - m_window->frameGeometry().topLeft();
    event->accept();
    return true;
}

bool WindowFrame::moved(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        showEdgeCursor(edgesAt(event->position().toPoint()));
        return false;
    }
    if (m_resizing) {
        resizeByHand(event->globalPosition().toPoint());
        event->accept();
        return true;
    }
    if (m_dragging) {
        m_window->move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return true;
    }
    return false;
}

void WindowFrame::resizeByHand(const QPoint &globalPos)
{
    const QPoint delta = globalPos - m_pressAt;
    const QSize smallest = m_window->minimumSize();
    QRect place = m_pressPlace;
    // An edge stops where the window would become smaller than it may; the opposite edge
    // stays where it is.
    if (m_resizing & Qt::LeftEdge)
        place.setLeft(qMin(place.left() + delta.x(), place.right() + 1 - smallest.width()));
    if (m_resizing & Qt::RightEdge)
        place.setRight(qMax(place.right() + delta.x(), place.left() + smallest.width() - 1));
    if (m_resizing & Qt::TopEdge)
        place.setTop(qMin(place.top() + delta.y(), place.bottom() + 1 - smallest.height()));
    if (m_resizing & Qt::BottomEdge)
        place.setBottom(qMax(place.bottom() + delta.y(), place.top() + smallest.height() - 1));
    m_window->setGeometry(place);
}

void WindowFrame::showEdgeCursor(Qt::Edges edges)
{
    if (edges) {
        m_window->setCursor(cursorFor(edges));
        m_edgeCursor = true;
    } else if (m_edgeCursor) {
        m_window->unsetCursor();
        m_edgeCursor = false;
    }
}
