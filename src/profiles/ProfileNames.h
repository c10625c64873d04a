#pragma once

#include <QString>
#include <QStringList>

/// The 25 profiles of the gallery by number: the six formats first, then the devices of
/// the group "Device". What each profile is made of lives in the data files.
namespace ProfileNames {

constexpr int count = 25;
/// Profiles 0 to 5 are the formats; the rest form the group "Device".
constexpr int formatCount = 6;

/// The caption of profile number (what its gallery picture says); empty outside 0-24.
QString caption(int number);
QStringList captions();

/// The heading of the group the profile belongs to: empty for the formats, "Device".
QString groupHeading(int number);

/// A profile given as a number ("7") or a caption in any letter case ("iphone 4");
/// -1 when it names none.
int find(const QString &numberOrCaption);

} // namespace ProfileNames
