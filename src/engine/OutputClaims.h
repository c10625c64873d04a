#pragma once

#include <map>
#include <memory>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "platform/FileIdentity.h"

class QLockFile;

/**
 * The output files of one run. An output never lands on a file of the run's source list (by
 * its path, or by being the same file as a source: a hard link, a link), never on an output
 * this run already chose, and never on a file another running copy of the program is writing:
 * such a name gives way to the first free "base (n).ext". An output of an earlier run under the
 * composed name is replaced, as always.
 *
 * A claim holds the name against other copies of the program (a lock file in the user's
 * runtime folder, which a crashed copy leaves stale and the next one takes over) until it is
 * released or the object ends.
 */
class OutputClaims final
{
public:
    OutputClaims();
    ~OutputClaims();
    OutputClaims(const OutputClaims &) = delete;
    OutputClaims &operator=(const OutputClaims &) = delete;

    /// The paths of every entry of the list; asked again when the list has grown.
    void setSources(const QStringList &paths);

    /// The output path for a source: folder, separator, the source's base name and the format,
    /// or the first free numbered name. With claim, the name is held until release().
    QString choose(const QString &folder, const QString &sourcePath, const QString &format, bool claim);
    void release(const QString &outputPath);

    /// The file the encoder writes until the output is known to be good: beside the final one,
    /// so that the last step is a rename within one folder.
    static QString workPathFor(const QString &outputPath);

private:
    bool isSource(const QString &path) const;
    bool claimedElsewhere(const QString &path);

    QSet<QString> m_sourcePaths;
    QList<FileIdentity::Id> m_sourceIds;
    QSet<QString> m_chosen;
    std::map<QString, std::unique_ptr<QLockFile>> m_locks;
};
