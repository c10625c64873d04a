/*
 * Reduces each path to a text key, so insertion and lookup compare files through one set of
 * strings.
 */
#include "sources/ListedFiles.h"

#include <QDir>
#include <QFileInfo>

#include "platform/FileIdentity.h"

QString ListedFiles::key(const QString &path)
{
    if (const FileIdentity::Id id = FileIdentity::of(path); id.valid)
        return QStringLiteral("%1:%2").arg(id.device).arg(id.inode);
    // For a missing file, "/a/../b" gives "//b", which cannot equal a "device:inode" key.
    return QLatin1Char('/') + QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool ListedFiles::insert(const QString &path)
{
    const QString identity = key(path);
    if (m_keys.contains(identity))
        return false;
    m_keys.insert(identity);
    return true;
}

bool ListedFiles::contains(const QString &path) const
{
    return m_keys.contains(key(path));
}
