#pragma once

#include <QString>
#include <QStringList>

/**
 * The media files the program offers to list: the extensions of the add-files dialog's
 * "All Supported Video Files" filter, which also pick the files out of a dropped folder.
 */
namespace SourceFileTypes {

/// The extensions in lower case, without the dot, in the order the filter shows them.
const QStringList &videoExtensions();

/// Whether the file name ends in one of them, in any case (camera files are often CLIP.MOV).
bool isVideoFileName(const QString &fileName);

} // namespace SourceFileTypes
