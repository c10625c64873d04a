#pragma once

#include <QList>
#include <QString>

/**
 * The "enabled" mark of an MP4's subtitle tracks, which its readers (FFmpeg's among them) take
 * for the default flag and players for "show this track". FFmpeg's MP4 writer marks the first
 * subtitle track so whenever no track is marked, whatever it is told; the mark is set here in
 * the written file, one bit of each track's header, so that the output's flags are the ones
 * planned.
 */
namespace Mp4SubtitleFlags {

/// Sets the mark of the file's subtitle tracks, in their order, to `shown`. False, with the
/// file left as it was, when it is no MP4 (nor MOV, 3GP) or holds another number of them.
bool write(const QString &path, const QList<bool> &shown);

} // namespace Mp4SubtitleFlags
