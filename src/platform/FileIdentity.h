#pragma once

#include <QByteArray>
#include <QString>

/**
 * Files as the file system knows them: two paths name the same file when they lead to the
 * same device and inode (hard links, bind mounts, symbolic links), whatever their text.
 *
 * The calls that create, move or read files of the program's own never follow a symbolic
 * link at the name they are given, so a link planted in a shared folder under a name the
 * program uses cannot turn a write into one on the link's target.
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
/// The identity of the path itself: a link is not followed.
Id ofLink(const QString &path);

/// A regular file (after following links): no folder, pipe, device or socket.
bool isPlainFile(const QString &path);

/// Moves from over to in one step, replacing a file that lies there (rename(2)). On failure
/// the reason in plain words ("the output folder is gone", "the disk is full", …).
bool replace(const QString &from, const QString &to, QString *reason = nullptr);

enum class Outcome {
    Done,  ///< the file is there, ours
    Taken, ///< something (a file, a folder, a link) already lies under the name
    Failed ///< the reason says why
};

/// Creates a new file holding contents, only when nothing at all lies under the name (not
/// even a dangling link). The file is readable by everyone when shared, else as the
/// user's umask has it.
Outcome createNew(const QString &path, const QByteArray &contents, QString *reason = nullptr,
                  bool shared = false);

/// Moves from to a name where nothing lies yet; never replaces what lies there.
Outcome moveToNew(const QString &from, const QString &to, QString *reason = nullptr);

/// Opens a regular file for appending, creating it when nothing lies under the name, and
/// returns its descriptor; -1 with the reason ("it is a pipe (FIFO), not a regular file",
/// "No space left on device") otherwise. A pipe, a device or a folder is refused without
/// waiting: a pipe with no reader would hold the open for good.
int openToAppend(const QString &path, QString *reason = nullptr);

/// At most maxBytes of a plain file, a link not followed; empty when it cannot be read.
QByteArray readSmall(const QString &path, qint64 maxBytes);

/// The time of the last change of the path itself, in milliseconds since the epoch; 0 when
/// there is nothing under the name.
qint64 modifiedMs(const QString &path);
/// Sets that time to now, a link not followed; false when the path is gone.
bool touch(const QString &path);

/// Plain words for an errno value of a file operation.
QString reasonFor(int error);

} // namespace FileIdentity
