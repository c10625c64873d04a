#pragma once

#include <map>

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include "engine/batch/ConversionHost.h"

/**
 * One JSON object a line for every file a run has settled, for whatever runs the job to
 * collect: source, output, outcome ("converted", "skipped", "failed", "stopped"), reason,
 * seconds and bytes. Lines are appended, each with a single write to a file opened for
 * appending, so the processes of one machine may share a report file; the lines of a file
 * that is being converted are never written. Only a regular file is written to: a pipe
 * would hold the run until something reads it, and a device may take nothing. A line that
 * cannot be written is counted and its reason kept, so that the run can say so and end with
 * a failure rather than lose the report without a word.
 */
class RunReport final
{
public:
    explicit RunReport(const QString &path);
    RunReport(const RunReport &) = delete;
    RunReport &operator=(const RunReport &) = delete;

    /// Opens (creates) the file; false with the reason when it cannot be written or is not a
    /// regular file.
    bool open(QString *problem);

    void started(int position);
    /// Writes the file's line; false when it could not be written (the first time, and every
    /// time after).
    bool finished(int position, const EntryOutcome &outcome);

    /// How many lines could not be written, and why the first of them could not.
    int lostLines() const { return m_lost; }
    QString writeProblem() const;

    static QString outcomeName(EntryOutcome::State state);

private:
    QString m_path; ///< as given: a file opened by its descriptor keeps no name
    QFile m_file;
    std::map<int, QElapsedTimer> m_started;
    int m_lost = 0;
    int m_lines = 0;
    QString m_firstFailure;
};
