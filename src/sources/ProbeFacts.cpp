/*
 * Translates what FFmpeg knows about a container and its streams into the MediaInfo structures.
 * The three read functions fill one structure each, and small helpers turn null names into empty
 * strings and negative or invalid numbers into zero or an unset ratio. statedBitRate() is shared
 * by the audio facts, the video facts and displayBitRate(), so they agree on what counts as a
 * stated rate.
 */
#include "sources/ProbeFacts.h"

#include <algorithm>
#include <climits>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

namespace ProbeFacts {

namespace {

// The largest rate an MPEG-1/2 sequence header can state (18 bits of 400 bit/s); encoders
// write it to say the rate is variable.
constexpr int64_t kMpegVariableBitRate = 0x3FFFF * 400LL;

QString nameOrEmpty(const char *name)
{
    return name ? QString::fromLatin1(name) : QString();
}

// Negative values become 0 and values above INT_MAX become INT_MAX, so the narrowing cast cannot
// wrap.
int clampToInt(int64_t value)
{
    return int(std::clamp<int64_t>(value, 0, INT_MAX));
}

MediaInfo::Ratio ratio(AVRational value)
{
    // FFmpeg writes an unknown ratio as 0/1 or 0/0; both come back as a default Ratio, and no zero
    // denominator gets through.
    if (value.num <= 0 || value.den <= 0)
        return {};
    return {value.num, value.den};
}

int64_t statedBitRate(const AVCodecParameters *parameters)
{
    // The marker is 262143 * 400 = 104857200 bit/s. It is tested for these two codecs only, since
    // in another codec the same number is an ordinary rate.
    const bool mpegVideo = parameters->codec_id == AV_CODEC_ID_MPEG1VIDEO ||
                           parameters->codec_id == AV_CODEC_ID_MPEG2VIDEO;
    if (mpegVideo && parameters->bit_rate == kMpegVariableBitRate)
        return 0;
    return std::max<int64_t>(parameters->bit_rate, 0);
}

QString fieldOrderName(AVFieldOrder order)
{
    switch (order) {
    case AV_FIELD_PROGRESSIVE:
        return QStringLiteral("progressive");
    case AV_FIELD_TT:
        return QStringLiteral("tt");
    case AV_FIELD_BB:
        return QStringLiteral("bb");
    case AV_FIELD_TB:
        return QStringLiteral("tb");
    case AV_FIELD_BT:
        return QStringLiteral("bt");
    case AV_FIELD_UNKNOWN:
        break;
    }
    return {};
}

} // namespace

int64_t milliseconds(int64_t length, int num, int den)
{
    if (length == AV_NOPTS_VALUE || length <= 0 || num <= 0 || den <= 0)
        return 0;
    // For example, 135045 ticks of 1/90000 s are 1500.5 ms and give 1500. The cast keeps num *
    // 1000 from overflowing an int, and av_rescale_rnd() copes with a product wider than 64 bits.
    return av_rescale_rnd(length, int64_t(num) * 1000, den, AV_ROUND_ZERO);
}

void readContainer(const AVFormatContext *format, MediaInfo::ContainerFacts &facts)
{
    facts.formatName = nameOrEmpty(format->iformat ? format->iformat->name : nullptr);
    facts.bitRate = std::max<int64_t>(format->bit_rate, 0);
    // The container's duration is counted in units of 1/AV_TIME_BASE second, so 2500999 becomes
    // 2500 ms.
    facts.durationMs = milliseconds(format->duration, 1, AV_TIME_BASE);
}

void readAudio(const AVStream *stream, MediaInfo::AudioFacts &facts)
{
    const AVCodecParameters *parameters = stream->codecpar;
    facts.codecName = nameOrEmpty(avcodec_get_name(parameters->codec_id));
    facts.profileName =
            nameOrEmpty(avcodec_profile_name(parameters->codec_id, parameters->profile));
    facts.sampleRate = std::max(parameters->sample_rate, 0);
    facts.channels = std::max(parameters->ch_layout.nb_channels, 0);
    facts.bitRate = statedBitRate(parameters);
}

// Level, pixel format name, colour names and rotation are written only when the stream has them.
// The caller must pass freshly initialised facts, or values of an earlier file would remain.
void readVideo(AVFormatContext *format, AVStream *stream, MediaInfo::VideoFacts &facts)
{
    const AVCodecParameters *parameters = stream->codecpar;
    facts.codecName = nameOrEmpty(avcodec_get_name(parameters->codec_id));
    facts.profileName =
            nameOrEmpty(avcodec_profile_name(parameters->codec_id, parameters->profile));
    // A negative level means unknown. HEVC level 5.1 is stored as 153 and becomes 51, on the same
    // scale as 41 for H.264 level 4.1.
    if (parameters->level >= 0) {
        // HEVC states thirty times the level; the others' unit is ten times the level.
        facts.level = parameters->codec_id == AV_CODEC_ID_HEVC ? parameters->level / 3
                                                               : parameters->level;
    }

    const auto pixelFormat = AVPixelFormat(parameters->format);
    // There is no descriptor when the format is unknown (AV_PIX_FMT_NONE); the depth then falls
    // back to what the codec parameters state, with 0 for unknown. Otherwise the first component's
    // depth stands for the whole format, such as 10 for yuv420p10.
    if (const AVPixFmtDescriptor *descriptor = av_pix_fmt_desc_get(pixelFormat)) {
        facts.pixelFormat = QString::fromLatin1(descriptor->name);
        facts.bitsPerComponent = descriptor->comp[0].depth;
    } else {
        facts.bitsPerComponent = std::max(parameters->bits_per_raw_sample, 0);
    }

    // Unspecified is "unknown" here, not a name.
    if (parameters->color_trc != AVCOL_TRC_UNSPECIFIED)
        facts.colorTransfer = nameOrEmpty(av_color_transfer_name(parameters->color_trc));
    if (parameters->color_primaries != AVCOL_PRI_UNSPECIFIED)
        facts.colorPrimaries = nameOrEmpty(av_color_primaries_name(parameters->color_primaries));
    if (parameters->color_space != AVCOL_SPC_UNSPECIFIED)
        facts.colorMatrix = nameOrEmpty(av_color_space_name(parameters->color_space));

    // The container's word on the pixel shape wins over the codec's, as players take it.
    facts.sampleAspectRatio = ratio(av_guess_sample_aspect_ratio(format, stream, nullptr));

    // The average rate is preferred, with r_frame_rate as the fallback; if that is invalid too,
    // ratio() leaves the frame rate unknown.
    AVRational rate = stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = stream->r_frame_rate;
    facts.frameRate = ratio(rate);
    facts.bitRate = statedBitRate(parameters);
    facts.fieldOrder = fieldOrderName(parameters->field_order);

    // The encoder turns such a picture upright before anything else; its size follows.
    if (const uint8_t *matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr)) {
        const double turned = av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
        // A matrix that cannot be inverted yields NaN, which lround() could not turn into a
        // meaningful number.
        if (std::isfinite(turned)) {
            const int quarter = int(std::lround(turned / 90.0));
            // The angle is counter-clockwise and can be negative, and % keeps the sign in C++,
            // hence the added 4: -90 gives quarter -1, then 3, then 270. Angles between quarter
            // turns go to the nearest one.
            facts.rotation = ((quarter % 4) + 4) % 4 * 90;
        }
    }
}

int64_t displayBitRate(const AVFormatContext *format, const AVStream *videoStream)
{
    if (const int64_t stated = statedBitRate(videoStream->codecpar); stated > 0)
        return clampToInt(stated);
    if (format->bit_rate <= 0)
        return 0;
    // Sound streams that state no rate add 0, so their share stays in the result.
    int64_t sound = 0;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters *parameters = format->streams[i]->codecpar;
        if (parameters->codec_type == AVMEDIA_TYPE_AUDIO)
            sound += statedBitRate(parameters);
    }
    // A file at 5000000 bit/s with sound streams of 192000 and 128000 gives 4680000. If the stated
    // sound exceeds the file's rate, the negative rest becomes 0, which means unknown.
    return clampToInt(format->bit_rate - sound);
}

} // namespace ProbeFacts
