#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>

/**
 * Images of one size addressed by position, as the icon list box draws them. New slots show
 * a neutral placeholder until an image replaces it; placeholders share one image.
 */
class ImageList final
{
public:
    explicit ImageList(QSize imageSize, QColor placeholderColor = QColor(128, 128, 128));

    QSize imageSize() const { return m_imageSize; }
    int count() const { return int(m_images.size()); }

    /// Grows with placeholder slots or drops images from the end.
    void setImageCount(int count);
    /// Puts the image into the slot, scaled to the list's size when it differs; false when
    /// the slot does not exist or the image is null.
    bool replace(int index, const QImage &image);
    bool remove(int index);
    void clear() { m_images.clear(); }

    /// The image at the position, or a null image outside the list.
    QImage image(int index) const;
    bool isPlaceholder(int index) const;

private:
    QSize m_imageSize;
    QImage m_placeholder;
    QList<QImage> m_images;
};
