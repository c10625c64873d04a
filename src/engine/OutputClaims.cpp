/*
 * Picks output paths for a run and holds them with lock files. choose() tests the composed name,
 * then numbered ones, against the sources, the names already chosen and, when claiming, the locks
 * of other copies. setSources() has to come first, or no source is protected.
 */
#include "engine/OutputClaims.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include "engine/CommandLine.h"
#include "platform/PlatformPaths.h"

namespace {

QString lockFolder()
{
    const QString folder = PlatformPaths::runtimeFolder() + QStringLiteral("/cindervale-outputs");
    QDir().mkpath(folder);
    return folder;
}

// Every copy must reach the same lock name for one output, hence the absolute path; the hash makes
// it a plain file name without separators.
QString lockPathFor(const QString &outputPath)
{
    const QByteArray key = QFileInfo(outputPath).absoluteFilePath().toUtf8();
    return lockFolder() + QLatin1Char('/')
           + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex())
           + QStringLiteral(".lock");
}

} // namespace

OutputClaims::OutputClaims() = default;

// Defined here, where QLockFile is a complete type, as the map's unique_ptr needs.
OutputClaims::~OutputClaims() = default;

void OutputClaims::setSources(const QStringList &paths)
{
    // Only the sources are replaced; chosen names and held locks stay.
    m_sourcePaths.clear();
    m_sourceIds.clear();
    for (const QString &path : paths) {
        m_sourcePaths.insert(QFileInfo(path).absoluteFilePath());
        const FileIdentity::Id id = FileIdentity::of(path);
        if (id.valid)
            m_sourceIds.append(id);
    }
}

bool OutputClaims::isSource(const QString &path) const
{
    // The path alone also covers a source whose identity could not be read.
    if (m_sourcePaths.contains(QFileInfo(path).absoluteFilePath()))
        return true;
    const FileIdentity::Id id = FileIdentity::of(path);
    return id.valid && m_sourceIds.contains(id);
}

bool OutputClaims::claimedElsewhere(const QString &path)
{
    // Our own lock would refuse a second QLockFile on the same path and look like another copy's.
    if (m_locks.count(path))
        return false;
    auto lock = std::make_unique<QLockFile>(lockPathFor(path));
    // A lock whose owner is gone (a crash, a kill) is taken over; a live owner's is not.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return true;
    m_locks[path] = std::move(lock);
    return false;
}

QString OutputClaims::choose(const QString &folder, const QString &sourcePath, const QString &format, bool claim)
{
    const QString composed = CommandLine::ComposeOutputName(sourcePath, format);
    const auto isFree = [&](const QString &path, bool mustNotExist) {
        if (isSource(path) || m_chosen.contains(path))
            return false;
        if (mustNotExist && QFileInfo::exists(path))
            return false;
        // Tested last because it takes the lock: a name refused above leaves none behind.
        return !(claim && claimedElsewhere(path));
    };
    QString path = PlatformPaths::join(folder, composed);
    // The composed name may replace an earlier result of the user's; a numbered one is only
    // taken when nothing lies there yet.
    if (!isFree(path, false)) {
        // Split at the last dot: "a.b.mp4" becomes "a.b (1).mp4".
        const qsizetype dot = composed.lastIndexOf(QLatin1Char('.'));
        const QString base = composed.left(dot);
        const QString extension = composed.mid(dot);
        for (int n = 1;; ++n) {
            path = PlatformPaths::join(folder, QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(extension));
            if (isFree(path, true))
                break;
        }
    }
    m_chosen.insert(path);
    return path;
}

void OutputClaims::release(const QString &outputPath)
{
    // Destroying the QLockFile unlocks it. The name stays in m_chosen, so this run does not hand
    // it out again.
    m_locks.erase(outputPath);
}

QString OutputClaims::workPathFor(const QString &outputPath)
{
    return outputPath + QStringLiteral(".part");
}
