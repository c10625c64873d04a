#pragma once

#include <atomic>

#include <QList>
#include <QObject>

class QSocketNotifier;

/**
 * SIGTERM, SIGINT, SIGHUP and SIGQUIT taken as Stop, for as long as the object lives.
 *
 * The handler itself asks the run to stop, by setting the given stop flag to 1 (and, first,
 * the flag that says to keep the partial file without asking, for KeepWithoutAsking) — atomic
 * stores only, so the run stops even while the thread that made the object is busy or runs no
 * event loop (the command line waits for its run) — and then reports the signal as
 * received() on that thread, by a byte on a pipe that its event loop watches.
 *
 * A SIGHUP that was ignored when the object was made (the program runs under nohup) stays
 * ignored: a terminal closing is then meant not to end the program. One object at a time;
 * the handlers it replaced come back when it goes.
 */
class TerminationSignals final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminationSignals)
public:
    enum class Partial {
        AsStop,           ///< as a press of Stop: the run asks what to do with the partial file
        KeepWithoutAsking ///< nobody may be there to answer: the partial file is kept
    };

    TerminationSignals(std::atomic<int> &stopRequested, std::atomic<int> &stopWithoutAsking,
                       Partial partial, QObject *parent = nullptr);
    ~TerminationSignals() override;

    /// The signals taken, SIGHUP included even where nohup keeps it ignored.
    static QList<int> signalNumbers();

    /// Whether one of them has come since the object was made; known as soon as the handler
    /// has run, without the event loop.
    bool anyReceived() const;

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPipe();

    int m_readFd = -1;
    QSocketNotifier *m_notifier = nullptr;
};
