#include "platform/FileIdentity.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include <QFile>

namespace FileIdentity {

Id of(const QString &path)
{
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return Id{quint64(info.st_dev), quint64(info.st_ino), true};
}

bool isPlainFile(const QString &path)
{
    struct stat info {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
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
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (reason)
        *reason = reasonFor(errno);
    return false;
}

} // namespace FileIdentity
