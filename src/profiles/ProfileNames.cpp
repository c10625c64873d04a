/*
 * Maps profile numbers to captions and group headings, and back again. The number is an index into
 * one fixed table, so the order of the captions and the group bounds in the header must be changed
 * together. Headings are worked out from those bounds, and lookups by text go through the same
 * captions that the gallery shows.
 */
#include "profiles/ProfileNames.h"

namespace ProfileNames {

namespace {

// The position is the profile number: "iPhone 4" stands at 7 and "MKV" at 25, the first of
// "Today". A caption inserted in the middle renumbers all that follow.
const char *const kCaptions[count] = {
        "AVI",
        "MP4",
        "FLV",
        "3GP",
        "MP3",
        "VOB",
        "iPod Classic",
        "iPhone 4",
        "iPhone",
        "iPod Touch",
        "iPod Touch 4",
        "iPod Nano",
        "iPad",
        "PSP",
        "YouTube",
        "BlackBerry 9700",
        "BlackBerry 9000",
        "BlackBerry Storm",
        "PS3",
        "Apple TV",
        "NexusOne",
        "NexusS",
        "Galaxy",
        "GalaxyS2",
        "GalaxyTap",
        "MKV",
        "WebM",
        "HEVC",
        "GIF",
        "M4A",
        "FLAC",
        "iPhone & iPad",
        "Apple TV 4K",
        "Android",
        "TV stick",
        "4K TV",
        "Game console",
        "YouTube HD",
        "Fit to size",
};

} // namespace

QList<Group> groups()
{
    // With 6 formats and 19 devices the ranges are 0-5, 6-24 and 25-38; the last takes whatever
    // count leaves over.
    return {{QString(), 0, formatCount},
            {QStringLiteral("Device"), formatCount, deviceCount},
            {QStringLiteral("Today"), todayFirst, count - todayFirst}};
}

QString userGroupHeading()
{
    return QStringLiteral("My profiles");
}

QString caption(int number)
{
    return number >= 0 && number < count ? QString::fromLatin1(kCaptions[number]) : QString();
}

QStringList captions()
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(caption(i));
    return list;
}

QString groupHeading(int number)
{
    for (const Group &group : groups()) {
        if (number >= group.first && number < group.first + group.count)
            return group.heading;
    }
    return {};
}

int find(const QString &numberOrCaption)
{
    const QString text = numberOrCaption.trimmed();
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    // A text that parses as a number is never tried as a caption, so "39" gives -1. "3GP" does not
    // parse and goes on to the captions.
    if (isNumber)
        return number >= 0 && number < count ? number : -1;
    for (int i = 0; i < count; ++i) {
        if (text.compare(caption(i), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace ProfileNames
