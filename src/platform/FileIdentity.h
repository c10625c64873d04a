#pragma once

#include <QString>

/**
 * Files as the file system knows them: two paths name the same file when they lead to the
 * same device and inode (hard links, bind mounts, symbolic links), whatever their text.
 */
namespace FileIdentity {

struct Id
{
    quint64 device = 0;
    quint64 inode = 0;
    bool valid = false;
    friend bool operator==(const Id &, const Id &) = default;
};

/// The identity of the file a path leads to (following links); invalid when there is none.
Id of(const QString &path);

/// A regular file (after following links): no folder, pipe, device or socket.
bool isPlainFile(const QString &path);

/// Moves from over to in one step, replacing a file that lies there (rename(2)). On failure
/// the reason in plain words ("the output folder is gone", "the disk is full", …).
bool replace(const QString &from, const QString &to, QString *reason = nullptr);

/// Plain words for an errno value of a file operation.
QString reasonFor(int error);

} // namespace FileIdentity
