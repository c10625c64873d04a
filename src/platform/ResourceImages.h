#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

/// The program's pictures by number (bitmaps 136 to 173, icons 128 and 131, strips 142,
/// 157 and 158), from the resources compiled into the program. A number without a
/// picture gives a null image, which every user treats as "no picture".
///
/// Every picture is there twice: as laid out (`159.png`) and drawn at twice the size
/// (`159@2x.png`) for screens of twice the density. image() and bitmap() give the first,
/// whose pixels are the layout's pixels; the sharp variants give the one that suits the
/// screens, its device pixel ratio set, so that it is drawn at the same size in the layout.
namespace ResourceImages {

QImage image(int id);
QPixmap bitmap(int id);

/// The picture for drawing at a device pixel ratio: above 1 the one drawn at twice the
/// size (ratio 2), where there is one; otherwise the one as laid out.
QImage image(int id, qreal devicePixelRatio);
/// The ratio the program's pictures are chosen for: the highest of the screens'.
qreal screenRatio();
/// image() and bitmap() for the program's screens.
QImage sharpImage(int id);
QPixmap sharpBitmap(int id);
/// The picture as an icon, which picks the variant for the screen it is drawn on.
QIcon icon(int id);

} // namespace ResourceImages

inline QPixmap resourceBitmap(int id)
{
    return ResourceImages::bitmap(id);
}
