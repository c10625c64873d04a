#pragma once

#include <optional>

#include <QString>
#include <QStringList>

/// How much time the encoder may take for a smaller file at the same quality. Balanced is
/// what the profiles are written for; the other two move the encoder's own speed setting
/// (its option in the encoder catalogue).
enum class EncoderSpeed { Faster, Balanced, SmallerFile };

namespace EncoderSpeeds {

/// "Faster", "Balanced", "Smaller file".
QString name(EncoderSpeed speed);
QStringList names();
/// A name in any letter case; nothing when it names none.
std::optional<EncoderSpeed> fromName(const QString &name);

} // namespace EncoderSpeeds
