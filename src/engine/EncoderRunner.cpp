/*
 * Runs one encoder command as a child process and turns its output into progress calls and an
 * EncoderRunResult. RunEncoder reads in short turns, feeding each chunk to the parser and to a
 * rolling tail, until the output ends or the shared stop flag is seen; then it ends the child and
 * records how it exited. The return code tells only the course of the run: 0 not started, 1 run to
 * its end, -1 stopped. An encode that went wrong still returns 1 and is told by `failed`.
 */
#include "engine/EncoderRunner.h"

#include <array>

#include <QElapsedTimer>
#include <QRegularExpression>

#include "engine/ProgressParser.h"
#include "platform/ChildProcess.h"

namespace {

constexpr qint64 ReadSize = 4095;
// Enough of the encoder's last words to explain a failure.
constexpr qsizetype TailBytes = 8192;
constexpr int TailLines = 5;
// After its output has ended an encoder is only closing its files; one that lingers longer
// than this is ended rather than waited for.
constexpr int ExitWaitMs = 10000;
constexpr int TerminateWaitMs = 2000;

// Carriage returns split as well as newlines, since a progress line is rewritten with them. Of 8
// pieces, 3 to 7 are looked at; blank ones are dropped, so fewer than TailLines may come back.
QStringList lastLinesOf(const QByteArray &tail)
{
    QStringList lines;
    const QString text = QString::fromUtf8(tail);
    const QStringList all = text.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    for (qsizetype i = std::max<qsizetype>(0, all.size() - TailLines); i < all.size(); ++i) {
        const QString line = all.at(i).trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// Each step is harsher than the one before: wait, ask, kill. With a grace of 10000 ms the waits
// add up to 14000 ms at most.
void endChild(ChildProcess &child, int graceMs)
{
    if (child.waitForExit(graceMs))
        return;
    child.terminate();
    if (child.waitForExit(TerminateWaitMs))
        return;
    child.kill();
    child.waitForExit(TerminateWaitMs);
}

} // namespace

QString EncoderRunResult::errorLine() const
{
    if (code == 0)
        return startError;
    // For a signalled child exitCode holds the signal's number, not a status.
    if (signalled)
        return QStringLiteral("the encoder was ended abruptly (signal %1)").arg(exitCode);
    return lastLines.isEmpty() ? QString() : lastLines.constLast();
}

EncoderRunner::EncoderRunner(RunFlags &flags)
    : m_flags(flags)
{
}

void EncoderRunner::setProgressCallback(std::function<void(int)> callback)
{
    m_progress = std::move(callback);
}

int EncoderRunner::RunEncoder(const QStringList &arguments)
{
    m_result = EncoderRunResult{};
    ChildProcess child;
    if (!child.start(arguments)) {
        m_result.code = 0;
        m_result.startError = child.errorString();
        return 0;
    }

    m_result.code = 1;
    ProgressParser parser;
    std::optional<int> lastPosition;
    QByteArray tail;
    std::array<char, ReadSize + 1> buffer{};
    bool stopped = false;

    for (;;) {
        const qint64 n = child.read(buffer.data(), ReadSize, PollMs);
        if (n == 0)
            break;
        // Looked at before the empty-read check below, so that an encoder that prints nothing can
        // still be stopped.
        if (m_flags.m_bStopRequested.load() != 0) {
            stopped = true;
            break;
        }
        if (n < 0)
            continue;
        tail.append(buffer.data(), n);
        // With 8000 bytes held and 4095 new, the oldest 3903 go. The cut may fall inside a line,
        // which harms only the oldest piece.
        if (tail.size() > TailBytes)
            tail.remove(0, tail.size() - TailBytes);
        const std::optional<int> position = parser.feed(QByteArrayView(buffer.data(), n));
        if (position && position != lastPosition) {
            lastPosition = position;
            if (m_progress)
                m_progress(*position);
        }
    }

    if (stopped) {
        // ffmpeg takes "q" on its input as the order to finish the file and quit, so the input
        // stays open until the drain is over.
        child.write(QByteArrayLiteral("q\n"));
        // The request is used up here; left set, it would stop the next run at its first read.
        m_flags.m_bStopRequested.exchange(0);
        m_result.code = -1;
        // Drain what the encoder says while it finishes the file, so it never blocks on a
        // full pipe, until its output ends or the grace period is over.
        QElapsedTimer grace;
        grace.start();
        while (grace.elapsed() < m_stopGraceMs) {
            const qint64 n = child.read(buffer.data(), ReadSize,
                                        int(std::max<qint64>(1, m_stopGraceMs - grace.elapsed())));
            if (n == 0)
                break;
        }
        child.closeInput();
        // Only what the drain left of the grace: 1800 ms after 3200 of 5000, and never below zero.
        endChild(child, int(std::max<qint64>(0, m_stopGraceMs - grace.elapsed())));
    } else {
        child.closeInput();
        endChild(child, ExitWaitMs);
    }

    m_result.exitCode = child.exitCode();
    m_result.signalled = child.exitKind() == ChildProcess::ExitKind::Signalled;
    // A stopped run does not count as failed, whatever its exit code.
    m_result.failed = !stopped
                      && !(child.exitKind() == ChildProcess::ExitKind::Normal && child.exitCode() == 0);
    m_result.lastLines = lastLinesOf(tail);
    return m_result.code;
}
