#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

/**
 * A child process with a pipe on its standard input and one pipe that carries both its
 * standard output and its standard error. The program is started from an argument vector,
 * never through a shell, so no text of the arguments can change what is run.
 *
 * The destructor ends and reaps a child that is still running, so no process outlives
 * its object and none is left as a zombie. A child outlives the program neither: on Linux
 * the kernel kills it when the thread that started it ends, however that happens.
 */
class ChildProcess final
{
public:
    enum class ExitKind { NotExited, Normal, Signalled };

    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    /// Starts argv[0] with the given arguments. False when the program cannot be started
    /// (missing, not executable, no pipes); errorString() then says why.
    bool start(const QStringList &argv);
    QString errorString() const { return m_errorString; }
    qint64 processId() const { return m_pid; }

    /// Waits at most timeoutMs for output and reads at most maxBytes of it.
    /// Returns the number of bytes read (> 0), 0 at the end of the output (the child closed
    /// its end, or a read error) and -1 when nothing came within the time.
    qint64 read(char *buffer, qint64 maxBytes, int timeoutMs);

    /// Writes all bytes to the child's standard input; false when the child no longer reads.
    bool write(const QByteArray &bytes);
    void closeInput();

    /// Reaps the child if it has ended within timeoutMs; true once it has been reaped.
    bool waitForExit(int timeoutMs);
    void terminate();
    void kill();

    ExitKind exitKind() const { return m_exitKind; }
    /// The exit code of a normal exit, or the signal number when signalled.
    int exitCode() const { return m_exitCode; }

private:
    void closeFd(int &fd);
    bool reap(bool block);

    qint64 m_pid = -1;
    int m_inputFd = -1;
    int m_outputFd = -1;
    ExitKind m_exitKind = ExitKind::NotExited;
    int m_exitCode = 0;
    QString m_errorString;
};
