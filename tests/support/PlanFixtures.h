#pragma once

#include "engine/ConversionSettings.h"
#include "engine/SourceFacts.h"
#include "engine/plan/PlanRequest.h"

/// Sources and profiles the plan's tests start from, as facts and texts: no file, no process.
namespace PlanFixtures {

// A phone's recording: H.264 High 4.1, 1080p30 4:2:0 at 17 Mb/s, AAC-LC stereo 48 kHz.
inline SourceFacts phoneClip()
{
    SourceFacts f;
    f.known = true;
    f.durationMs = 60000;
    f.fileBytes = 130'000'000;
    f.hasVideo = true;
    f.hasAudio = true;
    f.video.codec = "h264";
    f.video.profile = "High";
    f.video.level = 41;
    f.video.width = 1920;
    f.video.height = 1080;
    f.video.fpsNum = 30;
    f.video.fpsDen = 1;
    f.video.pixelFormat = "yuv420p";
    f.video.bitsPerComponent = 8;
    f.video.colorTransfer = "bt709";
    f.video.bitRate = 17'000'000;
    f.audio.codec = "aac";
    f.audio.profile = "LC";
    f.audio.sampleRate = 48000;
    f.audio.channels = 2;
    f.audio.bitRate = 128'000;
    return f;
}

// A device profile of today: H.264 High 4.1 in MP4, a 1080p box, up to 30 fps, AAC-LC stereo.
inline ConversionSettings deviceSettings()
{
    ConversionSettings s;
    s.strEncoderPath = "/p/vc";
    s.strOutputFolder = "/out";
    s.strFormat = "mp4";
    s.strVideoCodecOptions =
            "-vcodec libx264 -profile:v high -level:v 4.1 -maxrate:v 50000k -bufsize:v 62500k "
            "-pix_fmt yuv420p -preset fast -movflags +faststart -sn";
    s.strAudioCodecOptions = "-acodec aac -profile:a aac_low -ac 2 -sn";
    s.strResolution = "Up to 1920x1080";
    s.strVideoBitrate = "Quality: standard";
    s.strFrameRate = "Up to 30";
    s.strAudioBitrate = "128";
    s.strSampleRate = "48000";
    s.bMayCopyVideo = true;
    s.bMayCopyAudio = true;
    return s;
}

// The DVD profile: MPEG-2 720x576 at 25 fps, AC-3 at 48 kHz with its own sound filter.
inline ConversionSettings vobSettings()
{
    ConversionSettings s = deviceSettings();
    s.strFormat = "vob";
    s.strVideoCodecOptions =
            "-vcodec mpeg2video -pix_fmt yuv420p -g:v 15 -maxrate:v 9000k -bufsize:v 1835k -sn";
    s.strAudioCodecOptions = "-acodec ac3 -af aresample=async=1 -sn";
    s.strResolution = "720x576";
    s.strVideoBitrate = "6000";
    s.strFrameRate = "25";
    s.strAudioBitrate = "384";
    return s;
}

// A song or a talk: MP3 stereo at 44.1 kHz, nothing else.
inline SourceFacts soundFile(qint64 durationMs)
{
    SourceFacts f;
    f.known = true;
    f.container = "mp3";
    f.durationMs = durationMs;
    f.fileBytes = durationMs * 24;
    f.hasAudio = true;
    f.audio.codec = "mp3";
    f.audio.sampleRate = 44100;
    f.audio.channels = 2;
    f.audio.bitRate = 192'000;
    return f;
}

// The request for a source and a run's texts, with copies as the texts allow.
inline PlanRequest requestFor(const ConversionSettings &s, const SourceFacts &facts)
{
    PlanRequest r;
    r.settings = s;
    r.sourcePath = "/in/clip.mov";
    r.source = facts;
    r.outputPath = "/out/clip.mp4.part";
    r.mayCopyVideo = s.bMayCopyVideo;
    r.mayCopyAudio = s.bMayCopyAudio;
    r.passLogPrefix = "/tmp/cv-pass";
    return r;
}

} // namespace PlanFixtures
