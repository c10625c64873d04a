#include "engine/plan/CopyCutCommand.h"

#include "engine/encoders/ShellQuote.h"
#include "engine/cut/CutRanges.h"
#include "engine/plan/CutCommand.h"
#include "engine/plan/StreamWords.h"
#include "engine/plan/TrackWords.h"

namespace CopyCutCommand {

namespace {

// Seconds to the microsecond. A read that decodes keeps frames at or after the time, so it is
// taken at or below the frame's stamp; a copy starts at the keyframe at or before it, so it is
// taken at or above.
QString seconds(qint64 us)
{
    return QStringLiteral("%1.%2").arg(us / 1000000).arg(us % 1000000, 6, 10, QLatin1Char('0'));
}

// A path in the concat list: a URL of its own (a bare path would be read against the list's
// "data:" address), quoted so that no name can add a line of its own.
QString listFile(const QString &path)
{
    QString quoted = QStringLiteral("file:") + path;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QStringLiteral("file '%1'\n").arg(quoted);
}

// A stretch to encode: from a frame's stamp, so many frames, into a work file.
struct Stretch
{
    qint64 fromUs = 0;
    int frames = 0;
    QString file;
};

// One stretch, one run of the encoder: a run that made them all at once, one read of the
// source each, measured several times slower, its reads decoding on after their stretch ended.
EncodeStep encodeStep(const EncodePlan &plan, const QString &encoder, const Stretch &stretch, double share)
{
    QStringList args{encoder, QStringLiteral("-ss"), seconds(stretch.fromUs), QStringLiteral("-i"), plan.sourcePath,
                     QStringLiteral("-map"), QStringLiteral("0:V:0"), QStringLiteral("-an"), QStringLiteral("-sn"),
                     QStringLiteral("-dn"), QStringLiteral("-fps_mode"), QStringLiteral("passthrough"),
                     QStringLiteral("-frames:v"), QString::number(stretch.frames)};
    args << StreamWords::codecWords(plan.stretchCodec);
    args << QStringLiteral("-f") << QStringLiteral("mp4") << QStringLiteral("-y") << stretch.file;
    return EncodeStep{args, ShellQuote::join(args), share, true};
}

// The sound is cut and converted in a run of its own, beside the stretches, into a file the
// join then only copies: the encoder's start and end trims survive that copy where the file
// keeps them as the output does (MP4 and its kin, by an edit list), and where one sound track
// is kept. Anything else converts its sound in the join.
bool soundRunsApart(const EncodePlan &plan)
{
    static const QStringList movFamily{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("ipod"),
                                       QStringLiteral("3gp")};
    const StreamPlan *audio = plan.first(StreamPlan::Kind::Audio);
    return audio && audio->convertsSourceStream() && movFamily.contains(plan.container.muxer) &&
           (!plan.tracks.explicitMaps || plan.tracks.sound.size() == 1) && plan.tracks.cover < 0;
}

// The run that cuts and converts the sound alone, the source's reads numbered from 0.
EncodeStep soundStep(const EncodePlan &plan, CommandLine::CommandParts parts, const QString &file)
{
    parts.extraInputs.clear();
    parts.extraInputReads.clear();
    CutCommand::apply(parts, plan, true, 0);
    parts.format = QStringLiteral("mp4");
    parts.videoCodecOptions = QStringLiteral("-vn -sn -dn");
    parts.videoFilters.clear();
    parts.resolution.clear();
    parts.videoRate.clear();
    parts.frameRate.clear();
    parts.videoTags.clear();
    parts.passOptions.clear();
    parts.passLogFile.clear();
    parts.trackOptions = parts.filterGraph.isEmpty()
                                 ? QStringLiteral("-map 0:a:%1").arg(plan.first(StreamPlan::Kind::Audio)->sourceStream)
                                 : QString();
    parts.output = file;
    return EncodeStep{CommandLine::arguments(parts), CommandLine::displayText(parts), 0.4, true};
}

// The join's words for streams and tags when the sound comes from its own file: the joined
// picture (input 0) and that file's sound (input 2); the source, read once (input 1), gives
// only its tags.
QString copyJoinTracks(const TrackPlan &tracks)
{
    TrackInputs inputs;
    inputs.source = 1;
    inputs.mapsStreams = false;
    return QStringLiteral("-map 0:V:0 -map 2:a:0 ") + (tracks.explicitMaps ? TrackWords::of(tracks, inputs) : QString());
}

// The join's words for streams and tags when it cuts the sound itself: the joined picture is
// input 0, the source's reads come next (the first gives the tags) and the files beside it last.
TrackInputs joinInputs(int reads, bool graph)
{
    TrackInputs inputs;
    inputs.source = reads > 0 ? 1 : 0;
    inputs.firstFile = 1 + reads;
    inputs.mapsStreams = !graph;
    return inputs;
}

QList<StreamCopyCommand::Input> joinReads(const EncodePlan &plan, const QString &concat, qint64 sourceSeekUs)
{
    StreamCopyCommand::Input list{QStringLiteral("data:,") + concat, QStringLiteral("concat"),
                                  {{QStringLiteral("safe"), QStringLiteral("0")},
                                   {QStringLiteral("protocol_whitelist"), QStringLiteral("file,data")},
                                   {QStringLiteral("auto_convert"), QStringLiteral("0")}},
                                  0};
    return {list, StreamCopyCommand::Input{plan.sourcePath, {}, {}, sourceSeekUs}};
}

// The join when the sound was cut apart: nothing in it but copies of the three files.
EncodeStep joinWithSoundApart(const EncodePlan &plan, CommandLine::CommandParts parts, const CopyStep::RunStreams &run,
                              const QString &concat, const QString &sound)
{
    // Read from the first range's start, as the join that converts the sound reads it: the
    // tags are the same, and the chapters move with it.
    parts.sourceReads = QStringList{QStringLiteral("-ss ") + CutRanges::encoderSeconds(plan.cuts.first().inMs)};
    parts.extraInputs = QStringList{sound};
    parts.extraInputReads.clear();
    CopyStep::RunStreams joined = run;
    joined.audio.codec = CodecChoice::copy(false);
    joined.audio.filters.clear();
    joined.audio.rate = {};
    joined.audio.sampleRate = 0;
    parts.audioCodecOptions = StreamWords::codec(joined.audio.codec);
    parts.audioFilters.clear();
    parts.audioRate.clear();
    parts.sampleRate.clear();
    parts.trackOptions = copyJoinTracks(plan.tracks);
    EncodeStep join{CommandLine::arguments(parts), CommandLine::displayText(parts), 0.1, true};
    join.kind = EncodeStep::Kind::Join;
    QList<StreamCopyCommand::Input> reads = joinReads(plan, concat, plan.cuts.first().inMs * 1000);
    reads << StreamCopyCommand::Input{sound, {}, {}, 0};
    join.copy = CopyStep::withSoundOf(plan, joined, reads, 1, 2);
    return join;
}

// The join that cuts and converts the sound itself, reading the source once per range.
EncodeStep joinCuttingSound(const EncodePlan &plan, CommandLine::CommandParts parts, const CopyStep::RunStreams &run,
                            const QString &concat, double share)
{
    CutCommand::apply(parts, plan, true, 1);
    const int reads = int(parts.sourceReads.size());
    const bool graph = !parts.filterGraph.isEmpty();
    const TrackInputs inputs = joinInputs(reads, graph);
    const StreamPlan *audio = plan.first(StreamPlan::Kind::Audio);
    if (graph) {
        // Several ranges: the sound is the graph's, the picture the joined input's.
        parts.trackOptions = plan.tracks.explicitMaps ? TrackWords::of(plan.tracks, inputs) : QString();
        parts.maps = QStringLiteral("-map 0:V:0 ") + parts.maps;
    } else if (!plan.tracks.explicitMaps) {
        parts.trackOptions = QStringLiteral("-map 0:V:0");
        if (audio && audio->convertsSourceStream())
            parts.trackOptions += QStringLiteral(" -map %1:a:%2").arg(inputs.source).arg(audio->sourceStream);
    } else {
        parts.trackOptions = TrackWords::of(plan.tracks, inputs);
    }
    EncodeStep join{CommandLine::arguments(parts), CommandLine::displayText(parts), share, true};
    join.kind = EncodeStep::Kind::Join;
    // Only a join that cuts no sound is a copy: a join reading the source from a point is a cut.
    if (reads == 0 && !graph)
        join.copy = CopyStep::of(plan, run, joinReads(plan, concat, 0), inputs);
    return join;
}

} // namespace

QList<EncodeStep> steps(const EncodePlan &plan, CommandLine::CommandParts parts, const CopyStep::RunStreams &run,
                        QStringList *workFiles)
{
    QStringList unused;
    if (!workFiles)
        workFiles = &unused;
    QList<EncodeStep> list;
    const QString &prefix = plan.workPrefix;
    QList<Stretch> stretches;
    QString concat = QStringLiteral("ffconcat version 1.0\n");
    for (qsizetype k = 0; k < plan.copyCut.ranges.size(); ++k) {
        const CopyCutRange &r = plan.copyCut.ranges.at(k);
        if (r.headFrames > 0) {
            const QString head = QStringLiteral("%1-cut%2-head.mp4").arg(prefix).arg(k + 1);
            stretches << Stretch{r.inUs, r.headFrames, head};
            concat += listFile(head) +
                      QStringLiteral("duration %1\n").arg(seconds((r.copyFromUs >= 0 ? r.copyFromUs : r.outUs) - r.inUs));
        }
        if (r.copies()) {
            concat += listFile(plan.sourcePath) + QStringLiteral("inpoint %1\n").arg(seconds(r.copyFromUs + 1));
            if (r.copyToDtsUs >= 0)
                concat += QStringLiteral("outpoint %1\n").arg(seconds(r.copyToDtsUs));
            concat += QStringLiteral("duration %1\n").arg(seconds(r.copyToUs - r.copyFromUs));
        }
        if (r.copyFromUs >= 0 && r.tailFrames > 0) {
            const QString tail = QStringLiteral("%1-cut%2-tail.mp4").arg(prefix).arg(k + 1);
            stretches << Stretch{r.copyToUs, r.tailFrames, tail};
            concat += listFile(tail) + QStringLiteral("duration %1\n").arg(seconds(r.outUs - r.copyToUs));
        }
    }
    // Half the bar for the encoded stretches, shared by their frames; half for the joining.
    qint64 frames = 0;
    for (const Stretch &s : stretches)
        frames += s.frames;
    for (const Stretch &s : stretches) {
        list << encodeStep(plan, parts.encoder, s, 0.5 * s.frames / double(std::max<qint64>(1, frames)));
        *workFiles << s.file;
    }

    const bool soundApart = soundRunsApart(plan);
    const QString sound = prefix + QStringLiteral("-cut-sound.m4a");
    if (soundApart) {
        list << soundStep(plan, parts, sound);
        *workFiles << sound;
    }
    // Every run so far starts at once: none reads another's file. The join, which reads them
    // all, waits for them.
    for (qsizetype k = 0; k + 1 < list.size(); ++k)
        list[k].runsWithNext = true;
    parts.leadingReadWords = QStringLiteral("-f concat -safe 0 -protocol_whitelist file,data -auto_convert 0");
    parts.leadingInput = QStringLiteral("data:,") + concat;

    list << (soundApart ? joinWithSoundApart(plan, parts, run, concat, sound)
                        : joinCuttingSound(plan, parts, run, concat, list.isEmpty() ? 1.0 : 0.5));
    return list;
}

} // namespace CopyCutCommand
