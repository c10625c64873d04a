#include "engine/BatchJob.h"

#include <QFile>

#include "engine/CommandLine.h"
#include "engine/ConversionHost.h"
#include "engine/RunFlags.h"
#include "platform/PlatformPaths.h"

BatchJob::BatchJob(ConversionHost &host, RunFlags &flags, const ConversionSettings &settings)
    : m_host(host)
    , m_flags(flags)
    , m_settings(settings)
{
}

QString BatchJob::cancelQuestion()
{
    return QStringLiteral("Converting canceled. Delete the partial converting file?");
}

QString BatchJob::completedMessage()
{
    return QStringLiteral("Converting completed.");
}

QString BatchJob::failureReport(const QList<Failure> &failures)
{
    QString text = failures.size() == 1
                           ? QStringLiteral("Converting finished, but 1 file could not be converted:\n")
                           : QStringLiteral("Converting finished, but %1 files could not be converted:\n")
                                     .arg(failures.size());
    for (const Failure &f : failures)
        text += QStringLiteral("\n%1: %2").arg(f.fileName, f.reason);
    return text;
}

void BatchJob::ConvertThreadProc()
{
    m_host.showProgress(true);

    const int first = std::max(0, m_host.selectedSource());
    EncoderRunner runner(m_flags);
    runner.setStopGraceMs(m_stopGraceMs);
    runner.setProgressCallback([this](int seconds) { m_host.setProgressPosition(seconds); });

    for (int position = first; position <= m_host.sourceCount() - 1; ++position) {
        m_host.selectSource(position);
        // The list may have been cleared or reordered since it was counted; an entry that
        // is gone ends the run as the end of the list would.
        const std::optional<BatchSource> source = m_host.sourceAt(position);
        if (!source)
            break;

        const ProfileStringsCopy strings = m_host.profileStrings();
        m_settings.strFormat = strings.outputFormat;
        m_settings.strVideoCodecOptions = strings.videoCodecArgs;
        m_settings.strAudioCodecOptions = strings.audioCodecArgs;

        const QString outputName = CommandLine::safeOutputName(m_settings, source->path, &m_outputsOfRun);
        const QStringList arguments = CommandLine::composeArguments(m_settings, source->path, outputName);
        m_host.startProgress(source->durationSeconds, position - first + 1,
                             std::max(position - first + 1, m_host.sourceCount() - first));

        const int result = runner.RunEncoder(arguments);
        if (result == -1) {
            m_stopped = true;
            if (m_flags.m_bStopWithoutAsking.load() == 0 && m_host.askYesNo(cancelQuestion()))
                QFile::remove(CommandLine::outputPath(m_settings, outputName));
            break;
        }
        const EncoderRunResult &outcome = runner.lastResult();
        if (result == 0) {
            m_failures.append({PlatformPaths::fileName(source->path),
                               QStringLiteral("the encoder %1 could not be started (%2)")
                                       .arg(m_settings.strEncoderPath, outcome.startError)});
        } else if (outcome.failed) {
            QString line = outcome.errorLine();
            // The encoder names the source in front of what went wrong with it; the report
            // names the file already.
            const QString sourcePrefix = source->path + QStringLiteral(": ");
            if (line.startsWith(sourcePrefix) && line.size() > sourcePrefix.size())
                line.remove(0, sourcePrefix.size());
            m_failures.append({PlatformPaths::fileName(source->path),
                               line.isEmpty() ? QStringLiteral("the encoder failed") : line});
        } else {
            ++m_converted;
        }
    }

    m_host.showProgress(false);
    if (!m_stopped) {
        if (m_failures.isEmpty())
            m_host.tell(completedMessage(), false);
        else
            m_host.tell(failureReport(m_failures), true);
    }
    m_host.setConvertLook(ConvertLook::Idle);
    m_flags.m_bConverting.exchange(0);
}
