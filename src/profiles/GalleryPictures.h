#pragma once

#include <QList>
#include <QPixmap>

/// The pictures of the profile gallery: 55 x 49 cells cut from the two strips, or, where a
/// strip is missing or too small, a drawn cell that carries the profile's caption.
namespace GalleryPictures {

constexpr int cellWidth = 55;
constexpr int cellHeight = 49;

/// The 25 pictures, profile numbers 0-5 from the first strip (6 cells) and 6-24 from the
/// second (19 cells; a last column left over is ignored).
QList<QPixmap> profilePictures(const QPixmap &formatsStrip, const QPixmap &devicesStrip);

/// A drawn stand-in for profile number's picture.
QPixmap placeholder(int number);

} // namespace GalleryPictures
