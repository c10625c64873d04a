/*
 * Carries termination signals from the handler to the run and to the object's thread. The handler
 * finds its targets through the global atomics: it sets the stop flags, then writes the signal
 * number to a pipe, whose read end wakes the notifier and readPipe(), which emits received(). The
 * constructor fills the globals before it installs the handler, and the destructor restores the
 * old handlers before it clears them. Both flags passed in must outlive the object.
 */
#include "platform/TerminationSignals.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace {

constexpr std::array<int, 4> Caught{SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// What the handler reaches. Lock-free atomics are all a handler may touch, and they are set
// before the handlers go in and cleared after they have gone.
std::atomic<std::atomic<int> *> g_stopRequested{nullptr};
std::atomic<std::atomic<int> *> g_stopWithoutAsking{nullptr};
std::atomic<int> g_keepWithoutAsking{0};
std::atomic<int> g_writeFd{-1};
std::atomic<int> g_received{0};
static_assert(std::atomic<std::atomic<int> *>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

// Both arrays run parallel to Caught; the destructor puts back only the entries whose g_installed
// is true.
std::array<struct sigaction, Caught.size()> g_previous{};
std::array<bool, Caught.size()> g_installed{};

extern "C" void onTerminationSignal(int signalNumber)
{
    // The signal may land between a failed call and the code that looks at its errno, which
    // write() below could change.
    const int savedErrno = errno;
    if (std::atomic<int> *stop = g_stopRequested.load()) {
        // Before the stop request: the worker reads it only once it has acted on the stop.
        if (std::atomic<int> *withoutAsking = g_stopWithoutAsking.load();
            withoutAsking && g_keepWithoutAsking.load() != 0)
            withoutAsking->store(1);
        stop->store(1);
    }
    g_received.store(1);
    const int fd = g_writeFd.load();
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signalNumber);
        // A full pipe loses nothing that matters: bytes already wait to be read.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(std::atomic<int> &stopRequested,
                                       std::atomic<int> &stopWithoutAsking, Partial partial,
                                       QObject *parent)
    : QObject(parent)
{
    Q_ASSERT(g_stopRequested.load() == nullptr);
    int fds[2] = {-1, -1};
    // Non-blocking, so that the handler does not wait on a full pipe and readPipe() can read until
    // nothing is left. Close-on-exec keeps the pipe out of programs started from here.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_readFd = fds[0];
        g_writeFd.store(fds[1]);
        m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    }
    // Without the pipe the stop still works; only received() stays silent.
    g_keepWithoutAsking.store(partial == Partial::KeepWithoutAsking ? 1 : 0);
    g_received.store(0);
    g_stopWithoutAsking.store(&stopWithoutAsking);
    // The handler tests this pointer before it uses the other two stop settings, so it is stored
    // after them.
    g_stopRequested.store(&stopRequested);

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // System calls that the signal interrupts are resumed where the system allows it, instead of
    // failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Caught.size(); ++i) {
        struct sigaction current = {};
        ::sigaction(Caught[i], nullptr, &current);
        // Skipping leaves g_installed false, so the destructor does not touch the ignored signal
        // either.
        if (Caught[i] == SIGHUP && current.sa_handler == SIG_IGN)
            continue;
        g_installed[i] = ::sigaction(Caught[i], &action, &g_previous[i]) == 0;
    }
}

TerminationSignals::~TerminationSignals()
{
    for (std::size_t i = 0; i < Caught.size(); ++i) {
        if (g_installed[i])
            ::sigaction(Caught[i], &g_previous[i], nullptr);
        g_installed[i] = false;
    }
    g_stopRequested.store(nullptr);
    g_stopWithoutAsking.store(nullptr);
    const int writeFd = g_writeFd.exchange(-1);
    if (writeFd >= 0)
        ::close(writeFd);
    // The notifier has to stop watching the descriptor before it is closed.
    delete m_notifier;
    if (m_readFd >= 0)
        ::close(m_readFd);
}

QList<int> TerminationSignals::signalNumbers()
{
    return QList<int>(Caught.begin(), Caught.end());
}

bool TerminationSignals::anyReceived() const
{
    return g_received.load() != 0;
}

void TerminationSignals::readPipe()
{
    // Each byte is one signal: SIGTERM arrives as 15 and is emitted as received(15). With 20 bytes
    // waiting, the loop reads 16, then 4, and ends when the emptied pipe gives -1 with EAGAIN.
    unsigned char bytes[16];
    for (;;) {
        const ssize_t n = ::read(m_readFd, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        for (ssize_t i = 0; i < n; ++i)
            Q_EMIT received(int(bytes[i]));
    }
}
