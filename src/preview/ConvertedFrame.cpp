/*
 * Gets one frame of a source as two images by running an external encoder that writes two PNG
 * files, then loading those files. A request only stores the newest job and starts a short timer;
 * the timeout launches the process, and its end reads the files, emits one of the two signals and
 * starts the timer again if another job is waiting. One process runs at a time, because each run
 * writes the same two file names in the same folder. m_process is also the running flag, so it is
 * cleared before a result goes out.
 */
#include "preview/ConvertedFrame.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>

namespace {

QString sourceFile(const QDir &folder)
{
    return folder.filePath(QStringLiteral("source.png"));
}

QString convertedFile(const QDir &folder)
{
    return folder.filePath(QStringLiteral("converted.png"));
}

} // namespace

ConvertedFrame::ConvertedFrame(QObject *parent)
    : QObject(parent)
    , m_folder(QDir::temp().filePath(QStringLiteral("cindervale-preview-XXXXXX")))
{
    m_gather = new QTimer(this);
    m_gather->setSingleShot(true);
    m_gather->setInterval(gatherMs);
    connect(m_gather, &QTimer::timeout, this, &ConvertedFrame::start);
}

ConvertedFrame::~ConvertedFrame()
{
    // Disconnecting first keeps the dying process from calling back into a half-destroyed object.
    // The wait, two seconds at most, lets it end before the m_folder member goes.
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(2000);
    }
}

void ConvertedFrame::request(const QString &source, qint64 positionMs, const ConvertedPicture &picture)
{
    // Replaces a job that has not started yet, so only the newest is kept.
    m_next = Job{source, qMax<qint64>(0, positionMs), picture};
    m_pending = true;
    // Starting an active timer restarts it, so requests less than 150 ms apart end in one run.
    if (!m_process)
        m_gather->start();
}

bool ConvertedFrame::isBusy() const
{
    return m_pending || m_process;
}

QStringList ConvertedFrame::arguments(const QString &source, qint64 positionMs, const QString &chain,
                                      const QString &sourceOut, const QString &convertedOut)
{
    // "file:" keeps a name with a colon from being read as a protocol; both outputs take the
    // first picture, the second through the chain.
    QStringList args{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                     QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-ss"),
                     QString::number(positionMs / 1000.0, 'f', 3), QStringLiteral("-i"),
                     QStringLiteral("file:") + source, QStringLiteral("-map"), QStringLiteral("0:V:0"),
                     QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("file:") + sourceOut,
                     QStringLiteral("-map"), QStringLiteral("0:V:0"), QStringLiteral("-frames:v"),
                     QStringLiteral("1")};
    // Without a chain the second output gets no filter, so both files show the same picture.
    if (!chain.isEmpty())
        args << QStringLiteral("-vf") << chain;
    args << QStringLiteral("file:") + convertedOut;
    return args;
}

void ConvertedFrame::start()
{
    if (!m_pending || m_process)
        return;
    m_pending = false;
    m_running = m_next;
    if (!m_folder.isValid() || m_next.picture.encoder.isEmpty() || m_next.source.isEmpty()) {
        emit failed(tr("Cannot show this file as converted"));
        return;
    }
    const QDir folder(m_folder.path());
    // onFinished() judges a run by whether both images load, not by its exit code, so files of the
    // last run would pass for the result of a failed one.
    QFile::remove(sourceFile(folder));
    QFile::remove(convertedFile(folder));
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    connect(m_process, &QProcess::finished, this, &ConvertedFrame::onFinished);
    // A process that fails to start never emits finished, so this error is led to the same ending.
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            onFinished();
    });
    m_process->start(m_running.picture.encoder,
                     arguments(m_running.source, m_running.positionMs, m_running.picture.chain, sourceFile(folder),
                               convertedFile(folder)));
}

void ConvertedFrame::onFinished()
{
    QProcess *process = m_process;
    if (!process)
        return;
    // Cleared before the signals, so a slot that calls request() finds no running process and can
    // start the timer.
    m_process = nullptr;
    process->disconnect(this);
    process->deleteLater();
    const QDir folder(m_folder.path());
    const QImage source(sourceFile(folder));
    const QImage converted(convertedFile(folder));
    if (source.isNull() || converted.isNull()) {
        const QString said = QString::fromLocal8Bit(process->readAll()).trimmed();
        // Reports the last line of the output, or the process's own error text when it printed
        // nothing.
        emit failed(said.isEmpty() ? process->errorString() : said.section(QLatin1Char('\n'), -1));
    } else {
        // The crop comes from m_running, since a newer request may already have replaced m_next.
        emit ready(source, converted, m_running.picture.crop);
    }
    if (m_pending)
        m_gather->start();
}
