#include "platform/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <QElapsedTimer>

extern char **environ;

namespace {

// A child that has died must not take the program with it when we write "q" to it.
void ignoreSigpipeOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { ::signal(SIGPIPE, SIG_IGN); });
}

// What the child needs between fork and exec, all of it made before the fork: a child of a
// program with threads may only make async-signal-safe calls until it has exec'd (no
// allocation, no lock another thread might have held at the fork).
struct ChildSetup
{
    char *const *argv = nullptr;
    int input = -1;  ///< becomes the child's standard input
    int output = -1; ///< becomes its standard output and standard error
    int report = -1; ///< where an exec failure's errno goes (closed by a successful exec)
    pid_t parent = -1;
};

[[noreturn]] void failInChild(const ChildSetup &setup, int error)
{
    ssize_t n;
    do {
        n = ::write(setup.report, &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    ::_exit(127);
}

[[noreturn]] void execChild(const ChildSetup &setup)
{
    // Every signal back to its default: a handler of ours must not run in here, and what the
    // program ignores (SIGPIPE, SIGHUP under nohup) is no business of the encoder's.
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig)
        ::sigaction(sig, &byDefault, nullptr); // fails harmlessly for SIGKILL, SIGSTOP, …

    // A process group of its own: Ctrl+C in a terminal must reach us, not the encoder, so
    // that a stop is ours to carry out (and the file is finished, not cut off).
    ::setpgid(0, 0);

#ifdef __linux__
    // Out of the terminal's group, nothing would end the encoder if the program were killed
    // outright (SIGKILL, a crash): it would write on to the end of its file with nobody to
    // read its output. The kernel ends it instead. Nobody is left to escalate a stop by then,
    // so it is SIGKILL rather than a request an encoder may ignore. The signal comes when the
    // *thread* that forked ends, not the process: the encoder is started from the conversion
    // worker, which waits for it and reaps it before it ends, so that is the same moment.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The program may have died between the fork and the line above.
    if (::getppid() != setup.parent)
        ::_exit(127);
#endif

    // The pipe ends are moved above the standard descriptors first, so that none of them is
    // overwritten by another when the program was itself started with one of 0-2 closed.
    const int input = ::fcntl(setup.input, F_DUPFD_CLOEXEC, 3);
    const int output = ::fcntl(setup.output, F_DUPFD_CLOEXEC, 3);
    if (input < 0 || output < 0)
        failInChild(setup, errno);
    if (::dup2(input, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0
        || ::dup2(output, STDERR_FILENO) < 0)
        failInChild(setup, errno);

    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(setup.argv[0], setup.argv, environ);
    failInChild(setup, errno);
}

void closePair(int pair[2])
{
    for (int i = 0; i < 2; ++i) {
        if (pair[i] >= 0)
            ::close(pair[i]);
        pair[i] = -1;
    }
}

} // namespace

ChildProcess::~ChildProcess()
{
    closeFd(m_inputFd);
    closeFd(m_outputFd);
    if (m_pid > 0 && m_exitKind == ExitKind::NotExited) {
        kill();
        reap(true);
    }
}

bool ChildProcess::start(const QStringList &argv)
{
    if (argv.isEmpty() || m_pid > 0) {
        m_errorString = QStringLiteral("No program to start");
        return false;
    }
    ignoreSigpipeOnce();

    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    int report[2] = {-1, -1};
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0
        || ::pipe2(report, O_CLOEXEC) != 0) {
        m_errorString = QString::fromLocal8Bit(std::strerror(errno));
        closePair(in);
        closePair(out);
        closePair(report);
        return false;
    }

    std::vector<QByteArray> args;
    args.reserve(argv.size());
    for (const QString &a : argv)
        args.push_back(a.toLocal8Bit());
    std::vector<char *> cargv;
    for (QByteArray &a : args)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    ChildSetup setup;
    setup.argv = cargv.data();
    setup.input = in[0];
    setup.output = out[1];
    setup.report = report[1];
    setup.parent = ::getpid();

    // No signal is taken on this thread until the child has put every handler back to its
    // default, so none of our handlers ever runs in the child; the program's other threads
    // take them meanwhile.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t pid = ::fork();
    if (pid == 0)
        execChild(setup);
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    ::close(in[0]);
    ::close(out[1]);
    ::close(report[1]);
    in[0] = out[1] = report[1] = -1;
    if (pid < 0) {
        m_errorString = QString::fromLocal8Bit(std::strerror(forkError));
        closePair(in);
        closePair(out);
        closePair(report);
        return false;
    }

    // The report pipe closes with a successful exec; otherwise the child says why it failed.
    int childError = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &childError, sizeof childError);
    } while (n < 0 && errno == EINTR);
    closePair(report);
    if (n == ssize_t(sizeof childError)) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_errorString = QString::fromLocal8Bit(std::strerror(childError));
        closePair(in);
        closePair(out);
        return false;
    }

    m_pid = pid;
    m_inputFd = in[1];
    m_outputFd = out[0];
    m_exitKind = ExitKind::NotExited;
    return true;
}

qint64 ChildProcess::read(char *buffer, qint64 maxBytes, int timeoutMs)
{
    if (m_outputFd < 0)
        return 0;
    pollfd pfd{m_outputFd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&pfd, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0)
        return -1;
    if (ready < 0)
        return 0;
    ssize_t n;
    do {
        n = ::read(m_outputFd, buffer, size_t(maxBytes));
    } while (n < 0 && errno == EINTR);
    return n > 0 ? n : 0;
}

bool ChildProcess::write(const QByteArray &bytes)
{
    if (m_inputFd < 0)
        return false;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_inputFd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

void ChildProcess::closeInput()
{
    closeFd(m_inputFd);
}

bool ChildProcess::reap(bool block)
{
    if (m_pid <= 0)
        return false;
    if (m_exitKind != ExitKind::NotExited)
        return true;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_t(m_pid), &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0)
        return false;
    if (r < 0) {
        // Reaped elsewhere; nothing more can be learnt about it.
        m_exitKind = ExitKind::Signalled;
        m_exitCode = 0;
        return true;
    }
    if (WIFEXITED(status)) {
        m_exitKind = ExitKind::Normal;
        m_exitCode = WEXITSTATUS(status);
    } else {
        m_exitKind = ExitKind::Signalled;
        m_exitCode = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    return true;
}

bool ChildProcess::waitForExit(int timeoutMs)
{
    if (m_pid <= 0)
        return false;
    QElapsedTimer timer;
    timer.start();
    while (!reap(false)) {
        if (timer.elapsed() >= timeoutMs)
            return false;
        ::usleep(2000);
    }
    return true;
}

void ChildProcess::terminate()
{
    if (m_pid > 0 && m_exitKind == ExitKind::NotExited)
        ::kill(pid_t(m_pid), SIGTERM);
}

void ChildProcess::kill()
{
    if (m_pid > 0 && m_exitKind == ExitKind::NotExited)
        ::kill(pid_t(m_pid), SIGKILL);
}

void ChildProcess::closeFd(int &fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}
