#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "engine/run/RunFlags.h"

/// How one encoder run ended, beyond the 1 / 0 / -1 of RunEncoder.
struct EncoderRunResult
{
    /// 1: the encoder's output ended; 0: the encoder could not be started; -1: stopped.
    int code = 0;
    /// The encoder ended with a failure (a non-zero exit status or a signal not of ours).
    bool failed = false;
    /// The encoder was ended by a signal (exitCode is its number): killed from outside or
    /// crashed, either way its last lines say nothing about why.
    bool signalled = false;
    int exitCode = 0;
    /// Why the encoder could not be started (code 0).
    QString startError;
    /// The last lines the encoder printed, oldest first.
    QStringList lastLines;
    /// What the encoder said besides its progress, oldest first (the last 200 lines): where
    /// the first real error stands, a few lines above "Conversion failed!".
    QStringList messageLines;

    /// The line that best says what went wrong: the reason it could not start, that it was
    /// ended by a signal, or else the last line the encoder printed.
    QString errorLine() const;
};

/**
 * Runs the encoder once for one source: reads its output in pieces of at most 4095 bytes,
 * reports the output time of the last "time=" stamp of each read, and stops it on request.
 *
 * Stopping writes "q" and a line feed to the encoder and lets it finish the file, so that a
 * kept partial file plays: the encoder empties its buffers and the muxer writes its index
 * (an MP4 with "+faststart" rewrites the whole file to put it first). The time it gets grows
 * with the size of its output; only an encoder that has not ended by then is terminated. The
 * child is always reaped, and its exit status tells a failed encode apart from a finished one.
 */
class EncoderRunner final
{
public:
    explicit EncoderRunner(RunFlags &flags);

    /// Called on the runner's thread with the output time in whole seconds, whenever a read
    /// moves it.
    void setProgressCallback(std::function<void(int seconds)> callback);
    /// Called with the encoder's speed ("speed=1.5x") whenever a read states it.
    void setSpeedCallback(std::function<void(double speed)> callback);
    /// How long an encoder gets to empty its buffers after "q", before the time its file's
    /// size adds (default DefaultStopGraceMs).
    void setStopGraceMs(int ms) { m_stopGraceMs = ms; }
    /// The file the encoder writes, whose size tells how long finishing it may take.
    void setOutputFile(const QString &path) { m_outputFile = path; }
    /// Called on the runner's thread when the encoder has been asked to stop and is
    /// finishing its file.
    void setFinishingCallback(std::function<void()> callback);

    /// Runs the encoder given as argv[0] with its arguments. 1 when its output ended, 0 when
    /// it could not be started, -1 when it was stopped on request. Blocks until then.
    int RunEncoder(const QStringList &arguments);
    const EncoderRunResult &lastResult() const { return m_result; }

    /// How long a silent encoder may keep a stop request waiting.
    static constexpr int PollMs = 200;
    /// An encoder flushing a slow preset's look-ahead needs seconds; this leaves it ample.
    static constexpr int DefaultStopGraceMs = 30000;
    /// The slowest rate at which a muxer is expected to rewrite its file when it finishes (a
    /// slow USB stick or a network share, reading and writing each byte).
    static constexpr qint64 SlowestFinishBytesPerSecond = 2'000'000;

    /// How long an encoder that is finishing a file of that size is waited for.
    static qint64 finishBoundMs(int graceMs, qint64 fileBytes);

private:
    RunFlags &m_flags;
    std::function<void(int)> m_progress;
    std::function<void(double)> m_speed;
    std::function<void()> m_finishing;
    int m_stopGraceMs = DefaultStopGraceMs;
    QString m_outputFile;
    EncoderRunResult m_result;
};
