/*
 * Turns a picture number into a resource path and loads it as an image, pixmap or icon, giving a
 * null result when no such file is compiled in. The sharp variants pass the application's ratio to
 * the two-argument image(), which falls back to the plain picture.
 */
#include "platform/ResourceImages.h"

#include <QFile>
#include <QGuiApplication>

namespace ResourceImages {

namespace {

QString path(int id)
{
    return QStringLiteral(":/res/%1.png").arg(id);
}

} // namespace

QImage image(int id)
{
    if (!QFile::exists(path(id)))
        return {};
    return QImage(path(id));
}

QPixmap bitmap(int id)
{
    return QPixmap::fromImage(image(id));
}

QImage image(int id, qreal devicePixelRatio)
{
    if (devicePixelRatio > 1.0) {
        const QString doubled = QStringLiteral(":/res/%1@2x.png").arg(id);
        if (QFile::exists(doubled)) {
            QImage picture(doubled);
            // A file of 64 by 64 pixels is then laid out as 32 by 32.
            picture.setDevicePixelRatio(2.0);
            return picture;
        }
    }
    return image(id);
}

qreal screenRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QImage sharpImage(int id)
{
    return image(id, screenRatio());
}

QPixmap sharpBitmap(int id)
{
    return QPixmap::fromImage(sharpImage(id));
}

QIcon icon(int id)
{
    // The icon finds the "@2x" file beside the named one itself.
    return QFile::exists(path(id)) ? QIcon(path(id)) : QIcon();
}

} // namespace ResourceImages
