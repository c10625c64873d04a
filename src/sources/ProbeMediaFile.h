#pragma once

#include <atomic>

#include <QString>

#include "sources/MediaInfo.h"
#include "sources/ProbeResult.h"

/**
 * Learns what a source file holds: length, frame size, bit rate and frame rate of its video
 * stream, whether it has sound, and a thumbnail of the frame at 3, 2, 1 or 0 s (the latest
 * the stream's length allows), scaled to thumbnailWidth x thumbnailHeight; and the facts of
 * the file, its video and its first sound stream (MediaInfo). A file without video gets the
 * length of its sound.
 *
 * Everything happens in this process on the FFmpeg libraries, with fresh contexts per call, so
 * several probes may run at once on different threads. The call blocks until done; a set
 * cancel flag makes it give up at the next read (the result is then CouldNotOpen or a record
 * without thumbnail). Only plain files are opened: folders, pipes and devices are refused.
 */
ProbeResult ProbeMediaFile(const QString &path, int thumbnailWidth, int thumbnailHeight,
                           MediaInfo &info, const std::atomic<bool> *cancel = nullptr);
