#pragma once

#include <QImage>
#include <QPixmap>

/// The program's pictures by number (bitmaps 136 to 173, icons 128 and 131, strips 142,
/// 157 and 158), from the resources compiled into the program. A number without a
/// picture gives a null image, which every user treats as "no picture".
namespace ResourceImages {

QImage image(int id);
QPixmap bitmap(int id);

} // namespace ResourceImages

inline QPixmap resourceBitmap(int id)
{
    return ResourceImages::bitmap(id);
}
