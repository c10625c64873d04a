#include "app/WindowShutdown.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

#include "engine/run/RunFlags.h"

WindowShutdown::WindowShutdown(QDialog &window, RunFlags &flags, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_flags(flags)
    , m_signals(flags.m_bStopRequested, flags.m_bStopWithoutAsking,
                TerminationSignals::Partial::KeepWithoutAsking)
{
    m_timer.setInterval(PollMs);
    connect(&m_timer, &QTimer::timeout, this, &WindowShutdown::step);
    connect(&m_signals, &TerminationSignals::received, this, &WindowShutdown::begin);
}

void WindowShutdown::begin()
{
    if (m_underway)
        return;
    m_underway = true;
    m_timer.start();
    step();
}

void WindowShutdown::step()
{
    if (m_flags.m_bConverting.load() != 0) {
        // Asked again on every look: a run started from the window in the meantime ends too.
        m_flags.m_bStopWithoutAsking.store(1);
        m_flags.m_bStopRequested.store(1);
    }
    // Rejected, a question of the run answers "no": the partial file is kept.
    QList<QPointer<QDialog>> open;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (dialog && dialog != &m_window && dialog->isVisible())
            open.append(dialog);
    }
    for (const QPointer<QDialog> &dialog : open) {
        if (dialog)
            dialog->reject();
    }
    // A menu open over the window runs a loop of its own too.
    for (QWidget *popup = QApplication::activePopupWidget(); popup;) {
        popup->close();
        QWidget *next = QApplication::activePopupWidget();
        popup = next != popup ? next : nullptr;
    }
    if (m_flags.m_bConverting.load() != 0)
        return;
    m_timer.stop();
    m_window.accept();
}
