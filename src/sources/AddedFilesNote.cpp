/*
 * Turns two counts into one line of English, leaving out a count that is zero or negative.
 */
#include "sources/AddedFilesNote.h"

#include <QStringList>

namespace AddedFilesNote {

QString text(int alreadyListed, int notVideo)
{
    QStringList parts;
    if (alreadyListed > 0)
        parts << (alreadyListed == 1 ? QStringLiteral("1 file already in the list")
                                     : QStringLiteral("%1 files already in the list").arg(alreadyListed));
    if (notVideo > 0)
        parts << (notVideo == 1 ? QStringLiteral("1 file left out: not video")
                                : QStringLiteral("%1 files left out: not video").arg(notVideo));
    // A single part gets no separator, and no parts join to an empty string.
    return parts.join(QStringLiteral("; "));
}

} // namespace AddedFilesNote
