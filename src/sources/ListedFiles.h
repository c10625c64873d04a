#pragma once

#include <QSet>
#include <QString>

/**
 * The files of a list as the file system knows them, so that one file is listed once: a
 * path is in it when the same file is (device and inode, so a link to it or another name of
 * it counts), or, for a path that leads to no file, when the same path is.
 */
class ListedFiles final
{
public:
    /// Takes the path in; false when its file was in already.
    bool insert(const QString &path);
    bool contains(const QString &path) const;
    int size() const { return int(m_keys.size()); }
    void clear() { m_keys.clear(); }

private:
    static QString key(const QString &path);

    QSet<QString> m_keys;
};
