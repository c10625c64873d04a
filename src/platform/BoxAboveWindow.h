#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

/**
 * Keeps a modeless box above a window. The box is transient for the window, so the window
 * manager stacks it over the window and a click on the window does not bury it; the box is
 * not modal, so the window stays usable.
 *
 * When a dialog modal to the window is open (About, Theme, a file dialog, an owned message
 * box), the box stands above that dialog instead, since the toolkit takes no input for a
 * window whose transient parent a modal dialog blocks. When that dialog goes, or another one
 * blocks the box later, the box moves to the window that is then on top.
 */
class BoxAboveWindow final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BoxAboveWindow)
public:
    /// Makes box (a top-level window, not shown yet) transient for window or for the dialog
    /// modal over it; it belongs to box and goes with it.
    static void attach(QWidget *box, QWidget *window);

    /// The window a box for window stands above now: the modal dialog on top, or window.
    static QWidget *topOver(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BoxAboveWindow(QWidget *box, QWidget *window);

    void placeAbove(QWidget *above);
    void moveToTop();

    QWidget *m_box = nullptr;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_above;
};
