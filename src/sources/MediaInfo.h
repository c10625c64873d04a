#pragma once

#include <QImage>

/**
 * What one probe learned about a source file. Every number describes the one video stream
 * the probe selected; hasAudio describes the whole file. A value the probe could not learn
 * stays zero (a null image for the thumbnail).
 */
struct MediaInfo
{
    int durationSeconds = 0; ///< whole seconds, the fraction dropped
    int width = 0;
    int height = 0;
    int bitRate = 0;   ///< bits per second as the stream states it; 0 when it states none
    int frameRate = 0; ///< frames per second, rounded half up
    bool hasAudio = false;
    QImage thumbnail; ///< the frame at the grab time, scaled to the size asked for
};
