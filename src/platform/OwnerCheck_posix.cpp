/*
 * Judges files by lstat() and a socket's peer by the credentials the kernel reports, both against
 * the effective user id. The checks for a folder, file or socket share ownedAs(), which hands back
 * the stat data so that isPrivateFolder() can judge the permission bits from the same reading.
 */
#include "platform/OwnerCheck.h"

#include <cerrno>

#include <QFile>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace OwnerCheck {

namespace {

bool ownedAs(const QString &path, mode_t type, struct stat *st)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || ::lstat(name.constData(), st) != 0)
        return false;
    // A link reports S_IFLNK here, so it matches none of the types asked for.
    return (st->st_mode & S_IFMT) == type && st->st_uid == ::geteuid();
}

} // namespace

bool isPrivateFolder(const QString &path)
{
    struct stat st = {};
    // Mode 0700 passes; 0750 leaves 0050 under the mask and fails.
    return ownedAs(path, S_IFDIR, &st) && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

void makePrivateFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // The mode is given at birth, so there is no moment at which it is open to others.
    ::mkdir(name.constData(), S_IRWXU);
}

bool isOwnFile(const QString &path)
{
    struct stat st = {};
    return ownedAs(path, S_IFREG, &st);
}

bool isOwnSocket(const QString &path)
{
    struct stat st = {};
    return ownedAs(path, S_IFSOCK, &st);
}

bool isAbsent(const QString &path)
{
    struct stat st = {};
    const QByteArray name = QFile::encodeName(path);
    // Only ENOENT counts as absent: a path whose lookup fails otherwise, say with EACCES, is not
    // reported as free.
    return ::lstat(name.constData(), &st) != 0 && errno == ENOENT;
}

bool peerIsThisUser(qintptr socketDescriptor)
{
    if (socketDescriptor < 0)
        return false;
#ifdef SO_PEERCRED
    struct ucred credentials = {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return false;
    return credentials.uid == ::geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    return ::getpeereid(int(socketDescriptor), &uid, &gid) == 0 && uid == ::geteuid();
#endif
}

} // namespace OwnerCheck
