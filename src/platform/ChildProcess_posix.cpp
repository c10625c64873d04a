#include "platform/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <QElapsedTimer>

extern char **environ;

namespace {

// A child that has died must not take the program with it when we write "q" to it.
void ignoreSigpipeOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { ::signal(SIGPIPE, SIG_IGN); });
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
    if (::pipe2(in, O_CLOEXEC) != 0) {
        m_errorString = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (::pipe2(out, O_CLOEXEC) != 0) {
        m_errorString = QString::fromLocal8Bit(std::strerror(errno));
        ::close(in[0]);
        ::close(in[1]);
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

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);

    // The child gets default signal handling and its own process group: an ignored
    // SIGPIPE would otherwise be inherited, and Ctrl+C in a terminal must reach us, not
    // the encoder, so that a stop is ours to carry out.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigset_t noMask;
    sigemptyset(&noMask);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &noMask);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr,
                             POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, cargv[0], &actions, &attr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);

    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0) {
        m_errorString = QString::fromLocal8Bit(std::strerror(rc));
        ::close(in[1]);
        ::close(out[0]);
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
