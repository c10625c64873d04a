/*
 * Wraps POSIX file calls so that callers get identities, outcomes and plain-word reasons instead
 * of errno. Paths pass through bytesOf, which gives the file system's own encoding. Functions that
 * create or open a file hold the descriptor themselves and close it before returning, except
 * openToAppend, which hands it to the caller. Creating and moving to a new name let the kernel
 * test for an existing entry in the same step, so no other process can slip in between.
 */
#include "platform/FileIdentity.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace FileIdentity {

namespace {

QByteArray bytesOf(const QString &path)
{
    return QFile::encodeName(path);
}

void setReason(QString *reason, int error)
{
    if (reason)
        *reason = reasonFor(error);
}

} // namespace

Id of(const QString &path)
{
    struct stat info {};
    // A failed lookup returns the default Id, and two of those compare equal, so valid has to be
    // checked before equality is taken to mean the same file.
    if (path.isEmpty() || ::stat(bytesOf(path).constData(), &info) != 0)
        return {};
    return Id{quint64(info.st_dev), quint64(info.st_ino), true};
}

Id ofLink(const QString &path)
{
    struct stat info {};
    if (path.isEmpty() || ::lstat(bytesOf(path).constData(), &info) != 0)
        return {};
    return Id{quint64(info.st_dev), quint64(info.st_ino), true};
}

bool isPlainFile(const QString &path)
{
    struct stat info {};
    return !path.isEmpty() && ::stat(bytesOf(path).constData(), &info) == 0 &&
           S_ISREG(info.st_mode);
}

QString reasonFor(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("the disk is full");
    case ENOENT: return QStringLiteral("the output folder is gone");
    case EACCES:
    case EPERM: return QStringLiteral("the output folder cannot be written (no permission)");
    case EROFS: return QStringLiteral("the output folder is on a read-only disk");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

bool replace(const QString &from, const QString &to, QString *reason)
{
    if (std::rename(bytesOf(from).constData(), bytesOf(to).constData()) == 0)
        return true;
    setReason(reason, errno);
    return false;
}

Outcome createNew(const QString &path, const QByteArray &contents, QString *reason, bool shared)
{
    // O_EXCL fails on anything under the name, a dangling link included; O_NOFOLLOW is for
    // systems that read O_EXCL more loosely.
    const int fd =
            ::open(bytesOf(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   shared ? 0644 : 0666);
    if (fd < 0) {
        const int error = errno;
        // ELOOP is what O_NOFOLLOW answers for a symbolic link, so it too means that the name is
        // in use.
        if (error == EEXIST || error == ELOOP)
            return Outcome::Taken;
        setReason(reason, error);
        return Outcome::Failed;
    }
    // The mode given to open is cut by the umask: with 077, 0644 would end as 0600. fchmod is not
    // subject to the umask.
    if (shared)
        ::fchmod(fd, 0644); // readable by the other users who write into the folder
    qsizetype written = 0;
    while (written < contents.size()) {
        const ssize_t n =
                ::write(fd, contents.constData() + written, size_t(contents.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The error is kept before close and unlink, which may overwrite errno. A write of
            // zero bytes counts as a full disk, so the loop cannot spin, and the partial file is
            // removed.
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(bytesOf(path).constData());
            setReason(reason, error);
            return Outcome::Failed;
        }
        written += n;
    }
    // Some file systems, NFS among them, report a failed write only at close. EINTR is let through
    // because Linux has already released the descriptor by then.
    if (::close(fd) != 0 && errno != EINTR) {
        const int error = errno;
        ::unlink(bytesOf(path).constData());
        setReason(reason, error);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

Outcome moveToNew(const QString &from, const QString &to, QString *reason)
{
    const QByteArray source = bytesOf(from);
    const QByteArray target = bytesOf(to);
    const int renamed =
            ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (renamed == 0)
        return Outcome::Done;
    int error = errno;
    // These errors mean that the flag or the call is unsupported; any other error goes straight to
    // the result below. In the fallback the file briefly has both names, and a failing link
    // replaces the error, so its EEXIST also ends as Taken.
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
        // A file system without the flag: a hard link is made only where nothing lies.
        if (::link(source.constData(), target.constData()) == 0) {
            ::unlink(source.constData());
            return Outcome::Done;
        }
        error = errno;
    }
    if (error == EEXIST)
        return Outcome::Taken;
    setReason(reason, error);
    return Outcome::Failed;
}

namespace {

QString notRegular(mode_t mode)
{
    const QString kind = S_ISFIFO(mode)                    ? QStringLiteral("a pipe (FIFO)")
                         : S_ISDIR(mode)                   ? QStringLiteral("a folder")
                         : S_ISCHR(mode) || S_ISBLK(mode) ? QStringLiteral("a device")
                         : S_ISSOCK(mode)                  ? QStringLiteral("a socket")
                                                           : QStringLiteral("not a file");
    return QStringLiteral("it is %1, not a regular file").arg(kind);
}

} // namespace

int openToAppend(const QString &path, QString *reason)
{
    const QByteArray name = bytesOf(path);
    struct stat info {};
    // A missing file makes stat fail and passes on to open, which creates it.
    if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (reason)
            *reason = notRegular(info.st_mode);
        return -1;
    }
    // Non-blocking, for what may have taken the name since the look above.
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        // ENXIO comes from a pipe with no reader, EISDIR from a folder. Other errors use the
        // system's text, since reasonFor speaks of the output folder.
        if (reason)
            *reason = error == ENXIO || error == EISDIR ? QStringLiteral("it is not a regular file")
                                                        : QString::fromLocal8Bit(std::strerror(error));
        return -1;
    }
    // This asks about the open descriptor, so the answer holds even if the name is changed
    // meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (reason)
            *reason = notRegular(info.st_mode);
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Writes block as usual from here on; the caller has to close the descriptor.
    return fd;
}

QByteArray readSmall(const QString &path, qint64 maxBytes)
{
    // Without O_NONBLOCK, opening a pipe that has no writer would wait; here it opens at once and
    // the type check below turns it away.
    const int fd =
            ::open(bytesOf(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    QByteArray bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // The buffer takes the full limit first and is cut to what arrived: with a limit of 64 and
        // a 10-byte file, the second read returns 0 and 10 bytes remain. A longer file is cut at
        // the limit without notice.
        bytes.resize(maxBytes);
        qint64 got = 0;
        while (got < maxBytes) {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(maxBytes - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        bytes.resize(got);
    }
    ::close(fd);
    return bytes;
}

qint64 modifiedMs(const QString &path)
{
    struct stat info {};
    if (path.isEmpty() || ::lstat(bytesOf(path).constData(), &info) != 0)
        return 0;
    // Nanoseconds are cut, not rounded: 12 s and 345678901 ns give 12345.
    return qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
}

bool touch(const QString &path)
{
    // A null time pointer sets both the access and the modification time to now.
    return ::utimensat(AT_FDCWD, bytesOf(path).constData(), nullptr, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace FileIdentity
