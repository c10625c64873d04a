#include "sources/CopyCutProbe.h"

#include <algorithm>
#include <memory>

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMutex>

#include "engine/cut/CutRanges.h"
#include "engine/cut/CutSource.h"
#include "engine/encoders/EncoderCatalogue.h"
#include "engine/encoders/X264Options.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace CopyCutProbe {

namespace {

struct Packet
{
    qint64 pts = 0; ///< microseconds from the source's start
    qint64 dts = 0;
    qint64 durationUs = 0;
    bool key = false;
};

struct Closer
{
    void operator()(AVFormatContext *c) const { avformat_close_input(&c); }
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};

class Reader
{
public:
    bool open(const QString &path)
    {
        AVFormatContext *raw = nullptr;
        if (avformat_open_input(&raw, path.toUtf8().constData(), nullptr, nullptr) < 0)
            return false;
        m_format.reset(raw);
        // The picture's pixel format is learnt only from a look at its first frames.
        if (avformat_find_stream_info(raw, nullptr) < 0)
            return false;
        for (unsigned i = 0; i < raw->nb_streams; ++i) {
            const AVStream *st = raw->streams[i];
            if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
                m_stream = int(i);
                break;
            }
        }
        m_start = raw->start_time == AV_NOPTS_VALUE ? 0 : raw->start_time;
        return m_stream >= 0;
    }
    AVFormatContext *format() const { return m_format.get(); }
    AVStream *stream() const { return m_format->streams[m_stream]; }
    int index() const { return m_stream; }

    qint64 toUs(int64_t ts) const
    {
        return av_rescale_q(ts, stream()->time_base, AVRational{1, 1000000}) - m_start;
    }

    /// The first video packet's bytes; read before any seek.
    QByteArray firstPacket()
    {
        std::unique_ptr<AVPacket, Closer> pkt(av_packet_alloc());
        while (av_read_frame(m_format.get(), pkt.get()) >= 0) {
            const bool ours = pkt->stream_index == m_stream;
            const QByteArray bytes = ours ? QByteArray(reinterpret_cast<const char *>(pkt->data), pkt->size)
                                          : QByteArray();
            av_packet_unref(pkt.get());
            if (ours)
                return bytes;
        }
        return {};
    }

    /// The packets from the keyframe at or before `fromUs` on, until a keyframe at or past
    /// `untilUs` and a few packets after it (to see where their pictures fall), or the end.
    QList<Packet> scan(qint64 fromUs, qint64 untilUs, bool *ended)
    {
        *ended = false;
        const int64_t target = av_rescale_q(fromUs + m_start, AVRational{1, 1000000}, stream()->time_base);
        av_seek_frame(m_format.get(), m_stream, target, AVSEEK_FLAG_BACKWARD);
        std::unique_ptr<AVPacket, Closer> pkt(av_packet_alloc());
        QList<Packet> packets;
        int after = -1;
        while (after != 0) {
            if (av_read_frame(m_format.get(), pkt.get()) < 0) {
                *ended = true;
                break;
            }
            if (pkt->stream_index == m_stream && pkt->pts != AV_NOPTS_VALUE) {
                Packet p;
                p.pts = toUs(pkt->pts);
                p.dts = pkt->dts == AV_NOPTS_VALUE ? p.pts : toUs(pkt->dts);
                p.durationUs = av_rescale_q(pkt->duration, stream()->time_base, AVRational{1, 1000000});
                p.key = pkt->flags & AV_PKT_FLAG_KEY;
                // A scan that starts past the point asked for (no keyframe before it) is of no use.
                if (packets.isEmpty() && p.pts > fromUs && fromUs > 0) {
                    av_packet_unref(pkt.get());
                    return {};
                }
                packets << p;
                if (after > 0)
                    --after;
                else if (after < 0 && p.key && p.pts >= untilUs)
                    after = 16;
            }
            av_packet_unref(pkt.get());
        }
        return packets;
    }

private:
    std::unique_ptr<AVFormatContext, Closer> m_format;
    int m_stream = -1;
    qint64 m_start = 0;
};

// The NAL units of the sequence and picture parameter sets, from avcC ("1, profile, …") or
// from start-code separated units.
QList<QByteArray> parameterSets(const uint8_t *data, int size)
{
    QList<QByteArray> sets;
    if (size > 6 && data[0] == 1) {
        int at = 5;
        for (int kind = 0; kind < 2 && at < size; ++kind) {
            const int count = kind == 0 ? data[at] & 0x1f : data[at];
            ++at;
            for (int i = 0; i < count && at + 2 <= size; ++i) {
                const int length = data[at] << 8 | data[at + 1];
                at += 2;
                if (at + length > size)
                    return {};
                sets << QByteArray(reinterpret_cast<const char *>(data + at), length);
                at += length;
            }
        }
        return sets;
    }
    const QByteArray all(reinterpret_cast<const char *>(data), size);
    qsizetype at = all.indexOf(QByteArray("\0\0\1", 3));
    while (at >= 0) {
        const qsizetype begin = at + 3;
        qsizetype next = all.indexOf(QByteArray("\0\0\1", 3), begin);
        qsizetype end = next < 0 ? all.size() : next;
        while (end > begin && all.at(end - 1) == 0)
            --end;
        const QByteArray unit = all.mid(begin, end - begin);
        const int type = unit.isEmpty() ? 0 : unit.at(0) & 0x1f;
        if (type == 7 || type == 8)
            sets << unit;
        at = next;
    }
    return sets;
}

