#include "engine/measure/PictureSampler.h"

#include <algorithm>
#include <vector>

#include "engine/AvHandles.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

// After a seek, packets passed over while looking for a key frame (a file without an index
// seeks by bytes), and packets decoded after it before the frames asked for are out (the
// decoder's threads and reordering hold some back).
constexpr int MostPacketsToKey = 600;
constexpr int MostPacketsAfterKey = 24;
// Packets read on from one point to the next within the same key frame's stretch: the frames
// between them and the point's own. A point farther on than this is passed over, so that a
// file with far-apart key frames is never decoded whole.
constexpr int MostPacketsOnward = 60;

struct ScaleFreer
{
    void operator()(SwsContext *context) const { sws_freeContext(context); }
};

// A key frame as a packet brings it: where it lies in the file and its times. A file's index
// names a key frame by one or the other (Matroska's by its time and the cluster around it,
// MP4's by its place).
struct Key
{
    int64_t pos = -1;
    int64_t pts = AV_NOPTS_VALUE;
    int64_t dts = AV_NOPTS_VALUE;

    bool known() const { return pos >= 0 || pts != AV_NOPTS_VALUE || dts != AV_NOPTS_VALUE; }
    bool is(const Key &other) const
    {
        return (pos >= 0 && pos == other.pos) ||
               (pts != AV_NOPTS_VALUE && pts == other.pts) ||
               (dts != AV_NOPTS_VALUE && dts == other.dts);
    }
};

// Whether the file's index says the key frame at or before a time is this one.
bool keyBefore(AVStream *stream, int64_t ts, const Key &key)
{
    const int at = av_index_search_timestamp(stream, ts, AVSEEK_FLAG_BACKWARD);
    const AVIndexEntry *entry = at >= 0 ? avformat_index_get_entry(stream, at) : nullptr;
    return entry && key.known() &&
           (entry->pos == key.pos || entry->timestamp == key.pts || entry->timestamp == key.dts);
}

// About how many frames lie between two times of a stream; 0 when its rate is not known.
int64_t framesBetween(const AVStream *stream, int64_t from, int64_t to)
{
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        return 0;
    return av_rescale_q(to - from, stream->time_base, av_inv_q(rate));
}

bool damaged(const AVFrame &frame)
{
    return frame.decode_error_flags != 0 || (frame.flags & AV_FRAME_FLAG_CORRUPT);
}

// The frame's brightness read where it lies: planar and packed YUV and grey of 8 to 16 bits in
// the machine's order. Anything else (RGB, a palette, bits shifted within their word) is
// turned into grey first.
bool direct(const AVPixFmtDescriptor *format)
{
    if (!format || (format->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL |
                                     AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM |
                                     AV_PIX_FMT_FLAG_FLOAT | AV_PIX_FMT_FLAG_BAYER)))
        return false;
    const AVComponentDescriptor &y = format->comp[0];
    if (y.plane != 0 || y.shift != 0)
        return false;
    if (y.depth == 8)
        return true;
    const bool bigEndian = format->flags & AV_PIX_FMT_FLAG_BE;
    return y.depth > 8 && y.depth <= 16 && bigEndian == (AV_HAVE_BIGENDIAN != 0);
}

} // namespace

struct PictureSampler::Reader
{
    AvHandles::Input format;
    AvHandles::Decoder decoder;
    AvHandles::Packet packet{av_packet_alloc()};
    AvHandles::Frame frame{av_frame_alloc()};
    std::unique_ptr<SwsContext, ScaleFreer> scale;
    std::vector<std::uint8_t> grey;
    int stream = -1;

    AVStream *video() const { return format->streams[stream]; }

    LumaPlane planeOf(const AVFrame &f)
    {
        const AVPixelFormat pixels = AVPixelFormat(f.format);
        const AVPixFmtDescriptor *described = av_pix_fmt_desc_get(pixels);
        LumaPlane plane;
        plane.width = f.width;
        plane.height = f.height;
        if (direct(described)) {
            const AVComponentDescriptor &y = described->comp[0];
            plane.data = f.data[0] + y.offset;
            plane.stride = f.linesize[0];
            plane.step = y.step;
            plane.depth = y.depth;
            plane.wide = y.depth > 8;
            // Grey without a stated range is a picture's (full); YUV without one is video's.
            const bool full = f.color_range == AVCOL_RANGE_JPEG ||
                              (f.color_range == AVCOL_RANGE_UNSPECIFIED && described->nb_components <= 2);
            plane.black = full ? 0 : 16 << (y.depth - 8);
            return plane;
        }
        scale.reset(sws_getCachedContext(scale.release(), f.width, f.height, pixels, f.width, f.height,
                                         AV_PIX_FMT_GRAY8, SWS_POINT, nullptr, nullptr, nullptr));
        if (!scale)
            return {};
        int *inverse = nullptr, *table = nullptr, sourceRange = 0, greyRange = 0, brightness = 0,
            contrast = 0, saturation = 0;
        if (sws_getColorspaceDetails(scale.get(), &inverse, &sourceRange, &table, &greyRange,
                                     &brightness, &contrast, &saturation) >= 0)
            sws_setColorspaceDetails(scale.get(), inverse, sourceRange, table, 1, brightness,
                                     contrast, saturation);
        grey.resize(std::size_t(f.width) * f.height);
        uint8_t *planes[4] = {grey.data(), nullptr, nullptr, nullptr};
        int strides[4] = {f.width, 0, 0, 0};
        if (sws_scale(scale.get(), f.data, f.linesize, 0, f.height, planes, strides) <= 0)
            return {};
        plane.data = grey.data();
        plane.stride = f.width;
        plane.black = 0;
        return plane;
    }
};

