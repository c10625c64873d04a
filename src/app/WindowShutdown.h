#pragma once

#include <QObject>
#include <QTimer>

#include "platform/TerminationSignals.h"

class QDialog;
struct RunFlags;

/**
 * The main window's end when the program is asked to end from outside (SIGTERM, SIGINT,
 * SIGHUP, SIGQUIT: a logout, kill, Ctrl+C in the terminal that started it): a run in
 * progress is stopped and its partial file kept without a question, since nobody may be
 * there to answer one; every other box or dialog still open is dismissed (the run may be
 * waiting for an answer, a nested dialog would keep the window's loop from ending); and
 * once the run is over the window is closed the ordinary way, so that whatever closing
 * saves is saved. Without a run the window closes at once.
 *
 * The signals are taken for as long as the object lives.
 */
class WindowShutdown final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowShutdown)
public:
    WindowShutdown(QDialog &window, RunFlags &flags, QObject *parent = nullptr);

    /// Starts the shutdown, as a signal does; calls after the first change nothing.
    void begin();
    bool isUnderway() const { return m_underway; }

    /// How often the run is looked at while the window waits for it to end.
    static constexpr int PollMs = 50;

private:
    void step();

    QDialog &m_window;
    RunFlags &m_flags;
    QTimer m_timer;
    bool m_underway = false;
    TerminationSignals m_signals;
};
