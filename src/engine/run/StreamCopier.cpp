#include "engine/run/StreamCopier.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/AvHandles.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
}

namespace {

QString avText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

using AvHandles::InputCloser;
using AvHandles::PacketFreer;

struct OutputCloser
{
    void operator()(AVFormatContext *context) const
    {
        if (context->pb && !(context->oformat->flags & AVFMT_NOFILE))
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

struct DictionaryFreer
{
    void operator()(AVDictionary **dictionary) const { av_dict_free(dictionary); }
};

// The source's stream a map names, or -1: the n-th of its kind in the file's order.
int streamFor(const AVFormatContext *input, const StreamCopyCommand::Map &map)
{
    int seen = 0;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream *stream = input->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        bool matches = false;
        switch (map.kind) {
        case 'V':
            matches = type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
            break;
        case 'v': matches = type == AVMEDIA_TYPE_VIDEO; break;
        case 'a': matches = type == AVMEDIA_TYPE_AUDIO; break;
        case 's': matches = type == AVMEDIA_TYPE_SUBTITLE; break;
        default: break;
        }
        if (matches && seen++ == map.number)
            return int(i);
    }
    return -1;
}

// The stream as the encoder sets up a copy of it: its parameters, the tag unless the container
// names the codec otherwise, its rates, picture shape, dispositions, tags and side data (the
// rotation among them), and the time base and length as hints to the muxer.
bool copyStream(const AVFormatContext *output, const AVStream *from, AVStream *to)
{
    if (avcodec_parameters_copy(to->codecpar, from->codecpar) < 0)
        return false;
    unsigned tag = 0;
    const AVCodecTag *const *tags = output->oformat->codec_tag;
    if (!tags || av_codec_get_id(tags, from->codecpar->codec_tag) == from->codecpar->codec_id ||
        !av_codec_get_tag2(tags, from->codecpar->codec_id, &tag))
        to->codecpar->codec_tag = from->codecpar->codec_tag;
    else
        to->codecpar->codec_tag = 0;

    to->time_base = av_add_q(av_stream_get_codec_timebase(from), AVRational{0, 1});
    if (from->duration > 0)
        to->duration = av_rescale_q(from->duration, from->time_base, to->time_base);
    to->avg_frame_rate = from->avg_frame_rate;
    to->r_frame_rate = from->r_frame_rate;
    to->disposition = from->disposition;
    if (from->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
        const AVRational sar = from->sample_aspect_ratio.num ? from->sample_aspect_ratio
                                                             : from->codecpar->sample_aspect_ratio;
        to->sample_aspect_ratio = sar;
        to->codecpar->sample_aspect_ratio = sar;
    } else if (from->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
        const AVCodecID codec = to->codecpar->codec_id;
        if ((to->codecpar->block_align == 1 || to->codecpar->block_align == 1152 ||
             to->codecpar->block_align == 576) && codec == AV_CODEC_ID_MP3)
            to->codecpar->block_align = 0;
        if (codec == AV_CODEC_ID_AC3)
            to->codecpar->block_align = 0;
    }
    if (av_dict_copy(&to->metadata, from->metadata, AV_DICT_DONT_OVERWRITE) < 0)
        return false;
    for (int i = 0; i < from->nb_side_data; ++i) {
        const AVPacketSideData &side = from->side_data[i];
        uint8_t *data = av_stream_new_side_data(to, side.type, side.size);
        if (!data)
            return false;
        memcpy(data, side.data, side.size);
    }
    return true;
}

// Chapters as the encoder carries them over: moved by the input's start and the point it is
// read from, those before it left out.
bool copyChapters(const AVFormatContext *input, int64_t seekUs, AVFormatContext *output)
{
    const int64_t start = (input->start_time == AV_NOPTS_VALUE ? 0 : input->start_time) + seekUs;
    for (unsigned i = 0; i < input->nb_chapters; ++i) {
        const AVChapter *from = input->chapters[i];
        const int64_t offset = av_rescale_q(start, AV_TIME_BASE_Q, from->time_base);
        if (from->end < offset)
            continue;
        auto *to = static_cast<AVChapter *>(av_mallocz(sizeof(AVChapter)));
        if (!to)
            return false;
        to->id = from->id;
        to->time_base = from->time_base;
        to->start = std::max<int64_t>(0, from->start - offset);
        to->end = from->end - offset;
        if (av_dict_copy(&to->metadata, from->metadata, 0) < 0 ||
            av_dynarray_add_nofree(&output->chapters, reinterpret_cast<int *>(&output->nb_chapters), to) < 0) {
            av_dict_free(&to->metadata);
            av_free(to);
            return false;
        }
    }
    return true;
}

} // namespace

StreamCopier::StreamCopier(RunFlags &flags) : m_flags(flags) {}

void StreamCopier::setProgressCallback(std::function<void(int)> callback)
{
    m_progress = std::move(callback);
}

namespace {

// One input of the copy, its next packet read ahead: inputs are read in the order of their
// packets' times, so that the muxer, which interleaves them, never holds more than a moment of
// any of them.
struct OpenInput
{
    std::unique_ptr<AVFormatContext, InputCloser> context;
    int64_t seekUs = 0;
    int64_t shiftUs = 0; ///< what every time stamp is moved by, as the encoder moves them
    std::vector<std::vector<int>> targets; ///< per stream: the output streams it goes to
    std::vector<bool> started;
    std::unique_ptr<AVPacket, PacketFreer> next;
    bool ended = false;
    bool used = false;
};

using OutputContext = std::unique_ptr<AVFormatContext, OutputCloser>;

// Opens one input with its reader and words; empty when it is open, else why not.
QString openInput(const StreamCopyCommand::Input &given, OpenInput &input)
{
    const QByteArray url = given.url.toUtf8();
    const AVInputFormat *format = nullptr;
    if (!given.format.isEmpty() && !(format = av_find_input_format(given.format.toUtf8().constData())))
        return QStringLiteral("the reader %1 is not known").arg(given.format);
    AVDictionary *options = nullptr;
    std::unique_ptr<AVDictionary *, DictionaryFreer> optionsOwner(&options);
    for (const auto &[key, value] : given.options)
        av_dict_set(&options, key.toUtf8().constData(), value.toUtf8().constData(), 0);
    AVFormatContext *opened = nullptr;
    int code = avformat_open_input(&opened, url.constData(), format, &options);
    if (code < 0)
        return QStringLiteral("the source could not be opened (%1)").arg(avText(code));
    input.context.reset(opened);
    if (av_dict_count(options) > 0)
        return QStringLiteral("the reader takes words it does not know");
    if ((code = avformat_find_stream_info(opened, nullptr)) < 0)
        return QStringLiteral("the source could not be read (%1)").arg(avText(code));
    input.seekUs = given.seekUs;
    input.shiftUs = opened->start_time == AV_NOPTS_VALUE ? 0 : -opened->start_time;
    input.targets.resize(opened->nb_streams);
    input.started.assign(opened->nb_streams, false);
    return {};
}

// The output's streams, as the maps say, and its tags and chapters; empty when they are set up.
QString setUpStreams(const StreamCopyCommand &command, std::vector<OpenInput> &inputs, AVFormatContext *output)
{
    // Where each of the inputs' streams goes: none, one output stream, or more.
    for (const StreamCopyCommand::Map &map : command.maps) {
        if (map.kind == 's' && command.subtitlesOff)
            continue;
        OpenInput &input = inputs[size_t(map.input)];
        const int from = streamFor(input.context.get(), map);
        if (from < 0)
            return QStringLiteral("the source has no stream %1:%2:%3")
                    .arg(map.input)
                    .arg(QLatin1Char(map.kind))
                    .arg(map.number);
        AVStream *to = avformat_new_stream(output, nullptr);
        if (!to || !copyStream(output, input.context->streams[from], to))
            return QStringLiteral("out of memory");
        input.targets[size_t(from)].push_back(to->index);
        input.used = true;
    }
    // The chapters of the first input that has any, as the encoder takes them unasked.
    const AVFormatContext *tags = inputs[size_t(command.tagsFrom)].context.get();
    const auto withChapters = std::find_if(inputs.begin(), inputs.end(), [](const OpenInput &input) {
        return input.context->nb_chapters > 0;
    });
    if (av_dict_copy(&output->metadata, tags->metadata, AV_DICT_DONT_OVERWRITE) < 0 ||
        (withChapters != inputs.end() &&
         !copyChapters(withChapters->context.get(), withChapters->seekUs, output)))
        return QStringLiteral("out of memory");
    for (const auto &[key, value] : command.tags)
        av_dict_set(&output->metadata, key.toUtf8().constData(),
                    value.isEmpty() ? nullptr : value.toUtf8().constData(), 0);
    return {};
}

// Opens the output's file and writes its header; empty when it is started.
QString startOutput(const StreamCopyCommand &command, const QByteArray &outputPath, AVFormatContext *output)
{
    int code = 0;
    if (!(output->oformat->flags & AVFMT_NOFILE) &&
        (code = avio_open(&output->pb, outputPath.constData(), AVIO_FLAG_WRITE)) < 0)
        return QStringLiteral("the output could not be written (%1)").arg(avText(code));
    AVDictionary *options = nullptr;
    std::unique_ptr<AVDictionary *, DictionaryFreer> optionsOwner(&options);
    if (!command.movflags.isEmpty())
        av_dict_set(&options, "movflags", command.movflags.toUtf8().constData(), 0);
    if ((code = avformat_write_header(output, &options)) < 0)
        return QStringLiteral("the output could not be started (%1)").arg(avText(code));
    if (av_dict_count(options) > 0)
        return QStringLiteral("the container %1 takes no movflags").arg(command.muxer);
    return {};
}

// Reads the next packet of an input that is copied from into its `next`, passing over the
// streams nobody takes; empty, or the fault that ends the copy.
QString readAhead(OpenInput &input, bool wholeFile, bool &cutShort)
{
    if (!input.next)
        input.next.reset(av_packet_alloc());
    if (!input.next)
        return QStringLiteral("out of memory");
    AVPacket *packet = input.next.get();
    while (true) {
        const int read = av_read_frame(input.context.get(), packet);
        if (read == AVERROR_EOF) {
            input.ended = true;
            return {};
        }
        if (read < 0)
            return QStringLiteral("the source could not be read to its end (%1)").arg(avText(read));
        // A frame the file ends in the middle of: the file was cut short (or is still being
        // written). Every whole frame before it is kept, the output ending cleanly there, and
        // cutShort() lets the run say so.
        if (wholeFile && (packet->flags & AV_PKT_FLAG_CORRUPT) && packet->pos >= 0 &&
            packet->pos + packet->size >= avio_size(input.context->pb)) {
            cutShort = true;
            av_packet_unref(packet);
            input.ended = true;
            return {};
        }
        // A join's reader adds the streams of a later file that the first lacks; as the
        // encoder does, nothing is made of them.
        const size_t stream = size_t(packet->stream_index);
        if (stream >= input.targets.size()) {
            input.targets.resize(stream + 1);
            input.started.resize(stream + 1, false);
        }
        if (!input.targets[stream].empty())
            return {};
        av_packet_unref(packet);
    }
}

// The time of an input's next packet, moved as the encoder moves it; the earliest is copied
// first.
int64_t nextTime(const OpenInput &input)
{
    const AVPacket *packet = input.next.get();
    const int64_t at = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    if (at == AV_NOPTS_VALUE)
        return int64_t(INT64_MIN);
    return av_rescale_q(at, input.context->streams[packet->stream_index]->time_base, AV_TIME_BASE_Q) +
           input.shiftUs;
}

// Writes an input's next packet to every output stream it goes to, its times moved as the
// encoder moves them; empty, or the fault that ends the copy. `seconds` is the output time of
// the packet when it is taken, else -1.
QString writeNext(OpenInput &input, AVFormatContext *output, int &seconds)
{
    AVPacket *packet = input.next.get();
    const int from = packet->stream_index;
    const AVStream *in = input.context->streams[from];
    const AVRational base = in->time_base;
    // The encoder moves every time stamp by its input's start, so the output starts at 0,
    // and leaves out what comes before the first key frame of each stream; a sound's priming
    // packet (before 0, marked to be discarded) stays, as it does there.
    const int64_t shift = av_rescale_q(input.shiftUs, AV_TIME_BASE_Q, base);
    if (packet->pts != AV_NOPTS_VALUE)
        packet->pts += shift;
    if (packet->dts != AV_NOPTS_VALUE)
        packet->dts += shift;
    bool take = true;
    if (!input.started[size_t(from)]) {
        take = (packet->flags & AV_PKT_FLAG_KEY) != 0;
        input.started[size_t(from)] = take;
    }
    // The encoder gives copied sound the decoding time as its presentation time too.
    if (in->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && packet->dts != AV_NOPTS_VALUE)
        packet->pts = packet->dts;
    seconds = take && packet->dts != AV_NOPTS_VALUE ? int(packet->dts * av_q2d(base)) : -1;
    packet->pos = -1;
    QString problem;
    for (const int to : input.targets[size_t(from)]) {
        if (!take)
            break;
        std::unique_ptr<AVPacket, PacketFreer> copy(av_packet_clone(packet));
        if (!copy) {
            problem = QStringLiteral("out of memory");
            break;
        }
        copy->stream_index = to;
        av_packet_rescale_ts(copy.get(), base, output->streams[to]->time_base);
        if (const int code = av_interleaved_write_frame(output, copy.get()); code < 0) {
            problem = QStringLiteral("the output could not be written (%1)").arg(avText(code));
            break;
        }
    }
    av_packet_unref(packet);
    return problem;
}

// Copies the inputs' packets in the order of their times until every input has ended, a stop
// is asked for (stopped), or a fault ends the copy (returned).
QString copyPackets(std::vector<OpenInput> &inputs, AVFormatContext *output, RunFlags &flags,
                    const std::function<void(int)> &progress, bool &cutShort, bool &stopped)
{
    QString problem;
    const bool wholeFile = inputs.size() == 1;
    for (OpenInput &input : inputs) {
        if (!input.used)
            input.ended = true;
        else if (problem.isEmpty())
            problem = readAhead(input, wholeFile, cutShort);
    }
    int secondsShown = -1;
    while (problem.isEmpty()) {
        if (flags.m_bStopRequested.load() != 0) {
            flags.m_bStopRequested.exchange(0);
            stopped = true;
            break;
        }
        OpenInput *earliest = nullptr;
        for (OpenInput &input : inputs) {
            if (!input.ended && (!earliest || nextTime(input) < nextTime(*earliest)))
                earliest = &input;
        }
        if (!earliest)
            break;
        int seconds = -1;
        problem = writeNext(*earliest, output, seconds);
        if (seconds > secondsShown && progress) {
            secondsShown = seconds;
            progress(seconds);
        }
        if (problem.isEmpty())
            problem = readAhead(*earliest, wholeFile, cutShort);
    }
    return problem;
}

} // namespace

int StreamCopier::copy(const StreamCopyCommand &command)
{
    m_cutShort = false;
    m_error.clear();
    const auto fail = [this](const QString &why) {
        m_error = why;
        return 0;
    };
    const QByteArray outputPath = command.output.toUtf8();
    if (command.inputs.isEmpty())
        return fail(QStringLiteral("nothing to copy"));

    std::vector<OpenInput> inputs(size_t(command.inputs.size()));
    for (qsizetype k = 0; k < command.inputs.size(); ++k) {
        if (const QString problem = openInput(command.inputs.at(k), inputs[size_t(k)]); !problem.isEmpty())
            return fail(problem);
    }

    AVFormatContext *made = nullptr;
    const QByteArray muxer = command.muxer.toUtf8();
    const int code = avformat_alloc_output_context2(&made, nullptr, muxer.isEmpty() ? nullptr : muxer.constData(),
                                                    outputPath.constData());
    if (code < 0 || !made)
        return fail(QStringLiteral("the container %1 cannot be written (%2)").arg(command.muxer, avText(code)));
    OutputContext output(made);
    QString problem = setUpStreams(command, inputs, output.get());
    if (problem.isEmpty())
        problem = startOutput(command, outputPath, output.get());
    if (!problem.isEmpty())
        return fail(problem);

    bool stopped = false;
    problem = copyPackets(inputs, output.get(), m_flags, m_progress, m_cutShort, stopped);
    if (const int ended = av_write_trailer(output.get()); ended < 0 && problem.isEmpty())
        problem = QStringLiteral("the output could not be finished (%1)").arg(avText(ended));
    if (!problem.isEmpty())
        return fail(problem);
    return stopped ? -1 : 1;
}
