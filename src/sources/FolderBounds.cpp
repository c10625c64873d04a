#include "sources/FolderBounds.h"

#include <QDir>

namespace {

bool under(const QString &path, const QString &folder)
{
    if (path == folder)
        return true;
    return folder.endsWith(QLatin1Char('/')) ? path.startsWith(folder)
                                             : path.startsWith(folder + QLatin1Char('/'));
}

bool isSystemTree(const QString &canonical)
{
    return under(canonical, QStringLiteral("/proc")) || under(canonical, QStringLiteral("/sys"));
}

} // namespace

FolderBounds::FolderBounds(const QString &root)
    : m_root(QFileInfo(root).canonicalFilePath())
{
}

bool FolderBounds::admitsRoot() const
{
    return !m_root.isEmpty() && !isSystemTree(m_root);
}

bool FolderBounds::inside(const QString &canonical) const
{
    return !m_root.isEmpty() && under(canonical, m_root);
}

FolderBounds::Verdict FolderBounds::judge(const QFileInfo &entry) const
{
    // An entry that is no link lies where the walk found it: under the folder, since every
    // link on the way there led under it too. Only a link is resolved.
    if (!entry.isSymLink())
        return isSystemTree(QDir::cleanPath(entry.absoluteFilePath())) ? Verdict::System
                                                                        : Verdict::Take;
    const QString canonical = entry.canonicalFilePath();
    // A link that leads nowhere is no media file, whatever its name; the probe says so.
    if (canonical.isEmpty())
        return Verdict::Take;
    if (isSystemTree(canonical))
        return Verdict::System;
    if (!inside(canonical))
        return Verdict::Outside;
    if (entry.isDir() && under(QFileInfo(entry.path()).canonicalFilePath(), canonical))
        return Verdict::Loop;
    return Verdict::Take;
}
