#pragma once

#include <QList>
#include <QString>
#include <utility>

#include "engine/PictureChoices.h"

/**
 * The picture's choices in the words of the command line, which are also the words the
 * settings, a saved profile and the kept list store them in: crop "auto", "always", "none" or
 * "TOP:BOTTOM:LEFT:RIGHT"; interlacing "auto", "off", "deinterlace", "detelecine"; denoise and
 * sharpen "off", "light", "medium", "strong"; rotate "0", "90", "180", "270"; flip "none",
 * "horizontal", "vertical"; grayscale "yes" or "no".
 */
namespace PictureChoicesText {

/// The names of the parts, in the order they are stored.
inline constexpr const char *Crop = "crop";
inline constexpr const char *Interlacing = "interlacing";
inline constexpr const char *Denoise = "denoise";
inline constexpr const char *Sharpen = "sharpen";
inline constexpr const char *Rotate = "rotate";
inline constexpr const char *Flip = "flip";
inline constexpr const char *Grayscale = "grayscale";

/// Every part with its word, in the order above.
QList<std::pair<QString, QString>> fields(const PictureChoices &choices);
/// Sets the part named to the word and returns true; false (choices untouched) for a name or
/// a word that is not one of them.
bool set(const QString &name, const QString &word, PictureChoices &choices);

/// The words each part takes, for messages ("auto, always, none or TOP:BOTTOM:LEFT:RIGHT").
QString accepted(const QString &name);

QString strengthWord(PictureChoices::Strength strength);

} // namespace PictureChoicesText