PictureSampler::PictureSampler(RunFlags &flags)
    : m_reader(std::make_unique<Reader>())
    , m_flags(flags)
{
}

PictureSampler::~PictureSampler() = default;

bool PictureSampler::open(const QString &path)
{
    Reader &r = *m_reader;
    if (!r.packet || !r.frame)
        return false;
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return false;
    r.format.reset(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0)
        return false;
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        const AVStream *stream = raw->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            r.stream = int(i);
            break;
        }
    }
    if (r.stream < 0)
        return false;
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        if (int(i) != r.stream)
            raw->streams[i]->discard = AVDISCARD_ALL;
    }
    const AVCodecParameters *parameters = r.video()->codecpar;
    const AVCodec *codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec)
        return false;
    r.decoder.reset(avcodec_alloc_context3(codec));
    if (!r.decoder || avcodec_parameters_to_context(r.decoder.get(), parameters) < 0)
        return false;
    // Two threads: the few frames a point are decoded one after another, and a thread a core
    // costs more to start than it saves on them.
    r.decoder->thread_count = 2;
    return avcodec_open2(r.decoder.get(), codec, nullptr) >= 0 && width() > 0 && height() > 0;
}

int PictureSampler::width() const
{
    return m_reader->stream < 0 ? 0 : m_reader->video()->codecpar->width;
}

int PictureSampler::height() const
{
    return m_reader->stream < 0 ? 0 : m_reader->video()->codecpar->height;
}

int PictureSampler::chromaStepX() const
{
    const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(AVPixelFormat(m_reader->video()->codecpar->format));
    return d ? 1 << d->log2_chroma_w : 2;
}

int PictureSampler::chromaStepY() const
{
    const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(AVPixelFormat(m_reader->video()->codecpar->format));
    return d ? 1 << d->log2_chroma_h : 2;
}

PictureSampler::Ended PictureSampler::sample(int points, int framesEach,
                                             const std::function<void(int, const LumaPlane &)> &look)
{
    Reader &r = *m_reader;
    AVFormatContext *format = r.format.get();
    AVCodecContext *decoder = r.decoder.get();
    const int64_t start = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
    int64_t length = format->duration > 0 ? format->duration : 0;
    if (length <= 0 && r.video()->duration > 0)
        length = av_rescale_q(r.video()->duration, r.video()->time_base, AV_TIME_BASE_Q);
    if (length <= 0)
        points = 1;
    Key lastKey;
    int64_t reached = AV_NOPTS_VALUE; // the last frame decoded, in the stream's time
    for (int point = 0; point < points; ++point) {
        if (m_flags.m_bStopRequested.load())
            return Ended::Stopped;
        int64_t ts = AV_NOPTS_VALUE;
        bool onward = false;
        if (length > 0) {
            const int64_t at = start + av_rescale(length, 2 * point + 1, 2 * int64_t(points));
            ts = av_rescale_q(at, AV_TIME_BASE_Q, r.video()->time_base);
            // A point in the stretch of the key frame the point before began at (a short clip,
            // or a long distance between key frames) is read on to from where that point
            // stopped: a seek would only land on the same key frame again.
            onward = reached != AV_NOPTS_VALUE && reached < ts && keyBefore(r.video(), ts, lastKey) &&
                     framesBetween(r.video(), reached, ts) + framesEach <= MostPacketsOnward;
            if (!onward && avformat_seek_file(format, r.stream, INT64_MIN, ts, ts, 0) < 0 &&
                av_seek_frame(format, r.stream, ts, AVSEEK_FLAG_BACKWARD) < 0)
                continue;
        }
        if (!onward) {
            // The decoder starts again at the key frame the seek finds: nothing it held is
            // read on from, until it has decoded a frame again.
            avcodec_flush_buffers(decoder);
            reached = AV_NOPTS_VALUE;
        }
        int got = 0, skipped = 0, sent = 0;
        bool keyed = onward, ended = false;
        const int mostSent = onward ? MostPacketsOnward : MostPacketsAfterKey;
        while (got < framesEach && !ended && skipped < MostPacketsToKey && sent < mostSent) {
            AVPacket *packet = r.packet.get();
            if (av_read_frame(format, packet) < 0) {
                ended = true;
                avcodec_send_packet(decoder, nullptr);
            } else if (packet->stream_index != r.stream || (!keyed && !(packet->flags & AV_PKT_FLAG_KEY))) {
                // Frames before a key frame would decode from pictures never seen.
                ++skipped;
                av_packet_unref(packet);
                continue;
            } else {
                const Key key{packet->pos, packet->pts, packet->dts};
                if (!keyed && key.is(lastKey)) {
                    av_packet_unref(packet);
                    break; // the key frame of the point before: nothing new here
                }
                if (!keyed)
                    lastKey = key;
                keyed = true;
                ++sent;
                avcodec_send_packet(decoder, packet);
                av_packet_unref(packet);
            }
            while (got < framesEach && avcodec_receive_frame(decoder, r.frame.get()) == 0) {
                const int64_t pts = r.frame->best_effort_timestamp;
                if (pts != AV_NOPTS_VALUE)
                    reached = pts;
                // Read on to, frames before the point are the point before's stretch.
                const bool early = onward && pts != AV_NOPTS_VALUE && pts < ts;
                if (!early && !damaged(*r.frame)) {
                    const LumaPlane plane = r.planeOf(*r.frame);
                    if (plane.data) {
                        look(point, plane);
                        ++got;
                    }
                }
                av_frame_unref(r.frame.get());
            }
        }
    }
    return Ended::Done;
}
