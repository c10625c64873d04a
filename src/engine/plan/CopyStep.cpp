#include "engine/plan/CopyStep.h"

#include <algorithm>

namespace CopyStep {

namespace {

using Map = StreamCopyCommand::Map;

// The codec options a copy carries: a switch that leaves subtitles out and the muxer's flags.
bool copyCarries(const CodecOption &option)
{
    return (option.name == QLatin1String("-sn") && option.isSwitch()) ||
           (option.name == QLatin1String("-movflags") && !option.isSwitch());
}

// A stream whose values ask for nothing but its packets as they are (or, for one not mapped,
// nothing at all).
bool onlyCopies(const StreamPlan &stream)
{
    const CodecChoice &codec = stream.codec;
    return (codec.codecOption.isEmpty() || codec.isCopy()) &&
           std::all_of(codec.options.cbegin(), codec.options.cend(), copyCarries) && stream.filters.isEmpty() &&
           !stream.size.isValid() && stream.rate.isOwn() && stream.frameRate.kind == FrameRateRule::Kind::Keep &&
           stream.tags.isEmpty() && stream.sampleRate == 0;
}

// Every track mapped one by one and the tags kept from an input: anything else is left to the
// encoder's own choice, which is not repeated here. Subtitles, a cover and a burned track ask
// for flags, codecs or a picture the copy does not make.
bool tracksAreCopied(const TrackPlan &tracks)
{
    return tracks.explicitMaps && !tracks.keepsSubtitles() && tracks.cover < 0 && !tracks.burns &&
           (tracks.subtitleCodec.isEmpty() || tracks.subtitleCodec == QLatin1String("copy"));
}

std::optional<StreamCopyCommand> command(const EncodePlan &plan, const RunStreams &streams,
                                         const QList<StreamCopyCommand::Input> &inputs,
                                         const QList<Map> &maps, int tagsFrom)
{
    if (!tracksAreCopied(plan.tracks) || !onlyCopies(streams.video) || !onlyCopies(streams.audio) ||
        maps.isEmpty() || plan.container.muxer.isEmpty() || plan.workPath.startsWith(QLatin1Char('-')))
        return std::nullopt;
    for (const Map &map : maps) {
        // A mapped stream must be copied; one read from a point is a cut of it.
        const StreamPlan &stream = map.kind == 'a' ? streams.audio : streams.video;
        if (!stream.codec.isCopy() || inputs.at(map.input).seekUs != 0)
            return std::nullopt;
    }
    StreamCopyCommand copy;
    copy.inputs = inputs;
    copy.output = plan.workPath;
    copy.muxer = plan.container.muxer;
    copy.maps = maps;
    copy.tagsFrom = tagsFrom;
    for (const CodecChoice *codec : {&streams.video.codec, &streams.audio.codec}) {
        for (const CodecOption &option : codec->options) {
            if (option.name == QLatin1String("-movflags"))
                copy.movflags = option.value;
            else
                copy.subtitlesOff = true;
        }
    }
    for (const QString &key : plan.tracks.clearedTags)
        copy.tags.append({key, QString()});
    return copy;
}

} // namespace

std::optional<StreamCopyCommand> of(const EncodePlan &plan, const RunStreams &streams,
                                    const QList<StreamCopyCommand::Input> &inputs,
                                    const TrackInputs &numbers)
{
    QList<Map> maps;
    if (plan.tracks.video && numbers.mapsStreams)
        maps << Map{'V', 0, numbers.picture};
    for (const int number : plan.tracks.sound) {
        if (numbers.mapsStreams)
            maps << Map{'a', number, numbers.source};
    }
    return command(plan, streams, inputs, maps, numbers.source);
}

std::optional<StreamCopyCommand> withSoundOf(const EncodePlan &plan, const RunStreams &streams,
                                             const QList<StreamCopyCommand::Input> &inputs,
                                             int tagsFrom, int soundInput)
{
    return command(plan, streams, inputs, {Map{'V', 0, 0}, Map{'a', 0, soundInput}}, tagsFrom);
}

} // namespace CopyStep
