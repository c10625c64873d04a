#include "engine/plan/PlanStages.h"

#include <algorithm>

#include "engine/plan/KeptTracks.h"
#include "engine/tracks/TrackPick.h"
#include "engine/tracks/ContainerTracks.h"

namespace {

using Action = StreamPlan::Action;
using Kind = StreamPlan::Kind;

using KeptTracks::isDeviceProfile;

void planSoundTracks(const PlanContext &context, const ContainerTracks &holds, EncodePlan &plan)
{
    StreamPlan *audio = plan.first(Kind::Audio);
    if (!audio || audio->action == Action::Drop || !context.source().hasAudio)
        return;
    const KeptTracks::Sound sound = KeptTracks::sound(context, holds);
    plan.tracks.dropped << sound.dropped;
    plan.tracks.sound = sound.kept;
    audio->sourceStream = sound.kept.first();
}

// Matroska takes these as they are (a copy of MP4's mov_text fails to start).
bool matroskaTakes(const SourceTrack &track)
{
    static const QStringList codecs{
            "subrip",      "ass", "ssa", "webvtt", "text", "dvd_subtitle", "hdmv_pgs_subtitle",
            "dvb_subtitle"};
    return codecs.contains(track.codec);
}

// Text subtitles the encoder can read to write them in another form.
bool convertibleText(const SourceTrack &track)
{
    static const QStringList codecs{"subrip",   "ass",      "ssa",       "webvtt",     "mov_text",
                                    "text",     "microdvd", "subviewer", "subviewer1", "sami",
                                    "realtext", "jacosub",  "mpl2",      "pjs",        "vplayer",
                                    "stl",      "eia_608"};
    return codecs.contains(track.codec);
}

// One subtitle codec serves every kept track: Matroska copies what it takes and has the rest
// written as SubRip, which only works when no picture track is copied beside them.
void settleSubtitleCodec(EncodePlan &plan, const ContainerTracks &holds)
{
    QList<SourceTrack> &kept = plan.tracks.subtitles;
    QStringList unconvertible;
    if (plan.tracks.subtitleCodec != QLatin1String("copy")) {
        for (qsizetype i = kept.size() - 1; i >= 0; --i) {
            if (!kept.at(i).picture && !convertibleText(kept.at(i)))
                unconvertible.prepend(kept.takeAt(i).codec);
        }
    } else if (!std::all_of(kept.cbegin(), kept.cend(), matroskaTakes)) {
        const bool pictures = std::any_of(kept.cbegin(), kept.cend(),
                                          [](const SourceTrack &t) { return t.picture; });
        if (!pictures) {
            plan.tracks.subtitleCodec = QStringLiteral("srt");
            for (qsizetype i = kept.size() - 1; i >= 0; --i) {
                if (!convertibleText(kept.at(i)))
                    unconvertible.prepend(kept.takeAt(i).codec);
            }
        } else {
            for (qsizetype i = kept.size() - 1; i >= 0; --i) {
                if (!matroskaTakes(kept.at(i)))
                    unconvertible.prepend(kept.takeAt(i).codec);
            }
        }
    }
    unconvertible.removeDuplicates();
    for (const QString &codec : std::as_const(unconvertible))
        plan.tracks.dropped << QStringLiteral(
                                       "%1 subtitles dropped: %2 cannot hold them as they are")
                                       .arg(codec, holds.name);
    if (kept.isEmpty())
        plan.tracks.subtitleCodec.clear();
}

void burnTrack(const SourceTracks &tracks, int place, EncodePlan &plan)
{
    plan.tracks.burns = true;
    plan.tracks.burned = tracks.subtitles.at(place);
    plan.tracks.burnedPlace = place;
}

void planBurn(const PlanContext &context, EncodePlan &plan)
{
    const int place = KeptTracks::burned(context, plan.tracks.sound,
                                         plan.tracks.video && plan.first(Kind::Video), &plan.tracks.dropped);
    if (place >= 0)
        burnTrack(context.source().tracks, place, plan);
}

void planSubtitles(const PlanContext &context, const ContainerTracks &holds, EncodePlan &plan)
{
    const SourceFacts &source = context.source();
    const TrackChoice &choice = context.request.settings.tracks;
    if (choice.subtitles == TrackChoice::Subtitles::None || source.tracks.subtitles.isEmpty())
        return;
    bool droppedText = false;
    bool droppedPicture = false;
    const QList<SourceTrack> &subtitles = source.tracks.subtitles;
    for (qsizetype place = 0; place < subtitles.size(); ++place) {
        const SourceTrack &track = subtitles.at(place);
        if (plan.tracks.burns && place == plan.tracks.burnedPlace)
            continue;
        if (!TrackPick::subtitle(choice, subtitles, int(place)))
            continue;
        // Subtitles go with a picture; a sound-only output has no place for them.
        const QString codec = !plan.tracks.video ? QString()
                              : track.picture    ? holds.pictureSubtitles
                                                 : holds.textSubtitles;
        if (codec.isEmpty()) {
            (track.picture ? droppedPicture : droppedText) = true;
            continue;
        }
        SourceTrack kept = track;
        // A device's player shows its default subtitle track unasked: only the lines that are
        // to be shown anyway (forced) may be made so.
        if (isDeviceProfile(context.target) && !kept.forced)
            kept.isDefault = false;
        plan.tracks.subtitles << kept;
        plan.tracks.subtitleCodec = codec;
    }
    settleSubtitleCodec(plan, holds);
    const bool holdsNone = !plan.tracks.video ||
                           (holds.textSubtitles.isEmpty() && holds.pictureSubtitles.isEmpty());
    if (holdsNone && (droppedText || droppedPicture)) {
        plan.tracks.dropped << QStringLiteral("subtitles dropped: %1 holds none").arg(holds.name);
    } else if (droppedPicture) {
        plan.tracks.dropped << QStringLiteral(
                                       "picture subtitles dropped: %1 holds text subtitles only")
                                       .arg(holds.name);
    } else if (droppedText) {
        plan.tracks.dropped << QStringLiteral(
                                       "text subtitles dropped: %1 holds picture subtitles only")
                                       .arg(holds.name);
    }
}

// A cut reads the source from its in point and trims what it decodes; subtitles are not
// decoded, so they would keep their own times, and a track drawn into the picture would be
// drawn at the wrong ones. Several ranges are joined by one graph of one picture and one sound.
void keepWhatACutCarries(EncodePlan &plan)
{
    TrackPlan &tracks = plan.tracks;
    if (tracks.keepsSubtitles() || tracks.burns)
        tracks.dropped << QStringLiteral("subtitles dropped: a cut keeps none");
    tracks.subtitles.clear();
    tracks.burns = false;
    if (plan.cuts.size() > 1 && tracks.sound.size() > 1) {
        tracks.dropped << QStringLiteral("%1 more sound tracks dropped: a cut of several ranges keeps one")
                                  .arg(tracks.sound.size() - 1);
        tracks.sound = {tracks.sound.first()};
    }
}

} // namespace

