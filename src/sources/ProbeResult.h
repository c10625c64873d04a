#pragma once

/// How a probe ended. Callers may ignore it: the MediaInfo holds whatever was learned.
enum class ProbeResult {
    Ok, ///< a video stream was found; the thumbnail may still be null
    /// The file opened but holds no video stream: hasAudio, the sound's length and the file's
    /// and the sound's facts are set.
    NoVideoStream,
    OutOfMemory,  ///< the frame buffer could not be allocated; all but the thumbnail is set
    CouldNotOpen, ///< not readable or not a media file; nothing is set
};
