#include "sources/ProbeMediaFile.h"

#include <algorithm>
#include <climits>
#include <memory>

#include <QPainter>
#include <QTransform>

#include "engine/AvHandles.h"
#include "sources/MediaInput.h"
#include "sources/ProbeFacts.h"
#include "sources/ProbeTracks.h"
#include "sources/SidecarSubtitles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

// A damaged file can keep a demuxer producing packets that never reach the grab time; these
// bounds end the search well after any sane file has delivered its frame.
constexpr int kMaxPacketsPerPass = 20000;
constexpr int kMaxSendErrors = 200;

using AvHandles::CodecFreer;
using AvHandles::FrameFreer;
using AvHandles::InputCloser;
using AvHandles::PacketFreer;

struct ScalerFreer
{
    void operator()(SwsContext *scaler) const { sws_freeContext(scaler); }
};

using FormatPtr = std::unique_ptr<AVFormatContext, InputCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFreer>;

enum class Grab { Done, Failed, NoMemory };

int clampToInt(int64_t value)
{
    return int(std::clamp<int64_t>(value, 0, INT_MAX));
}

bool cancelled(const std::atomic<bool> *cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

/// Cover art in audio files comes as a one-picture video stream; it is not the file's video.
bool isVideoStream(const AVStream *stream)
{
    return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
           !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

/**
 * Decodes from the current read position until the frame shown at `target` (stream time base)
 * is found: the last frame starting at or before it, or the first frame at all when even that
 * one starts later. At the end of the stream the last frame decoded serves.
 * `firstWasLate` tells the caller that the read position lay beyond the target.
 */
Grab decodeFrameAt(AVFormatContext *format, AVCodecContext *decoder, int streamIndex,
                   int64_t target, const std::atomic<bool> *cancel, AVFrame *best,
                   bool &firstWasLate)
{
    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    if (!frame || !packet)
        return Grab::NoMemory;

    bool haveBest = false;
    bool done = false;
    firstWasLate = false;
    auto take = [&](AVFrame *decoded) {
        const int64_t ts = decoded->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE || ts <= target || !haveBest) {
            if (!haveBest && ts != AV_NOPTS_VALUE && ts > target)
                firstWasLate = true;
            av_frame_unref(best);
            av_frame_move_ref(best, decoded);
            haveBest = true;
        }
        done = ts == AV_NOPTS_VALUE || ts >= target;
        av_frame_unref(decoded);
    };
    auto receiveAll = [&] {
        while (!done && avcodec_receive_frame(decoder, frame.get()) == 0)
            take(frame.get());
    };

    // Frames that no other frame refers to are skipped until the reading comes close to
    // the grab time: nothing later depends on them, and decoding them is half the work.
    const AVRational timeBase = format->streams[streamIndex]->time_base;
    const int64_t nearTarget = target - av_rescale_q(1, AVRational{1, 2}, timeBase);
    decoder->skip_frame = AVDISCARD_NONREF;

    int sendErrors = 0;
    for (int packets = 0; !done && packets < kMaxPacketsPerPass; ++packets) {
        if (cancelled(cancel))
            break;
        if (av_read_frame(format, packet.get()) < 0) {
            decoder->skip_frame = AVDISCARD_DEFAULT;
            avcodec_send_packet(decoder, nullptr);
            receiveAll();
            break;
        }
        if (packet->stream_index == streamIndex) {
            const int64_t position = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
            if (decoder->skip_frame != AVDISCARD_DEFAULT &&
                (position == AV_NOPTS_VALUE || position >= nearTarget))
                decoder->skip_frame = AVDISCARD_DEFAULT;
            if (avcodec_send_packet(decoder, packet.get()) < 0 && ++sendErrors > kMaxSendErrors) {
                av_packet_unref(packet.get());
                break;
            }
            receiveAll();
        }
        av_packet_unref(packet.get());
    }
    return haveBest ? Grab::Done : Grab::Failed;
}

Grab scaleToImage(const AVFrame *frame, int width, int height, QImage &image);

/**
 * The frame as it plays, in the thumbnail's box: a picture stored on its side is turned. A
 * quarter turn makes an upright picture of a landscape one, so it keeps its shape within the
 * box, between black bars, as a player shows it; any other picture fills the box as it always did.
 */
Grab turnedImage(const AVFrame *frame, int rotation, int width, int height, QImage &image)
{
    if (rotation != 90 && rotation != 270) {
        const Grab grabbed = scaleToImage(frame, width, height, image);
        if (grabbed == Grab::Done && rotation == 180)
            image = image.mirrored(true, true);
        return grabbed;
    }
    if (frame->width <= 0 || frame->height <= 0)
        return Grab::Failed;
    // The upright picture is frame->height wide and frame->width tall.
    const double scale = std::min(double(width) / frame->height, double(height) / frame->width);
    const int shownWidth = std::clamp(int(std::lround(frame->height * scale)), 1, width);
    const int shownHeight = std::clamp(int(std::lround(frame->width * scale)), 1, height);
    QImage stored;
    const Grab grabbed = scaleToImage(frame, shownHeight, shownWidth, stored);
    if (grabbed != Grab::Done)
        return grabbed;
    // The turn is counter-clockwise, as the display matrix states it; Qt turns clockwise.
    const QImage upright = stored.transformed(QTransform().rotate(-rotation));
    QImage boxed(width, height, QImage::Format_RGB888);
    if (boxed.isNull())
        return Grab::NoMemory;
    boxed.fill(Qt::black);
    QPainter painter(&boxed);
    painter.drawImage((width - upright.width()) / 2, (height - upright.height()) / 2, upright);
    painter.end();
    image = std::move(boxed);
    return Grab::Done;
}

Grab scaleToImage(const AVFrame *frame, int width, int height, QImage &image)
{
    if (frame->width <= 0 || frame->height <= 0 || frame->format < 0)
        return Grab::Failed;
    ScalerPtr scaler(sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format),
                                    width, height, AV_PIX_FMT_RGB24, SWS_AREA, nullptr, nullptr,
                                    nullptr));
    if (!scaler)
        return Grab::Failed;

    // swscale wants aligned rows; QImage's rows are only 4-byte aligned, so scale into an
    // aligned buffer and copy the few rows over.
    uint8_t *planes[4] = {};
    int strides[4] = {};
    if (av_image_alloc(planes, strides, width, height, AV_PIX_FMT_RGB24, 32) < 0)
        return Grab::NoMemory;
    std::unique_ptr<uint8_t, decltype(&av_free)> buffer(planes[0], &av_free);
    const int rows = sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes,
                               strides);
    if (rows != height)
        return Grab::Failed;

    QImage result(width, height, QImage::Format_RGB888);
    if (result.isNull())
        return Grab::NoMemory;
    for (int y = 0; y < height; ++y)
        std::copy_n(planes[0] + y * strides[0], width * 3, result.scanLine(y));
    image = std::move(result);
    return Grab::Done;
}

