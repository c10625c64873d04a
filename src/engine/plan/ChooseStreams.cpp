#include "engine/plan/PlanStages.h"

#include "engine/plan/ForcedConversion.h"
#include "engine/plan/ProfileTarget.h"

namespace {

using Action = StreamPlan::Action;
using Kind = StreamPlan::Kind;

// Streams we know how to check: anything else is always encoded.
bool copyableVideo(const QString &codec)
{
    return codec == QLatin1String("h264") || codec == QLatin1String("hevc") ||
           codec == QLatin1String("vp9") || codec == QLatin1String("av1");
}

bool copyableAudio(const QString &codec)
{
    return codec == QLatin1String("aac") || codec == QLatin1String("mp3") ||
           codec == QLatin1String("opus") || codec == QLatin1String("flac") ||
           codec == QLatin1String("ac3");
}

// A copied stream keeps what only tells the container how to store it.
CodecChoice copyOptions(bool picture, const CodecChoice &profile)
{
    CodecChoice kept = CodecChoice::copy(picture);
    for (const CodecOption &option : profile.options) {
        if (option.name == QLatin1String("-sn") || option.name == QLatin1String("-dn"))
            kept.options.append({option.name, {}});
        else if ((option.name == QLatin1String("-tag:v") || option.name == QLatin1String("-movflags") ||
                  option.name == QLatin1String("-brand")) &&
                 !option.isSwitch())
            kept.options.append(option);
    }
    return kept;
}

// What a copy of one kind of stream would have to get past; empty when nothing stands in its
// way. The target's codec is checked first: a stream we cannot check is never copied.
struct CopyCheck
{
    bool mayCopy = false;   // nothing the user changed asks for an encoding
    bool checkable = false; // the target's codec is one whose fit we can check
    QString codec;          // the target's codec
    QStringList misfits;    // how the source's stream differs from the target

    bool fits() const { return checkable && misfits.isEmpty(); }
    QString refusal() const
    {
        if (!mayCopy)
            return QStringLiteral("its options ask for it to be encoded");
        if (!checkable)
            return QStringLiteral("%1 is always encoded").arg(TargetFit::codecName(codec));
        return misfits.join(QStringLiteral(", "));
    }
};

StreamPlan streamOf(Kind kind, bool profileKeeps, bool sourceHas, bool sourceKnown, bool copies,
                    const QString &refusal)
{
    const QString what = kind == Kind::Video ? QStringLiteral("picture") : QStringLiteral("sound");
    StreamPlan stream;
    stream.kind = kind;
    stream.sourceStream = sourceHas ? 0 : -1;
    if (copies) {
        stream.action = Action::Copy;
    } else if (!profileKeeps) {
        stream.action = Action::Drop;
        stream.reason = QStringLiteral("the profile makes no %1").arg(what);
    } else if (sourceKnown && !sourceHas) {
        stream.action = Action::Drop;
        stream.reason = QStringLiteral("the source has no %1").arg(what);
    } else {
        stream.action = Action::Convert;
        stream.reason = refusal;
    }
    return stream;
}

} // namespace

namespace PlanStages {

EncodePlan chooseStreams(const PlanContext &context, EncodePlan plan)
{
    const SourceFacts &source = context.source();
    const ProfileTarget &target = context.target;
    const PlanRequest &request = context.request;
    // Copying: only streams we can check, only where nothing the user changed asks otherwise,
    // and only when the check finds nothing that differs.
    const CopyCheck video{request.mayCopyVideo, copyableVideo(target.video.codec),
                          target.video.codec,
                          TargetFit::videoMismatches(source, target, TargetFit::Check::Copy)};
    const CopyCheck audio{request.mayCopyAudio, copyableAudio(target.audio.codec),
                          target.audio.codec,
                          TargetFit::audioMismatches(source, target, TargetFit::Check::Copy)};
    const bool videoFits = target.video.present && source.hasVideo && video.fits();
    const bool audioFits = target.audio.present && source.hasAudio && audio.fits();
    bool copyVideo = request.mayCopyVideo && videoFits;
    bool copyAudio = request.mayCopyAudio && audioFits;
    QString videoRefusal = video.refusal();
    QString audioRefusal = audio.refusal();
    if (context.sizeTarget) {
        // A size is kept by copying the picture when the file is within it already, with the
        // sound converted at the box's rate where it does not fit: the file as it is plus
        // that sound is more than the output can weigh. Sound is copied only with the picture.
        const bool soundConverted =
                target.audio.present && source.hasAudio && !(request.mayCopyAudio && audioFits);
        const double seconds = source.durationMs / 1000.0;
        const int soundKbps = context.audioKbps > 0 ? context.audioKbps : 128;
        const qint64 newSoundBytes = soundConverted ? qint64(soundKbps * 125.0 * seconds) : 0;
        const bool small = source.fileBytes > 0 && (!soundConverted || seconds > 0) &&
                           source.fileBytes + newSoundBytes <=
                                   qint64(context.videoRate.megabytes * 1e6 * 0.97);
        copyVideo = request.mayCopyVideo && videoFits && small && source.hasVideo;
        copyAudio = copyVideo && request.mayCopyAudio && audioFits;
        const QString sizeRefusal =
                !small ? QStringLiteral("the file is not within %1 MB")
                                 .arg(context.videoRate.megabytes)
                       : QStringLiteral("a size is kept by copying only the whole file");
        if (videoRefusal.isEmpty())
            videoRefusal = sizeRefusal;
        if (audioRefusal.isEmpty())
            audioRefusal = sizeRefusal;
    }

    // What asks for a conversion of a stream that fits, the one rule for every stage after.
    const ForcedConversion forced = ForcedConversion::of(context);
    if (copyVideo && forced.copiesCut) {
        plan.copyCut = request.copyCut;
        plan.stretchCodec = context.stretchCodec;
        plan.workPrefix = request.passLogPrefix;
    }
    if (copyVideo && !forced.picture.isEmpty()) {
        copyVideo = false;
        videoRefusal = forced.picture;
    }
    if (copyAudio && !forced.sound.isEmpty()) {
        copyAudio = false;
        audioRefusal = forced.sound;
    }

    StreamPlan picture = streamOf(Kind::Video, target.video.present, source.hasVideo, source.known,
                                  copyVideo, videoRefusal);
    if (copyVideo)
        picture.codec = copyOptions(true, context.videoCodec);
    StreamPlan sound = streamOf(Kind::Audio, target.audio.present, source.hasAudio, source.known,
                                copyAudio, audioRefusal);
    if (copyAudio)
        sound.codec = copyOptions(false, context.audioCodec);
    plan.streams = {picture, sound};
    return plan;
}

} // namespace PlanStages
