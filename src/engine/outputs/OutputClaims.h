#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "platform/FileIdentity.h"

/**
 * The output files of one run. An output never lands on a file of the run's source list (by
 * its path, or by being the same file as a source: a hard link, a link), never on an output
 * this run already chose, and never on a file another running copy of the program is writing:
 * such a name gives way to the first free "base (n).ext". An output of an earlier run under the
 * composed name is replaced, as always.
 *
 * A claim holds a name against every other copy of the program, of any user and on any machine
 * that shares the folder: a small hidden file created exclusively beside the output, in the
 * folder as its links resolve (so two spellings of one folder meet), named
 * ".<output name>.cindervale-claim". It holds, one "key=value" a line after the line
 * "cindervale claim": host, boot (the machine's boot id), pid, process (the owner's start
 * mark), since (milliseconds since the epoch) and token (the claiming object's). The owner
 * touches it every RefreshMs while it holds it.
 *
 * A claim is stale, and is taken over, when its owner ran on this machine since its last start
 * and that process has ended (or its id now belongs to a later process); a claim from another
 * machine, or one that cannot be read, when it has not been touched for StaleAfterMs. Taking
 * over happens under a second exclusive file (".<output name>.cindervale-takeover"), so two
 * copies never both take one stale claim.
 */
class OutputClaims final
{
public:
    /// How often a held claim is touched, and how long an untouched one from elsewhere holds.
    static constexpr qint64 RefreshMs = 60 * 1000;
    static constexpr qint64 StaleAfterMs = 10 * 60 * 1000;

    OutputClaims();
    ~OutputClaims();
    OutputClaims(const OutputClaims &) = delete;
    OutputClaims &operator=(const OutputClaims &) = delete;

    /// The paths of every entry of the list; asked again when the list has grown.
    void setSources(const QStringList &paths);

    /// The output path for a source: folder, separator, the source's base name and the format,
    /// or the first free numbered name. With claim, the name is held until release().
    QString choose(const QString &folder, const QString &sourcePath, const QString &format,
                   bool claim);
    /// The first free "base (n).ext" beside an output name, with claim held until release():
    /// for an output whose own name holds a file that is to be kept.
    QString chooseNumbered(const QString &outputPath, bool claim = true);
    /// Lets go of a name once its file is settled (renamed into place or removed).
    void release(const QString &outputPath);

    /// Whether a live claim of someone else (another process, or another object of this one)
    /// holds the output: for a run that leaves such files to whoever is writing them.
    bool claimedByLiveOther(const QString &outputPath) const;

    /// Creates, empty, the file the encoder writes until the output is known to be good:
    /// beside the final one (so the last step is a rename within one folder), under a new
    /// hidden name of the program's own that keeps the output's extension. Never a file that
    /// was there before, whoever's; empty with the reason when none can be made.
    static QString createWorkFile(const QString &outputPath, QString *reason = nullptr);

    /// Moves a kept partial file to "name (partial).ext", or "name (partial 2).ext" and on
    /// when that is taken, never over any file. The path it went to; empty with the reason
    /// when it could not be moved.
    static QString keepPartial(const QString &workPath, const QString &outputPath,
                               QString *reason = nullptr);

    /// The claim file of an output.
    static QString claimPathFor(const QString &outputPath);

    /// How a fixed output name fared: held now, a source of the list, already chosen in
    /// this run, or held by a live claim of someone else.
    enum class Exact { Ours, Source, Chosen, LiveOther };
    /// Claims exactly this name, never a numbered one: a run whose names are fixed leaves a
    /// name another copy is writing to that copy.
    Exact claimExact(const QString &outputPath);

private:
    enum class ClaimState { Free, LiveOther, Stale };
    struct Held
    {
        QString claimPath;
        FileIdentity::Id id;
    };

    bool isSource(const QString &path) const;
    /// Whether a name may be taken (and, with claim, takes it): no source, not chosen in this
    /// run, not held by someone else, and with mustNotExist nothing there yet.
    bool isFree(const QString &path, bool mustNotExist, bool claim);
    QString firstFreeNumbered(const QString &outputPath, bool claim);
    /// True when the name is ours now, or when no claim can be made in the folder at all
    /// (the encode then fails there on its own).
    bool take(const QString &key);
    bool takeOver(const QString &key, const FileIdentity::Id &judged);
    ClaimState stateOf(const QString &claimPath) const;
    QByteArray claimText() const;
    void keepFresh();

    QSet<QString> m_sourcePaths;
    QList<FileIdentity::Id> m_sourceIds;
    QSet<QString> m_chosen; ///< by the path in the folder as its links resolve
    QString m_token;

    // The held claims are touched from a thread of their own, so that an encoder that says
    // nothing for a long time (a slow first pass, a large file being finished) keeps them.
    mutable std::mutex m_heldMutex;
    std::condition_variable m_heldChanged;
    std::map<QString, Held> m_held; ///< by the same key as m_chosen
    bool m_ending = false;
    std::thread m_keeper;
};
