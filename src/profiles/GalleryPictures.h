#pragma once

#include <QList>
#include <QPixmap>

/// The pictures of the profile gallery: 55 x 49 cells cut from one strip per group, or, where
/// a strip is missing or too small, a drawn cell that carries the profile's caption.
namespace GalleryPictures {

constexpr int cellWidth = 55;
constexpr int cellHeight = 49;

/// The 39 pictures: profile numbers 0-5 from the formats strip (6 cells), 6-24 from the
/// devices strip (19 cells) and 25-38 from the strip of the group "Today" (14 cells); a last
/// column left over is ignored.
QList<QPixmap> profilePictures(const QPixmap &formatsStrip, const QPixmap &devicesStrip,
                               const QPixmap &todayStrip);

/// A drawn stand-in for profile number's picture.
QPixmap placeholder(int number);

/// The picture of a profile the user saved: the one picture all of them share (a drawn one
/// where it is missing or of another size) with the profile's name written across its foot,
/// cut short with "..." where it is too long for two lines.
QPixmap userProfilePicture(const QPixmap &blank, const QString &name);

} // namespace GalleryPictures
