#pragma once

#include <QString>
#include <QStringList>

/**
 * The media files the program offers to list, by name: the extensions of the add-files
 * dialog's "All Supported Video Files" filter, and the wider table of every container family
 * the probe reads as video or sound (MediaFileCheck decides by content; names serve where
 * the content cannot be read, and for the dialog's filter).
 */
namespace SourceFileTypes {

/// The extensions in lower case, without the dot, in the order the filter shows them.
const QStringList &videoExtensions();

/// Whether the file name ends in one of them, in any case (camera files are often CLIP.MOV).
bool isVideoFileName(const QString &fileName);

/// Every extension of video and sound files the probe reads, each once: videoExtensions()
/// first, then the other video ones and the sound ones; lower case, without the dot.
const QStringList &mediaExtensions();

/// Whether the file name ends in one of mediaExtensions(), in any case.
bool isMediaFileName(const QString &fileName);

} // namespace SourceFileTypes