// The parameter sets x264 makes with `params` for a picture like the source's, as the encoder
// program would open it for a stretch written to a file with global headers.
QList<QByteArray> madeParameterSets(const AVStream *st, const QString &params)
{
    const AVCodec *codec = avcodec_find_encoder_by_name(X264Options::encoder().id);
    if (!codec)
        return {};
    std::unique_ptr<AVCodecContext, Closer> enc(avcodec_alloc_context3(codec));
    const AVCodecParameters *par = st->codecpar;
    enc->width = par->width;
    enc->height = par->height;
    enc->pix_fmt = AVPixelFormat(par->format);
    enc->sample_aspect_ratio = par->sample_aspect_ratio;
    enc->color_range = par->color_range;
    enc->color_primaries = par->color_primaries;
    enc->color_trc = par->color_trc;
    enc->colorspace = par->color_space;
    enc->chroma_sample_location = par->chroma_location;
    AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    if (rate.num <= 0)
        rate = AVRational{25, 1};
    enc->framerate = rate;
    enc->time_base = av_inv_q(rate);
    enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary *options = nullptr;
    // Quiet: x264 would tell the log of every trial.
    av_dict_set(&options, X264Options::encoder().parametersName().toLatin1().constData(),
                (params + QStringLiteral(":log=-1")).toUtf8().constData(), 0);
    av_dict_set(&options, "threads", "1", 0);
    const int opened = avcodec_open2(enc.get(), codec, &options);
    av_dict_free(&options);
    if (opened < 0)
        return {};
    return parameterSets(enc->extradata, enc->extradata_size);
}

// The range's ends and its keyframes, or why it cannot be copied.
bool placeRange(Reader &reader, const CutRange &range, CopyCutRange *place)
{
    const qint64 inUs = range.inMs * 1000;
    const qint64 outUs = range.outMs * 1000;
    bool ended = false;
    const QList<Packet> near = reader.scan(inUs, inUs, &ended);
    if (near.isEmpty())
        return false;
    // A mark is a millisecond at or below its frame's stamp.
    qint64 first = -1, key = -1;
    for (const Packet &p : near) {
        if (p.pts >= inUs && (first < 0 || p.pts < first))
            first = p.pts;
        if (p.key && p.pts >= inUs && (key < 0 || p.pts < key))
            key = p.pts;
    }
    if (first < 0)
        return false;
    place->inUs = first;

    bool endedAtOut = false;
    const QList<Packet> far = reader.scan(outUs, outUs, &endedAtOut);
    if (far.isEmpty())
        return false;
    qint64 out = -1, last = 0;
    for (const Packet &p : far) {
        if (p.pts >= outUs && (out < 0 || p.pts < out))
            out = p.pts;
        last = std::max(last, p.pts + p.durationUs);
    }
    const bool outAtEnd = out < 0;
    place->outUs = outAtEnd ? last : out;
    const auto packetAt = [&](qint64 pts) -> const Packet * {
        for (const Packet &p : far)
            if (p.pts == pts)
                return &p;
        return nullptr;
    };
    const auto framesBetween = [](const QList<Packet> &packets, qint64 from, qint64 to) {
        return int(std::count_if(packets.begin(), packets.end(),
                                 [&](const Packet &p) { return p.pts >= from && p.pts < to; }));
    };

    if (key < 0 || key >= place->outUs) {
        // No keyframe within: all of it is encoded, in one stretch.
        place->copyFromUs = -1;
        const QList<Packet> all = reader.scan(inUs, outUs, &ended);
        place->headFrames = framesBetween(all, place->inUs, place->outUs);
        return place->headFrames > 0;
    }
    place->copyFromUs = key;
    place->headFrames = framesBetween(near, place->inUs, key);

    const Packet *outPacket = outAtEnd ? nullptr : packetAt(out);
    if (outAtEnd || (outPacket && outPacket->key)) {
        place->copyToUs = place->outUs;
        place->copyToDtsUs = outPacket ? outPacket->dts : -1;
        place->tailFrames = 0;
    } else {
        qint64 lastKey = -1;
        for (const Packet &p : far)
            if (p.key && p.pts < outUs)
                lastKey = std::max(lastKey, p.pts);
        // The packets read at the out point start at a keyframe before it; when that is the
        // in side's own, the tail is counted from the packets read there.
        const QList<Packet> tail = lastKey >= key ? far : near;
        if (lastKey < key)
            lastKey = key;
        const auto at = std::find_if(tail.begin(), tail.end(), [&](const Packet &p) { return p.pts == lastKey; });
        if (at == tail.end())
            return false;
        place->copyToUs = lastKey;
        place->copyToDtsUs = at->dts;
        place->tailFrames = framesBetween(tail, lastKey, place->outUs);
        if (place->tailFrames == 0)
            return false;
    }
    // A copy that starts at a keyframe whose followers show pictures from before it would
    // lose those: such a keyframe opens its group onto the one before.
    bool seen = false;
    for (const Packet &p : near) {
        if (p.pts == key)
            seen = true;
        else if (seen && p.pts < key)
            return false;
    }
    return true;
}

