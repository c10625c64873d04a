/*
 * Runs one encoder process from start to exit and turns its console output into callbacks and an
 * EncoderRunResult. Each read in RunEncoder feeds a bounded tail for the last lines, a collector
 * of message lines, and the parsers for speed and position. The same loop polls the shared stop
 * flag, so a stop is acted on between reads, on the thread that called RunEncoder. However the
 * loop ends, the child's input is closed and endChild runs before the exit status is read.
 */
#include "engine/run/EncoderRunner.h"

#include <algorithm>
#include <array>
#include <climits>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

#include "engine/run/ProgressParser.h"
#include "platform/ChildProcess.h"

namespace {

constexpr qint64 ReadSize = 4095;
// Enough of the encoder's last words to explain a failure.
constexpr qsizetype TailBytes = 8192;
constexpr int TailLines = 5;
constexpr int MessageLines = 200;
// After its output has ended an encoder is only closing its files; one that lingers longer
// than this is ended rather than waited for.
constexpr int ExitWaitMs = 10000;
constexpr int TerminateWaitMs = 2000;

QStringList lastLinesOf(const QByteArray &tail)
{
    QStringList lines;
    const QString text = QString::fromUtf8(tail);
    const QStringList all = text.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    // The last five non-empty pieces are chosen before blanks are trimmed away, so a piece of
    // spaces alone uses up a place and fewer than five lines can come back.
    for (qsizetype i = std::max<qsizetype>(0, all.size() - TailLines); i < all.size(); ++i) {
        const QString line = all.at(i).trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

bool isProgressLine(const QString &line)
{
    return line.startsWith(QLatin1String("frame=")) || line.startsWith(QLatin1String("size="));
}

// Splits the output into lines as they complete; the unfinished rest waits for the next read.
void collectMessages(QByteArray &pending, QByteArrayView chunk, QStringList &lines)
{
    // Joining the bytes before decoding them keeps a line, or a UTF-8 character, that a read cut
    // in two whole.
    pending.append(chunk.data(), chunk.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < pending.size(); ++i) {
        const char c = pending.at(i);
        // A carriage return ends a line too, since progress is redrawn with it; the empty piece
        // inside "\r\n" is dropped by the blank test below.
        if (c != '\n' && c != '\r')
            continue;
        // Leading blanks are kept: the encoder indents its descriptions of the streams, and a
        // reader of the lines tells them from its messages that way.
        QString line = QString::fromUtf8(pending.mid(start, i - start));
        start = i + 1;
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (line.trimmed().isEmpty() || isProgressLine(line.trimmed()))
            continue;
        lines << line;
        if (lines.size() > MessageLines)
            lines.removeFirst();
    }
    pending.remove(0, start);
    // A line that never ends must not grow without bound.
    if (pending.size() > TailBytes)
        pending.remove(0, pending.size() - TailBytes);
}

// Looks at one read only and takes its last stamp: in "speed=1.5x" the value lies between the six
// characters of the marker and the 'x', giving 1.5. A stamp without its 'x', "N/A" or a value not
// above 0 gives nothing.
std::optional<double> lastSpeed(QByteArrayView chunk)
{
    const QByteArray text = chunk.toByteArray();
    const qsizetype at = text.lastIndexOf("speed=");
    if (at < 0)
        return std::nullopt;
    qsizetype end = text.indexOf('x', at);
    if (end < 0)
        return std::nullopt;
    bool ok = false;
    const double speed = text.mid(at + 6, end - at - 6).trimmed().toDouble(&ok);
    return ok && speed > 0 ? std::optional<double>(speed) : std::nullopt;
}

// Escalates from waiting to terminate to kill, returning as soon as the child has exited. With a
// grace of 10000 ms the three waits add up to at most about 14 seconds.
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

void EncoderRunner::setSpeedCallback(std::function<void(double)> callback)
{
    m_speed = std::move(callback);
}

void EncoderRunner::setFinishingCallback(std::function<void()> callback)
{
    m_finishing = std::move(callback);
}

// Negative arguments count as 0. A grace of 30000 ms and a file of 100,000,000 bytes give 30000 +
// 50000 = 80000 ms; multiplying before dividing keeps the milliseconds.
qint64 EncoderRunner::finishBoundMs(int graceMs, qint64 fileBytes)
{
    return std::max(0, graceMs) +
           std::max<qint64>(0, fileBytes) * 1000 / SlowestFinishBytesPerSecond;
}

int EncoderRunner::RunEncoder(const QStringList &arguments)
{
    // Starting from a fresh result keeps the lines and exit status of an earlier run out of this
    // one.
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
    QByteArray pending;
    std::array<char, ReadSize + 1> buffer{};
    bool stopped = false;

    for (;;) {
        const qint64 n = child.read(buffer.data(), ReadSize, PollMs);
        // The end of the output is tested before the stop flag: an encoder that finished by itself
        // gives code 1, and a request arriving then stays in the flag.
        if (n == 0)
            break;
        // Tested before the "nothing read" case below, so that an encoder printing nothing can
        // still be stopped.
        if (m_flags.m_bStopRequested.load() != 0) {
            stopped = true;
            break;
        }
        if (n < 0)
            continue;
        tail.append(buffer.data(), n);
        if (tail.size() > TailBytes)
            tail.remove(0, tail.size() - TailBytes);
        collectMessages(pending, QByteArrayView(buffer.data(), n), m_result.messageLines);
        if (m_speed) {
            if (const std::optional<double> speed = lastSpeed(QByteArrayView(buffer.data(), n)))
                m_speed(*speed);
        }
        const std::optional<int> position = parser.feed(QByteArrayView(buffer.data(), n));
        // The first position is always reported, as lastPosition starts empty; after that only a
        // changed second is.
        if (position && position != lastPosition) {
            lastPosition = position;
            if (m_progress)
                m_progress(*position);
        }
    }

    if (stopped) {
        child.write(QByteArrayLiteral("q\n"));
        // Takes the request back, so that it does not also stop the next run using these flags.
        m_flags.m_bStopRequested.exchange(0);
        m_result.code = -1;
        if (m_finishing)
            m_finishing();
        // The size is read once, at this point; without an output file the grace alone is the
        // bound.
        const qint64 boundMs = finishBoundMs(
                m_stopGraceMs, m_outputFile.isEmpty() ? 0 : QFileInfo(m_outputFile).size());
        // Drain what the encoder says while it finishes the file, so it never blocks on a
        // full pipe, until its output ends or the time it gets is over.
        QElapsedTimer grace;
        grace.start();
        while (grace.elapsed() < boundMs) {
            const qint64 n =
                    child.read(buffer.data(), ReadSize,
                               int(std::clamp<qint64>(boundMs - grace.elapsed(), 1, PollMs)));
            if (n == 0)
                break;
            if (n > 0)
                collectMessages(pending, QByteArrayView(buffer.data(), n), m_result.messageLines);
        }
        child.closeInput();
        // The exit wait gets only what draining left of the same bound, so the two together do not
        // exceed it before the child is terminated.
        endChild(child, int(std::clamp<qint64>(boundMs - grace.elapsed(), 0, INT_MAX)));
    } else {
        child.closeInput();
        endChild(child, ExitWaitMs);
    }

    m_result.exitCode = child.exitCode();
    m_result.signalled = child.exitKind() == ChildProcess::ExitKind::Signalled;
    // A stopped run never counts as failed, whatever status the encoder ends with.
    m_result.failed = !stopped
                      && !(child.exitKind() == ChildProcess::ExitKind::Normal && child.exitCode() == 0);
    m_result.lastLines = lastLinesOf(tail);
    // Last words without a line end are still in pending and would be lost otherwise.
    if (!pending.trimmed().isEmpty() && !isProgressLine(QString::fromUtf8(pending).trimmed()))
        m_result.messageLines << QString::fromUtf8(pending).trimmed();
    return m_result.code;
}
