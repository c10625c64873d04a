/*
 * Gives the paths and names that differ between systems, chosen at compile time or from the
 * environment. join() adds a separator without looking for one, which is why programFolder()
 * strips those at its end.
 */
#include "platform/PlatformPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace PlatformPaths {

QString programFolder()
{
    QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    // The size check keeps a root folder: "/" stays as it is instead of becoming empty.
    while (folder.size() > 1 && folder.endsWith(separator()))
        folder.chop(1);
    return folder;
}

QChar separator()
{
    return QDir::separator();
}

QString encoderFileName()
{
#ifdef _WIN32
    return QStringLiteral("vc.exe");
#else
    return QStringLiteral("vc");
#endif
}

QString join(const QString &folder, const QString &name)
{
    return folder + separator() + name;
}

QString fileName(const QString &path)
{
    qsizetype cut = path.lastIndexOf(separator());
#ifdef _WIN32
    cut = std::max(cut, path.lastIndexOf(QLatin1Char('/')));
#endif
    // For "/a/b.mp4" on Linux the cut is 2 and "b.mp4" is left; a path ending in a separator gives
    // an empty name.
    return cut < 0 ? path : path.mid(cut + 1);
}

QString runtimeFolder()
{
    const QString session = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!session.isEmpty() && QFileInfo(session).isDir())
        return session;
#ifdef _WIN32
    return QDir::tempPath();
#else
    // The user id in the name keeps users of one temporary folder apart.
    const QString own = QDir::tempPath() + QStringLiteral("/cindervale-%1").arg(::getuid());
    QDir().mkpath(own);
    QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return own;
#endif
}

QString nullDevice()
{
#ifdef _WIN32
    return QStringLiteral("NUL");
#else
    return QStringLiteral("/dev/null");
#endif
}

} // namespace PlatformPaths
