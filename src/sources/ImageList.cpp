/*
 * Holds equally sized images, filling new slots with copies of one placeholder. QImage copies
 * share their data and cache key until changed, and isPlaceholder() relies on that key. Positions
 * outside the list are refused or give a null image.
 */
#include "sources/ImageList.h"

ImageList::ImageList(QSize imageSize, QColor placeholderColor)
    : m_imageSize(imageSize)
    , m_placeholder(imageSize, QImage::Format_RGB888)
{
    m_placeholder.fill(placeholderColor);
}

void ImageList::setImageCount(int count)
{
    count = qMax(0, count);
    if (count < m_images.size())
        m_images.resize(count);
    while (m_images.size() < count)
        m_images.append(m_placeholder);
}

bool ImageList::replace(int index, const QImage &image)
{
    if (index < 0 || index >= m_images.size() || image.isNull())
        return false;
    m_images[index] = image.size() == m_imageSize ? image
                                                  : image.scaled(m_imageSize, Qt::IgnoreAspectRatio,
                                                                 Qt::SmoothTransformation);
    return true;
}

bool ImageList::remove(int index)
{
    if (index < 0 || index >= m_images.size())
        return false;
    // Later images move down one position, so indexes kept elsewhere must follow.
    m_images.removeAt(index);
    return true;
}

QImage ImageList::image(int index) const
{
    return index >= 0 && index < m_images.size() ? m_images.at(index) : QImage();
}

bool ImageList::isPlaceholder(int index) const
{
    // Compares identity, not pixels: a separately made image of the same colour is no placeholder.
    return index >= 0 && index < m_images.size() &&
           m_images.at(index).cacheKey() == m_placeholder.cacheKey();
}
