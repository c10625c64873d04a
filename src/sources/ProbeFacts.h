#pragma once

#include <cstdint>

#include "sources/MediaInfo.h"

struct AVFormatContext;
struct AVStream;

/**
 * Reads the facts of an opened file into a MediaInfo, from what the demuxer and
 * avformat_find_stream_info() already learned: nothing here reads or decodes more of the
 * file, so the facts cost the probe next to nothing.
 */
namespace ProbeFacts {

/// The demuxer's name, the file's overall bit rate and length.
void readContainer(const AVFormatContext *format, MediaInfo::ContainerFacts &facts);

/// Codec, profile, sample rate, channels and bit rate of a sound stream.
void readAudio(const AVStream *stream, MediaInfo::AudioFacts &facts);

/**
 * Codec, profile, level, pixel format and depth, colour description, pixel shape, exact frame
 * rate and stated bit rate of a video stream. The length is set by the caller, who decides
 * which length the stream has.
 */
void readVideo(AVFormatContext *format, AVStream *stream, MediaInfo::VideoFacts &facts);

/**
 * The video's bit rate for the list: what the stream states, else the file's rate less what
 * its sound streams state; 0 when neither is known. MPEG-1 and MPEG-2 headers write their
 * "variable" marker where an encoder sets no rate, which is no rate either.
 */
int64_t displayBitRate(const AVFormatContext *format, const AVStream *videoStream);

/// A length in a time base, as whole milliseconds (the rest dropped); 0 when not positive.
int64_t milliseconds(int64_t length, int num, int den);

} // namespace ProbeFacts
