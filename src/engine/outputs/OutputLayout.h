#pragma once

#include <functional>

#include <QDateTime>
#include <QList>
#include <QString>

#include "engine/BatchSource.h"
#include "engine/ConversionSettings.h"

/**
 * Where each output of a library run goes: the output folder, the source's place under the
 * folder it was added from (when folders are kept), and the name the pattern makes, with the
 * format as its extension. Every entry has exactly one output name, the same in every process
 * that converts the list, so that a run can be resumed and shared; a pattern that would give
 * two entries one name, or a name outside the output folder, is refused before anything runs.
 */
class OutputLayout final
{
public:
    /// The recording's moment of a file where it says one; invalid when it does not.
    using RecordedAt = std::function<QDateTime(const QString &path)>;

    OutputLayout(const ConversionSettings &settings, RecordedAt recordedAt);

    /// The output's full path for an entry.
    QString outputPath(const BatchSource &source) const;
    /// Why the entries from first on cannot be converted with this layout (the pattern's own
    /// problem, two of them on one output, saying why, an output on a source of the whole
    /// list); empty when they can. The entries before first are not converted by the run.
    QString problem(const QList<BatchSource> &sources, qsizetype first = 0) const;

    /// The folder of a file relative to the folder it was added from, "/" between folders;
    /// empty for a file added on its own or lying right in that folder.
    static QString relativeFolder(const QString &path, const QString &addedFrom);

private:
    QString relativeName(const BatchSource &source) const;
    /// Why two entries would get one output, in words that fit the cause.
    QString clash(const BatchSource &first, const BatchSource &second, const QString &output) const;
    /// The source's name before its last full stop, the output's name without a pattern.
    static QString baseName(const QString &path);

    QString m_folder;
    QString m_format;
    QString m_pattern;
    bool m_keepFolders = false;
    QString m_profileName;
    RecordedAt m_recordedAt;
};
