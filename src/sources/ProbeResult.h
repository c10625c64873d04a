#pragma once

/// How a probe ended. Callers may ignore it: the MediaInfo holds whatever was learned.
enum class ProbeResult {
    Ok,            ///< a video stream was found; the thumbnail may still be null
    NoVideoStream, ///< the file opened but holds no video stream; only hasAudio is set
    OutOfMemory,   ///< the frame buffer could not be allocated; all but the thumbnail is set
    CouldNotOpen,  ///< not readable or not a media file; nothing is set
};
