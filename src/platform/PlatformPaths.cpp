#include "platform/PlatformPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace PlatformPaths {

QString programFolder()
{
    QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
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
    return cut < 0 ? path : path.mid(cut + 1);
}

} // namespace PlatformPaths
