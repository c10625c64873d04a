#include "sources/SidecarCheck.h"

#include <memory>

#include <QFile>
#include <QFileInfo>

#include "engine/AvHandles.h"
#include "sources/SubtitleCharset.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace SidecarCheck {

namespace {

// Enough cues to tell subtitles from a file that only looks like them; the rest is read for
// its lengths only.
constexpr int MaxCuesDecoded = 50;

using AvHandles::CodecFreer;
using AvHandles::InputCloser;
using AvHandles::PacketFreer;

QString unreadable()
{
    return QStringLiteral("not readable subtitles");
}

std::unique_ptr<AVFormatContext, InputCloser> open(const QString &path)
{
    // Only the file protocol: a subtitle file naming other files or addresses is not followed.
    // Only the text subtitle readers: any byte soup is a sound to the MP3 reader.
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist",
                "srt,ass,webvtt,subviewer,subviewer1,microdvd,mpl2,mpsub,sami,realtext,vplayer,"
                "pjs,jacosub,stl,aqtitle",
                0);
    AVFormatContext *raw = nullptr;
    const QByteArray url = QByteArrayLiteral("file:") + path.toUtf8();
    const int opened = avformat_open_input(&raw, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return nullptr;
    return std::unique_ptr<AVFormatContext, InputCloser>(raw);
}

std::unique_ptr<AVCodecContext, CodecFreer> decoderFor(const AVStream *stream,
                                                       const QString &charset)
{
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return nullptr;
    decoder->pkt_timebase = stream->time_base;
    AVDictionary *options = nullptr;
    if (!charset.isEmpty())
        av_dict_set(&options, "sub_charenc", charset.toLatin1().constData(), 0);
    const int opened = avcodec_open2(decoder.get(), codec, &options);
    av_dict_free(&options);
    if (opened < 0)
        return nullptr;
    return decoder;
}

bool decodesToACue(AVCodecContext *decoder, AVPacket *packet)
{
    AVSubtitle subtitle{};
    int got = 0;
    const int used = avcodec_decode_subtitle2(decoder, &subtitle, &got, packet);
    const bool cue = used >= 0 && got && subtitle.num_rects > 0;
    if (got)
        avsubtitle_free(&subtitle);
    return cue;
}

} // namespace

Result check(const QString &path, const QString &language)
{
    Result result;
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0) {
        result.problem = unreadable();
        return result;
    }
    if (info.size() > MaxBytes) {
        result.problem = QStringLiteral("larger than %1 MB").arg(MaxBytes / (1024 * 1024));
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.problem = unreadable();
        return result;
    }
    const QByteArray bytes = file.read(MaxBytes);
    file.close();
    // Text holds no zero byte unless it is UTF-16, which starts with its mark; anything else is
    // not handed to the demuxers, whose guesses at binary data fill the log.
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!utf16 && bytes.contains('\0')) {
        result.problem = unreadable();
        return result;
    }
    result.charset = SubtitleCharset::of(bytes, language);

    const auto format = open(path);
    // One stream of text subtitles: a file the demuxers take for sound or pictures is none.
    if (!format || format->nb_streams != 1 ||
        format->streams[0]->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE) {
        result.problem = unreadable();
        return result;
    }
    const AVStream *stream = format->streams[0];
    const AVCodecDescriptor *descriptor = avcodec_descriptor_get(stream->codecpar->codec_id);
    const auto decoder = decoderFor(stream, result.charset);
    if (!descriptor || !(descriptor->props & AV_CODEC_PROP_TEXT_SUB) || !decoder) {
        result.problem = unreadable();
        return result;
    }
    result.codec = QString::fromLatin1(avcodec_get_name(stream->codecpar->codec_id));

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    if (!packet) {
        result.problem = unreadable();
        return result;
    }
    bool readable = false;
    int decoded = 0;
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        const int size = packet->size;
        if (size > MaxCueBytes) {
            av_packet_unref(packet.get());
            result.problem = QStringLiteral("a cue longer than %1 KB").arg(MaxCueBytes / 1024);
            return result;
        }
        if (!readable && size > 0 && decoded++ < MaxCuesDecoded)
            readable = decodesToACue(decoder.get(), packet.get());
        av_packet_unref(packet.get());
    }
    if (!readable)
        result.problem = unreadable();
    return result;
}

} // namespace SidecarCheck
