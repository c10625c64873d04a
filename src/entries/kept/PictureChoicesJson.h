#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonValue>

#include "engine/PictureChoices.h"

/// The picture's choices as the kept list holds them, beside the options: an object of the
/// parts in the command line's words, {"crop": "auto", "denoise": "light", ...}.
namespace PictureChoicesJson {

/// The object's text, on one line.
QByteArray toJson(const PictureChoices &choices);
/// The choices an object holds; a part missing or of a word this program does not read stays
/// at its default. Nothing when the value is not an object (a list from before the page).
std::optional<PictureChoices> fromJson(const QJsonValue &value);

} // namespace PictureChoicesJson