namespace PlanStages {

EncodePlan planTracks(const PlanContext &context, EncodePlan plan)
{
    const SourceFacts &source = context.source();
    if (!source.known)
        return plan;
    const ContainerTracks holds = ContainerTracks::of(context.request.settings.strFormat);
    const SourceTracks &tracks = source.tracks;
    plan.tracks.explicitMaps = true;
    const StreamPlan *picture = plan.first(Kind::Video);
    plan.tracks.video = picture && picture->action != Action::Drop && source.hasVideo;
    planSoundTracks(context, holds, plan);
    planBurn(context, plan);
    planSubtitles(context, holds, plan);
    // A subtitle file that cannot be read is no track, but the user put it there.
    if (plan.tracks.video)
        plan.tracks.dropped << tracks.leftOut;
    if (!plan.cuts.isEmpty())
        keepWhatACutCarries(plan);
    if (plan.tracks.keepsSubtitles()) {
        plan.tracks.subtitleFlags = holds.subtitleFlags;
        plan.tracks.setsSubtitleFlagsAfter = holds.marksFirstSubtitle;
    }

    if (tracks.coverPicture) {
        // A video's picture is its own; its cover would have to be a second picture stream of
        // the encoder's choosing, so only sound files keep one.
        if (!plan.cuts.isEmpty())
            plan.tracks.dropped << QStringLiteral("cover picture dropped: a cut keeps none");
        else if (!plan.tracks.video && holds.cover && tracks.coverNumber >= 0)
            plan.tracks.cover = tracks.coverNumber;
        else
            plan.tracks.dropped << (plan.tracks.video
                                            ? QStringLiteral("cover picture dropped: a video keeps none here")
                                            : QStringLiteral("cover picture dropped: %1 holds none").arg(holds.name));
    }
    plan.tracks.chapters = holds.chapters && tracks.chapters > 0;
    if (tracks.chapters > 0 && !holds.chapters)
        plan.tracks.dropped << QStringLiteral("chapters dropped: %1 holds none").arg(holds.name);
    plan.tracks.recordingDate = holds.recordingDate && !tracks.creationTime.isEmpty();
    if (!tracks.creationTime.isEmpty() && !holds.recordingDate)
        plan.tracks.dropped
                << QStringLiteral("recording date dropped: %1 holds none").arg(holds.name);
    if (context.request.settings.tracks.stripPlace) {
        // Every key a place is written under: MP4's own, its language variant, Apple's.
        if (!tracks.location.isEmpty())
            plan.tracks.clearedTags << QStringLiteral("location") << QStringLiteral("location-eng")
                                    << QStringLiteral("com.apple.quicktime.location.ISO6709");
        plan.tracks.clearedTags << tracks.deviceTags;
    }
    return plan;
}

} // namespace PlanStages
