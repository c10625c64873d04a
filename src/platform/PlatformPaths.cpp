#include "platform/PlatformPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/OwnerCheck.h"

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
    if (QDir::isAbsolutePath(session) && OwnerCheck::isPrivateFolder(session))
        return QDir::cleanPath(session);
#ifdef _WIN32
    return QDir::tempPath();
#else
    // Under a name anyone can work out, so whoever makes it first owns it: it is taken only
    // when that is this user, never made open to others afterwards, never followed as a link.
    const QString own = QDir::tempPath() + QStringLiteral("/cindervale-%1").arg(::geteuid());
    OwnerCheck::makePrivateFolder(own);
    return OwnerCheck::isPrivateFolder(own) ? own : QString();
#endif
}

QString putAside(const QString &path)
{
    // QFile::rename never replaces a file that is there; another process may take a free
    // name first, so the next one is tried then.
    constexpr int MaxTries = 1000;
    for (int n = 1; n <= MaxTries; ++n) {
        const QString aside =
                path + (n == 1 ? QStringLiteral(".broken") : QStringLiteral(".broken%1").arg(n));
        if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink())
            continue;
        if (QFile::rename(path, aside))
            return aside;
        if (!QFileInfo::exists(aside))
            return QString();
    }
    return QString();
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
