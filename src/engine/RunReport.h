#pragma once

#include <map>

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include "engine/ConversionHost.h"

/**
 * One JSON object a line for every file a run has settled, for whatever runs the job to
 * collect: source, output, outcome ("converted", "skipped", "failed", "stopped"), reason,
 * seconds and bytes. Lines are appended, each with a single write to a file opened for
 * appending, so the processes of one machine may share a report file; the lines of a file
 * that is being converted are never written.
 */
class RunReport final
{
public:
    explicit RunReport(const QString &path);
    RunReport(const RunReport &) = delete;
    RunReport &operator=(const RunReport &) = delete;

    /// Opens (creates) the file; false with the reason when it cannot be written.
    bool open(QString *problem);

    void started(int position);
    void finished(int position, const EntryOutcome &outcome);

    static QString outcomeName(EntryOutcome::State state);

private:
    QFile m_file;
    std::map<int, QElapsedTimer> m_started;
};
