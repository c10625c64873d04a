/*
 * Times each entry of a run between started() and finished(), and appends one compact JSON line
 * once the entry is settled. open() has to succeed first: while the file is closed, finished()
 * returns without writing.
 */
#include "engine/RunReport.h"

#include <QJsonDocument>
#include <QJsonObject>

RunReport::RunReport(const QString &path)
    : m_file(path)
{
}

bool RunReport::open(QString *problem)
{
    // Append puts each write at the file's current end, and Unbuffered hands it to the system at
    // once rather than holding it in the process.
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return true;
    if (problem)
        *problem = QStringLiteral("The report \"%1\" cannot be written: %2")
                           .arg(m_file.fileName(), m_file.errorString());
    return false;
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

void RunReport::finished(int position, const EntryOutcome &outcome)
{
    if (!m_file.isOpen())
        return;
    const auto started = m_started.find(position);
    // An entry that finishes without a started() call gets 0 seconds; otherwise 1500 ms gives 1.5.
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
    // The line feed joins the record before the write, so both go out in the same call.
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    m_file.write(bytes);
}
