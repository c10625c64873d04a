#include "platform/BoxAboveWindow.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

void BoxAboveWindow::attach(QWidget *box, QWidget *window)
{
    if (box && window)
        new BoxAboveWindow(box, window->window());
}

QWidget *BoxAboveWindow::topOver(QWidget *window)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible())
        return modal;
    return window ? window->window() : nullptr;
}

BoxAboveWindow::BoxAboveWindow(QWidget *box, QWidget *window)
    : QObject(box)
    , m_box(box)
    , m_window(window)
{
    box->installEventFilter(this);
    placeAbove(topOver(window));
}

void BoxAboveWindow::placeAbove(QWidget *above)
{
    if (m_above)
        m_above->removeEventFilter(this);
    m_above = above;
    if (!above || above == m_box)
        return;
    above->installEventFilter(this);
    // The toolkit makes the native window of a dialog with a parent transient for that
    // parent; a box above a modal dialog needs the dialog instead.
    m_box->winId();
    if (QWindow *boxWindow = m_box->windowHandle())
        boxWindow->setTransientParent(above->window()->windowHandle());
}

void BoxAboveWindow::moveToTop()
{
    if (!m_window || !m_box->isVisible())
        return;
    QWidget *top = topOver(m_window);
    if (!top || top == m_box || top == m_above)
        return;
    // The window manager reads the transient parent when the window is mapped, so the box is
    // mapped again, where it stood.
    const QPoint at = m_box->pos();
    m_box->hide();
    placeAbove(top);
    m_box->move(at);
    m_box->show();
}

bool BoxAboveWindow::eventFilter(QObject *watched, QEvent *event)
{
    const bool aboveWent = watched == m_above && event->type() == QEvent::Hide;
    const bool boxBlocked = watched == m_box && event->type() == QEvent::WindowBlocked;
    // Later, once the dialog that went or came has settled in the toolkit's modal stack.
    if (aboveWent || boxBlocked)
        QMetaObject::invokeMethod(this, &BoxAboveWindow::moveToTop, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}
