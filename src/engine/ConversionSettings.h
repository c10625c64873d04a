#pragma once

#include <QString>

#include "engine/EncoderSpeed.h"
#include "engine/LibraryChoices.h"
#include "engine/PictureChoices.h"
#include "engine/TrackChoice.h"

/**
 * The output options of one conversion run. An empty text leaves its option out of the
 * command line. The first seven are captured when the user presses Convert and stay fixed
 * for the run; the last three are read again at the start of every source, so a profile
 * or codec change during a run reaches the sources that follow it.
 */
struct ConversionSettings
{
    QString strOutputFolder;
    QString strResolution;
    QString strVideoBitrate;
    QString strFrameRate;
    QString strSampleRate;
    QString strAudioBitrate;
    /// The encoder's full path as it is (no quotes); the display text quotes it.
    QString strEncoderPath;

    QString strFormat;
    QString strVideoCodecOptions;
    QString strAudioCodecOptions;

    /// Whether a stream that already fits may be copied instead of encoded: the user allows
    /// it and has left that stream's options as the profile set them.
    bool bMayCopyVideo = false;
    bool bMayCopyAudio = false;
    /// Faster encoding, the profiles' balance, or a smaller file at the same quality.
    EncoderSpeed speed = EncoderSpeed::Balanced;
    /// Folder trees, name patterns and resuming: where outputs go and which are done.
    LibraryChoices library;
    /// Which sound and subtitle tracks go to the output, and whether the place is left out.
    TrackChoice tracks;
    /// Black bars, fields and the filters asked of the picture.
    PictureChoices picture;
};