/**
 * Streams with timestamp discontinuities (MPEG transport and program streams) seek to
 * arbitrary packets, not to key frames, and the decoder then has nothing to show until the
 * next key frame. The grab time is at most 3 s in, so those are simply read from the start.
 */
bool seeksByTimestamp(const AVFormatContext *format)
{
    return !(format->iformat->flags & AVFMT_TS_DISCONT);
}

bool rewind(AVFormatContext *format, int streamIndex, int64_t start)
{
    if (av_seek_frame(format, streamIndex, start, AVSEEK_FLAG_BACKWARD) >= 0)
        return true;
    return !(format->iformat->flags & AVFMT_NO_BYTE_SEEK) &&
           av_seek_frame(format, -1, 0, AVSEEK_FLAG_BYTE) >= 0;
}

Grab grabThumbnail(AVFormatContext *format, int streamIndex, int grabSeconds, int rotation,
                   int width, int height, const std::atomic<bool> *cancel, QImage &image)
{
    AVStream *stream = format->streams[streamIndex];
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return Grab::Failed;
    CodecPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder)
        return Grab::NoMemory;
    if (avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return Grab::Failed;
    // Probes run side by side on a small pool; decoder threads would only compete with them.
    decoder->thread_count = 1;
    decoder->pkt_timebase = stream->time_base;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return Grab::Failed;

    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (int(i) != streamIndex)
            format->streams[i]->discard = AVDISCARD_ALL;
    }

    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    const int64_t target = start + av_rescale_q(grabSeconds, AVRational{1, 1}, stream->time_base);
    FramePtr best(av_frame_alloc());
    if (!best)
        return Grab::NoMemory;

    bool firstWasLate = false;
    Grab grabbed = Grab::Failed;
    if (grabSeconds > 0 && seeksByTimestamp(format) &&
        av_seek_frame(format, streamIndex, target, AVSEEK_FLAG_BACKWARD) >= 0) {
        grabbed = decodeFrameAt(format, decoder.get(), streamIndex, target, cancel, best.get(),
                                firstWasLate);
        if (grabbed == Grab::NoMemory)
            return grabbed;
        if (grabbed == Grab::Done && !firstWasLate)
            return turnedImage(best.get(), rotation, width, height, image);
        // The seek landed past the grab time (an imprecise index); read from the start instead.
        if (!rewind(format, streamIndex, start)) {
            return grabbed == Grab::Done ? turnedImage(best.get(), rotation, width, height, image)
                                         : grabbed;
        }
        avcodec_flush_buffers(decoder.get());
        av_frame_unref(best.get());
    }
    // Without a seek the demuxer still holds the packets it read while probing, so reading
    // starts at the beginning of the file.
    grabbed = decodeFrameAt(format, decoder.get(), streamIndex, target, cancel, best.get(),
                            firstWasLate);
    if (grabbed != Grab::Done)
        return grabbed;
    return turnedImage(best.get(), rotation, width, height, image);
}

