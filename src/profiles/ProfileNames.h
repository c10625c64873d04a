#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// The 39 profiles of the gallery by number: the six formats first, then the devices of
/// the group "Device", then the profiles of the group "Today". What each profile is made of
/// lives in the data files.
namespace ProfileNames {

constexpr int count = 39;
/// Profiles 0 to 5 are the formats, shown without a heading.
constexpr int formatCount = 6;
/// Profiles 6 to 24 form the group "Device".
constexpr int deviceCount = 19;
/// The profiles from this number on form the group "Today".
constexpr int todayFirst = formatCount + deviceCount;

/// One group of the gallery: the profiles first .. first + count - 1.
struct Group
{
    QString heading; ///< empty for the formats
    int first = 0;
    int count = 0;
};

/// The groups in gallery order; their counts add up to count.
QList<Group> groups();

/// The heading of the group that follows them in the gallery: the profiles the user saved.
QString userGroupHeading();

/// The caption of profile number (what its gallery picture says); empty outside 0-38.
QString caption(int number);
QStringList captions();

/// The heading of the group the profile belongs to: empty for the formats (and outside
/// 0-38), "Device" or "Today".
QString groupHeading(int number);

/// A profile given as a number ("7") or a caption in any letter case ("iphone 4",
/// "iPhone & iPad"); -1 when it names none.
int find(const QString &numberOrCaption);

} // namespace ProfileNames