// Every range placed, in order; nothing when one of them cannot be.
std::optional<QList<CopyCutRange>> placeRanges(Reader &reader, const CutRangeList &ranges)
{
    QList<CopyCutRange> places;
    for (const CutRange &range : ranges) {
        CopyCutRange place;
        if (!placeRange(reader, range, &place))
            return std::nullopt;
        places << place;
    }
    return places;
}

CopyCutFacts readFromFile(const QString &path, const CutRangeList &ranges);

} // namespace

// The window asks again at every change of an option, on its own thread, and each answer opens
// the encoder up to a few times at the picture's size: an answer is kept for as long as the
// file and the ranges stay the same.
CopyCutFacts read(const QString &path, const CutRangeList &ranges)
{
    static QMutex lock;
    static QHash<QString, CopyCutFacts> known;
    const QFileInfo file(path);
    const QString key = QStringLiteral("%1\n%2\n%3\n%4")
                                .arg(file.absoluteFilePath())
                                .arg(file.size())
                                .arg(file.lastModified().toMSecsSinceEpoch())
                                .arg(CutRanges::text(ranges));
    {
        const QMutexLocker locked(&lock);
        if (const auto it = known.constFind(key); it != known.cend())
            return *it;
    }
    const CopyCutFacts facts = readFromFile(path, ranges);
    const QMutexLocker locked(&lock);
    if (known.size() >= 256)
        known.clear();
    known.insert(key, facts);
    return facts;
}

namespace {

CopyCutFacts readFromFile(const QString &path, const CutRangeList &ranges)
{
    // The encoder's wrapper tells its options on every trial opening; only errors are worth
    // the user's reading.
    if (av_log_get_level() > AV_LOG_ERROR)
        av_log_set_level(AV_LOG_ERROR);
    CopyCutFacts facts;
    const auto refuse = [&](const QString &why) {
        facts.why = why;
        facts.ranges.clear();
        return facts;
    };
    Reader reader;
    if (!reader.open(path))
        return refuse(QStringLiteral("its picture cannot be read"));
    const AVStream *st = reader.stream();
    if (st->codecpar->codec_id != AV_CODEC_ID_H264)
        return refuse(QStringLiteral("only H.264 made by x264 can be joined to a copy"));
    if (reader.index() != 0)
        return refuse(QStringLiteral("its picture is not the file's first stream"));
    if (path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')))
        return refuse(QStringLiteral("its name holds a line break"));
    const QList<QByteArray> own = parameterSets(st->codecpar->extradata, st->codecpar->extradata_size);
    if (own.isEmpty())
        return refuse(QStringLiteral("its parameter sets are not in its header"));

    const QString options = X264Options::fromPacket(reader.firstPacket());
    if (options.isEmpty())
        return refuse(QStringLiteral("it does not say how it was encoded"));
    QString params;
    for (const int shift : X264Options::chromaShifts(options)) {
        QString why;
        const std::optional<QString> tried = X264Options::params(options, st->codecpar->level, shift, &why);
        if (!tried)
            return refuse(why);
        if (madeParameterSets(st, *tried) == own) {
            params = *tried;
            break;
        }
    }
    if (params.isEmpty())
        return refuse(QStringLiteral("its picture cannot be joined to a copy"));

    const std::optional<QList<CopyCutRange>> places = placeRanges(reader, ranges);
    if (!places)
        return refuse(QStringLiteral("its keyframes near the cut cannot be read"));
    facts.ranges = *places;
    facts.joinable = true;
    facts.encoderWords = X264Options::encoderWords(params);
    return facts;
}

} // namespace

std::optional<QList<CopyCutRange>> keyframes(const QString &path, const CutRangeList &ranges)
{
    Reader reader;
    if (!reader.open(path))
        return std::nullopt;
    return placeRanges(reader, ranges);
}

} // namespace CopyCutProbe

BatchSource withCopyCut(BatchSource source)
{
    if (!source.cuts.isEmpty())
        source.copyCut = CopyCutProbe::read(source.path, keptRanges(source.cuts, source.facts));
    return source;
}
