#include "platform/ResourceImages.h"

#include <QFile>

namespace ResourceImages {

QImage image(int id)
{
    const QString path = QStringLiteral(":/res/%1.png").arg(id);
    if (!QFile::exists(path))
        return {};
    return QImage(path);
}

QPixmap bitmap(int id)
{
    return QPixmap::fromImage(image(id));
}

} // namespace ResourceImages
