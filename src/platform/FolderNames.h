#pragma once

#include <QList>
#include <QString>

/**
 * Names in a folder that the program cannot hold. A path here is text; a name on disk is
 * bytes, and where those bytes are not valid text (not UTF-8 on Linux) the toolkit's folder
 * listings leave the entry out, and no text the program has can open it. This finds them, so
 * that they can be named to the user instead of being lost without a word.
 */
namespace FolderNames {

struct Unreadable
{
    QString shownName; ///< the name as the toolkit would show it, U+FFFD for each bad byte
    bool isFolder = false;
};

/// The entries of folder whose names cannot be read as text; empty where every name can
/// (always on Windows, whose names are text already).
QList<Unreadable> unreadableEntries(const QString &folder);

} // namespace FolderNames
