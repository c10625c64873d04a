#include "sources/MediaFileCheck.h"

#include <memory>

#include <QByteArrayView>

#include "engine/AvHandles.h"
#include "sources/MediaInput.h"
#include "sources/SourceFileTypes.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// Enough for the headers of every container and for a transport stream's program tables;
// the probe that lists a file reads further.
constexpr int kProbeBytes = 1 << 20;
// Demuxers that make their streams as the packets come (MPEG program streams, FLV) are read
// this far for them.
constexpr int kMostPackets = 200;

using AvHandles::InputCloser;

using FormatPtr = std::unique_ptr<AVFormatContext, InputCloser>;

/// The demuxers of still pictures (one per picture format, as "png_pipe", and image2 for
/// numbered picture files) and of text drawn as a picture (ANSI art and its kin).
bool readsPicturesOrText(const AVInputFormat *format)
{
    const QByteArrayView name(format->name);
    if (name.startsWith("image2") || name.endsWith("_pipe"))
        return true;
    for (const char *other : {"gif", "apng", "tty", "bintext", "xbin", "adf", "idf"}) {
        if (name == other)
            return true;
    }
    return false;
}

/// A picture in the MP4 family's box structure (AVIF, HEIF) rather than a film.
bool isPictureInMovieBoxes(const AVFormatContext *format)
{
    const AVDictionaryEntry *brand = av_dict_get(format->metadata, "major_brand", nullptr, 0);
    if (!brand || !brand->value)
        return false;
    for (const char *picture : {"avif", "avis", "heic", "heix", "heim", "heis", "mif1", "msf1"}) {
        if (QByteArrayView(brand->value).startsWith(picture))
            return true;
    }
    return false;
}

bool holdsPictureOrSound(const AVFormatContext *format)
{
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream *stream = format->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        // Cover art comes as a one-picture video stream; it makes no film of a file.
        if (type == AVMEDIA_TYPE_AUDIO ||
            (type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)))
            return true;
    }
    return false;
}

} // namespace

namespace MediaFileCheck {

bool isMediaFile(const QString &path, const std::atomic<bool> *cancel)
{
    // Judging every file of a folder makes libavformat warn of each weak guess it turns down;
    // only errors are worth the user's reading.
    if (av_log_get_level() > AV_LOG_ERROR)
        av_log_set_level(AV_LOG_ERROR);
    AVDictionary *options = nullptr;
    av_dict_set_int(&options, "probesize", kProbeBytes, 0);
    AVFormatContext *raw = MediaInput::open(path, cancel, &options);
    av_dict_free(&options);
    if (!raw)
        return false;
    FormatPtr format(raw);

    if (format->probe_score <= AVPROBE_SCORE_RETRY && !SourceFileTypes::isMediaFileName(path))
        return false;
    if (readsPicturesOrText(format->iformat) || isPictureInMovieBoxes(format.get()))
        return false;
    if (holdsPictureOrSound(format.get()))
        return true;
    if (!(format->ctx_flags & AVFMTCTX_NOHEADER))
        return false;

    AVPacket *packet = av_packet_alloc();
    if (!packet)
        return false;
    bool found = false;
    for (int packets = 0; !found && packets < kMostPackets; ++packets) {
        if ((cancel && cancel->load()) || av_read_frame(format.get(), packet) < 0)
            break;
        av_packet_unref(packet);
        found = holdsPictureOrSound(format.get());
        if (avio_tell(format->pb) > kProbeBytes)
            break;
    }
    av_packet_free(&packet);
    return found;
}

} // namespace MediaFileCheck
