#include "engine/outputs/OutputWholeness.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <QFileInfo>

#include "engine/AvHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
}

namespace OutputWholeness {

namespace {

// How far before the promised end the tail of a large file is read from: past the last key
// frame of any profile's spacing, so that the packets read reach the end.
constexpr qint64 TailMs = 12000;

using AvHandles::CodecFreer;
using AvHandles::FrameFreer;
using AvHandles::InputCloser;
using AvHandles::PacketFreer;

using Decoder = std::unique_ptr<AVCodecContext, CodecFreer>;

// A decoder of this FFmpeg conceals a damaged picture and says so only in its log ("concealing
// 229 DC, 229 AC, 229 MV errors", as information), not in the frame it returns; so the errors
// and concealments logged by the decoders of a check are counted here, and kept off the
// terminal. Everything else is logged
// as it always is.
std::mutex g_watchedMutex;
std::map<const void *, int *> g_watched;

void countingLog(void *context, int level, const char *format, va_list arguments)
{
    // Frame threads log from copies of a decoder's context; each copy carries its opaque.
    if (context && *static_cast<const AVClass *const *>(context) == avcodec_get_class()) {
        const void *marker = static_cast<const AVCodecContext *>(context)->opaque;
        const std::lock_guard<std::mutex> lock(g_watchedMutex);
        if (const auto found = g_watched.find(marker); found != g_watched.end()) {
            // Concealment is reported at the level of information, damage or not.
            if (level <= AV_LOG_ERROR || (format && std::strncmp(format, "concealing", 10) == 0))
                ++*found->second;
            return;
        }
    }
    av_log_default_callback(context, level, format, arguments);
}

class LogWatch
{
public:
    /// Counts what the decoder logs until the watch ends; the decoder's opaque is the key.
    LogWatch(AVCodecContext *decoder, int *errors)
        : m_context(decoder)
    {
        static std::once_flag installed;
        std::call_once(installed, [] { av_log_set_callback(&countingLog); });
        const std::lock_guard<std::mutex> lock(g_watchedMutex);
        g_watched[decoder] = errors;
    }
    ~LogWatch()
    {
        const std::lock_guard<std::mutex> lock(g_watchedMutex);
        g_watched.erase(m_context);
    }
    LogWatch(const LogWatch &) = delete;
    LogWatch &operator=(const LogWatch &) = delete;

private:
    const void *m_context;
};

QString timeText(qint64 ms)
{
    const qint64 seconds = (ms + 500) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool isMedia(const AVStream *stream)
{
    const AVMediaType type = stream->codecpar->codec_type;
    return (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO) &&
           !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

// The length the header promises: the container's, else its longest stream's.
qint64 promisedMs(const AVFormatContext *format)
{
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        return av_rescale(format->duration, 1000, AV_TIME_BASE);
    qint64 longest = 0;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream *stream = format->streams[i];
        if (isMedia(stream) && stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            longest = std::max<qint64>(longest, av_rescale_q(stream->duration, stream->time_base, {1, 1000}));
    }
    return longest;
}

// The first place in the file that an index entry points past; -1 when all lie within it.
// A sample table carries each sample's size, cues only where a cluster starts.
qint64 indexBeyond(AVFormatContext *format, qint64 fileBytes)
{
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        AVStream *stream = format->streams[i];
        if (!isMedia(stream))
            continue;
        const int count = avformat_index_get_entries_count(stream);
        for (int k = 0; k < count; ++k) {
            const AVIndexEntry *entry = avformat_index_get_entry(stream, k);
            if (entry && entry->pos >= 0 && entry->pos + std::max(entry->size, 1) > fileBytes)
                return entry->pos + std::max(entry->size, 1);
        }
    }
    return -1;
}

Decoder strictDecoder(const AVStream *stream)
{
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return {};
    Decoder decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return {};
    // Concealment would hide exactly what is looked for: an error is an error.
    decoder->err_recognition = AV_EF_CRCCHECK | AV_EF_BITSTREAM | AV_EF_BUFFER | AV_EF_EXPLODE;
    // Two threads: a thread a core, as "auto" makes, costs more to start than a file of a few
    // seconds takes to decode (a library of them judged three times slower).
    decoder->thread_count = 2;
    // The key of its log's count (LogWatch), set before the threads copy the context.
    decoder->opaque = decoder.get();
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return {};
    return decoder;
}

class Reader
{
public:
    Reader(AVFormatContext *format, bool decode)
        : m_format(format)
        , m_decode(decode)
        , m_packet(av_packet_alloc())
        , m_frame(av_frame_alloc())
    {
    }
    ~Reader()
    {
        // Unwatched before the decoders go, so no freed context is ever looked up.
        m_watches.clear();
    }

    /// Reads to the end of the file; false when it could not even start.
    bool readToEnd()
    {
        if (!m_packet || !m_frame)
            return false;
        for (;;) {
            const int read = av_read_frame(m_format, m_packet.get());
            if (read == AVERROR_EOF)
                break;
            if (read < 0) {
                // A packet the index promised but the file cannot give.
                ++m_errors;
                break;
            }
            take(*m_packet);
            av_packet_unref(m_packet.get());
        }
        for (Decoder &decoder : m_decoders) {
            if (decoder) {
                avcodec_send_packet(decoder.get(), nullptr);
                drain(decoder.get());
            }
        }
        return true;
    }

    int errors() const { return m_errors; }
    qint64 endMs() const { return m_endMs; }
    qint64 lastByte() const { return m_lastByte; }

private:
    void take(const AVPacket &packet)
    {
        if (packet.stream_index < 0 || unsigned(packet.stream_index) >= m_format->nb_streams)
            return;
        const AVStream *stream = m_format->streams[packet.stream_index];
        if (!isMedia(stream))
            return;
        if (packet.flags & AV_PKT_FLAG_CORRUPT)
            ++m_errors;
        const int64_t stamp = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
        if (stamp != AV_NOPTS_VALUE) {
            int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
            if (m_format->start_time != AV_NOPTS_VALUE)
                start = av_rescale_q(m_format->start_time, {1, AV_TIME_BASE}, stream->time_base);
            const qint64 end = av_rescale_q(stamp + std::max<int64_t>(packet.duration, 0) - start,
                                            stream->time_base, {1, 1000});
            m_endMs = std::max<qint64>(m_endMs, end);
        }
        if (packet.pos >= 0)
            m_lastByte = std::max<qint64>(m_lastByte, packet.pos + packet.size);
        AVCodecContext *decoder = decoderFor(packet.stream_index);
        if (!decoder)
            return;
        if (avcodec_send_packet(decoder, &packet) < 0)
            ++m_errors;
        drain(decoder);
    }

    // Made at a stream's first packet: some containers (FLV, MPEG program streams) add their
    // streams only as their packets come.
    AVCodecContext *decoderFor(int index)
    {
        if (!m_decode)
            return nullptr;
        if (size_t(index) >= m_decoders.size()) {
            m_decoders.resize(size_t(index) + 1);
            m_made.resize(size_t(index) + 1, false);
        }
        if (!m_made[size_t(index)]) {
            m_made[size_t(index)] = true;
            m_decoders[size_t(index)] = strictDecoder(m_format->streams[index]);
            if (m_decoders[size_t(index)])
                m_watches.push_back(std::make_unique<LogWatch>(m_decoders[size_t(index)].get(), &m_errors));
        }
        return m_decoders[size_t(index)].get();
    }

    void drain(AVCodecContext *decoder)
    {
        for (;;) {
            const int got = avcodec_receive_frame(decoder, m_frame.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return;
            if (got < 0) {
                ++m_errors;
                return;
            }
            if (m_frame->decode_error_flags || (m_frame->flags & AV_FRAME_FLAG_CORRUPT))
                ++m_errors;
            av_frame_unref(m_frame.get());
        }
    }

    AVFormatContext *m_format;
    bool m_decode;
    std::vector<Decoder> m_decoders;
    std::vector<bool> m_made;
    std::vector<std::unique_ptr<LogWatch>> m_watches;
    std::unique_ptr<AVPacket, PacketFreer> m_packet;
    std::unique_ptr<AVFrame, FrameFreer> m_frame;
    int m_errors = 0;
    qint64 m_endMs = 0;
    qint64 m_lastByte = 0;
};

} // namespace

QString problem(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    const qint64 fileBytes = info.size();

    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const QByteArray url = QByteArrayLiteral("file:") + path.toUtf8();
    AVFormatContext *opened = nullptr;
    const int code = avformat_open_input(&opened, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (code < 0)
        return {};
    const std::unique_ptr<AVFormatContext, InputCloser> format(opened);

    if (const qint64 beyond = indexBeyond(format.get(), fileBytes); beyond >= 0)
        return QStringLiteral("it is cut short: its index points to byte %1 of a file of %2")
                .arg(beyond)
                .arg(fileBytes);

    const qint64 promised = promisedMs(format.get());
    const bool decode = fileBytes <= DecodeBytes;
    if (!decode && promised > TailMs) {
        const int64_t from = av_rescale(promised - TailMs, AV_TIME_BASE, 1000) +
                             (format->start_time != AV_NOPTS_VALUE ? format->start_time : 0);
        av_seek_frame(format.get(), -1, from, AVSEEK_FLAG_BACKWARD);
    }
    Reader reader(format.get(), decode);
    if (!reader.readToEnd())
        return {};
    if (reader.errors() > 0)
        return QStringLiteral("it is damaged: %1 read or decode errors").arg(reader.errors());
    if (reader.lastByte() > fileBytes)
        return QStringLiteral("it is cut short: its last packet ends past the file's end");
    // The last packets end where the header says the file ends, or within a frame or two.
    const qint64 slack = std::min<qint64>(1000, promised / 10);
    if (promised > 0 && reader.endMs() + slack < promised)
        return QStringLiteral("it is cut short: its media ends at %1 of the %2 it promises")
                .arg(timeText(reader.endMs()), timeText(promised));
    return {};
}

} // namespace OutputWholeness
