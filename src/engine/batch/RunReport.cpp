/*
 * Turns each settled outcome into one compact JSON object and appends it with a single write.
 * open() has to succeed first: without an open file finished() returns true and neither writes nor
 * counts. started() and finished() meet through the position, the key of the timer that gives the
 * seconds. A failed or short write raises the lost count, from which writeProblem() words its
 * text.
 */
#include "engine/batch/RunReport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "platform/FileIdentity.h"

RunReport::RunReport(const QString &path)
    : m_path(path)
{
}

bool RunReport::open(QString *problem)
{
    QString reason;
    const int fd = FileIdentity::openToAppend(m_path, &reason);
    // Unbuffered sends the line to the descriptor within write(), so a failure shows in that
    // call's result. AutoCloseHandle leaves the closing of the descriptor to m_file.
    if (fd >= 0 && m_file.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                               QFileDevice::AutoCloseHandle))
        return true;
    // A valid descriptor here means that m_file refused it, so the reason is taken from there.
    if (fd >= 0)
        reason = m_file.errorString();
    if (problem)
        *problem = QStringLiteral("The report \"%1\" cannot be written: %2")
                           .arg(m_path, reason);
    return false;
}

QString RunReport::writeProblem() const
{
    if (m_lost == 0)
        return {};
    return QStringLiteral("The report \"%1\" could not be written: %2 (%3 of %4 lines lost).")
            .arg(m_path, m_firstFailure)
            .arg(m_lost)
            .arg(m_lines);
}

QString RunReport::outcomeName(EntryOutcome::State state)
{
    switch (state) {
    case EntryOutcome::State::Converted:
        return QStringLiteral("converted");
    case EntryOutcome::State::Failed:
        return QStringLiteral("failed");
    case EntryOutcome::State::Stopped:
        return QStringLiteral("stopped");
    case EntryOutcome::State::Skipped:
        return QStringLiteral("skipped");
    }
    return {};
}

void RunReport::started(int position)
{
    m_started[position].start();
}

bool RunReport::finished(int position, const EntryOutcome &outcome)
{
    if (!m_file.isOpen())
        return true;
    const auto started = m_started.find(position);
    // A position that was never started reports 0 seconds.
    const double seconds = started != m_started.end() ? started->second.elapsed() / 1000.0 : 0.0;
    const QJsonObject line{
            {QStringLiteral("source"), outcome.sourcePath},
            {QStringLiteral("output"), outcome.outputPath},
            {QStringLiteral("outcome"), outcomeName(outcome.state)},
            {QStringLiteral("reason"),
             outcome.state == EntryOutcome::State::Converted ? outcome.note : outcome.reason},
            {QStringLiteral("seconds"), seconds},
            {QStringLiteral("bytes"), outcome.outputBytes},
    };
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    ++m_lines;
    const qint64 written = m_file.write(bytes);
    if (written == bytes.size())
        return true;
    // Later failures only raise the count. A negative result is an error of the file; a short
    // count sets none, so its text is made here.
    if (m_lost++ == 0)
        m_firstFailure = written < 0 ? m_file.errorString()
                                     : QStringLiteral("only %1 of %2 bytes of a line were written")
                                               .arg(written)
                                               .arg(bytes.size());
    return false;
}