struct Length
{
    int64_t milliseconds = 0;
    int grabSeconds = 0; ///< 3, 2, 1 or 0: the latest of these that the length reaches
};

/// The stream's length as it states it, else the file's; nothing when neither is known.
Length lengthOf(const AVFormatContext *format, int streamIndex)
{
    int64_t length = AV_NOPTS_VALUE;
    AVRational base{0, 1};
    if (streamIndex >= 0) {
        const AVStream *stream = format->streams[streamIndex];
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0 &&
            stream->time_base.num > 0 && stream->time_base.den > 0) {
            length = stream->duration;
            base = stream->time_base;
        }
    }
    if (length == AV_NOPTS_VALUE && format->duration != AV_NOPTS_VALUE && format->duration > 0) {
        length = format->duration;
        base = AV_TIME_BASE_Q;
    }
    Length result;
    if (length == AV_NOPTS_VALUE)
        return result;
    result.milliseconds = ProbeFacts::milliseconds(length, base.num, base.den);
    for (int seconds : {3, 2, 1}) {
        if (av_compare_ts(length, base, seconds, AVRational{1, 1}) >= 0) {
            result.grabSeconds = seconds;
            break;
        }
    }
    return result;
}

} // namespace

ProbeResult ProbeMediaFile(const QString &path, int thumbnailWidth, int thumbnailHeight,
                           MediaInfo &info, const std::atomic<bool> *cancel)
{
    info = MediaInfo{};

    AVFormatContext *raw = MediaInput::open(path, cancel);
    if (!raw)
        return ProbeResult::CouldNotOpen;
    FormatPtr format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return ProbeResult::CouldNotOpen;

    ProbeFacts::readContainer(format.get(), info.container);
    info.tracks = ProbeTracks::read(format.get());
    info.tracks.subtitles << SidecarSubtitles::find(path, int(info.tracks.subtitles.size()),
                                                    &info.tracks.leftOut);

    // A later video stream replaces an earlier one; once sound has been seen, the next video
    // stream ends the walk.
    int videoIndex = -1;
    int audioIndex = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream *stream = format->streams[i];
        if (isVideoStream(stream)) {
            videoIndex = int(i);
            if (info.hasAudio)
                break;
        } else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            info.hasAudio = true;
            if (audioIndex < 0)
                audioIndex = int(i);
        }
    }
    if (audioIndex >= 0)
        ProbeFacts::readAudio(format->streams[audioIndex], info.audio);

    // The length of the stream that the list shows (the video, else the sound), else the
    // file's; the grab time follows from it.
    const Length length = lengthOf(format.get(), videoIndex >= 0 ? videoIndex : audioIndex);
    info.durationSeconds = clampToInt(length.milliseconds / 1000);
    if (videoIndex < 0)
        return ProbeResult::NoVideoStream;

    AVStream *stream = format->streams[videoIndex];
    ProbeFacts::readVideo(format.get(), stream, info.video);
    info.video.durationMs = length.milliseconds;

    const AVCodecParameters *parameters = stream->codecpar;
    info.width = std::max(parameters->width, 0);
    info.height = std::max(parameters->height, 0);
    info.bitRate = clampToInt(ProbeFacts::displayBitRate(format.get(), stream));
    if (const MediaInfo::Ratio rate = info.video.frameRate; rate.isKnown())
        info.frameRate = clampToInt((2 * int64_t(rate.num) + rate.den) / (2 * int64_t(rate.den)));

    if (thumbnailWidth <= 0 || thumbnailHeight <= 0)
        return ProbeResult::Ok;
    const Grab grabbed =
            grabThumbnail(format.get(), videoIndex, length.grabSeconds, info.video.rotation,
                          thumbnailWidth, thumbnailHeight, cancel, info.thumbnail);
    return grabbed == Grab::NoMemory ? ProbeResult::OutOfMemory : ProbeResult::Ok;
}
