#include "engine/plan/PlanStages.h"

#include <algorithm>

#include "engine/tracks/TrackLanguage.h"
#include "engine/tracks/TrackPick.h"
#include "engine/tracks/ContainerTracks.h"

namespace {

using Action = StreamPlan::Action;
using Kind = StreamPlan::Kind;

// Every device profile names the codec level its player decodes; no format profile does.
bool isDeviceProfile(const ProfileTarget &target)
{
    return target.video.maxLevel > 0;
}

QString soundName(const SourceTrack &track)
{
    if (track.language.isEmpty())
        return QStringLiteral("Sound track %1").arg(track.number + 1);
    return TrackLanguage::name(track.language) + QStringLiteral(" sound");
}

void planSoundTracks(const PlanContext &context, const ContainerTracks &holds, EncodePlan &plan)
{
    const SourceFacts &source = context.source();
    StreamPlan *audio = plan.first(Kind::Audio);
    if (!audio || audio->action == Action::Drop || !source.hasAudio)
        return;
    QList<SourceTrack> tracks = source.tracks.sound;
    if (tracks.isEmpty()) {
        // Facts from before every track was probed: the first is all that is known.
        SourceTrack first;
        first.codec = source.audio.codec;
        first.channels = source.audio.channels;
        tracks << first;
    }
    const TrackChoice &choice = context.request.settings.tracks;
    QList<int> kept = TrackPick::sound(choice, tracks, isDeviceProfile(context.target));
    if (kept.isEmpty()) {
        plan.tracks.dropped << (choice.sound == TrackChoice::Sound::Tracks
                                        ? QStringLiteral("no sound track chosen: the first kept")
                                        : QStringLiteral("no sound in %1: the first track kept")
                                                  .arg(choice.soundLanguages.join(QStringLiteral(", "))));
        kept = {tracks.first().number};
    }
    while (kept.size() > std::max(holds.soundTracks, 1)) {
        const SourceTrack &track = tracks.at(kept.takeLast());
        plan.tracks.dropped.prepend(QStringLiteral("%1 dropped: %2 holds one sound track")
                                            .arg(soundName(track), holds.name));
    }
    plan.tracks.sound = kept;
    audio->sourceStream = kept.first();

    // The copy was checked against the first track; a kept track that differs from it is
    // encoded, and so are the others, as one set of sound words serves them all.
    if (audio->action == Action::Copy) {
        const SourceTrack &checked = tracks.first();
        for (const int number : std::as_const(kept)) {
            const SourceTrack &track = tracks.at(number);
            if (track.codec != checked.codec || track.channels != checked.channels) {
                audio->action = Action::Convert;
                audio->reason = QStringLiteral("its sound tracks differ");
                audio->codecOptions.clear();
                break;
            }
        }
    }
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
    StreamPlan *picture = plan.first(Kind::Video);
    if (picture && picture->action == Action::Copy) {
        picture->action = Action::Convert;
        picture->reason = QStringLiteral("a subtitle is burned in");
        picture->codecOptions.clear();
    }
}

void planBurn(const PlanContext &context, EncodePlan &plan)
{
    const TrackChoice &choice = context.request.settings.tracks;
    if (choice.burn == TrackChoice::Burn::None)
        return;
    if (choice.burn == TrackChoice::Burn::Automatic) {
        // Forced subtitles carry what the sound leaves untranslated and must show unasked; a
        // device's player shows no soft track unless asked (and MP4 keeps no forced flag its
        // players honour), so a device has them drawn into the picture unless the user chose
        // another burn-in, none, or left the track out.
        if (!isDeviceProfile(context.target) || !plan.tracks.video || !plan.first(Kind::Video))
            return;
        if (const int forced =
                    TrackPick::devicesForced(choice, context.source().tracks, plan.tracks.sound);
            forced >= 0)
            burnTrack(context.source().tracks, forced, plan);
        return;
    }
    StreamPlan *picture = plan.first(Kind::Video);
    const SourceTracks &tracks = context.source().tracks;
    const int place = TrackPick::burned(choice, tracks, plan.tracks.sound);
    const SourceTrack *track = place >= 0 ? &tracks.subtitles.at(place) : nullptr;
    const QString wanted =
            choice.burn == TrackChoice::Burn::Forced ? QStringLiteral("forced subtitles")
            : choice.burn == TrackChoice::Burn::Number
                    ? QStringLiteral("subtitle track %1").arg(choice.burnNumber)
                    : TrackLanguage::name(choice.burnLanguage) + QStringLiteral(" subtitles");
    if (!plan.tracks.video || !picture) {
        plan.tracks.dropped
                << QStringLiteral("%1 not burned in: the output has no picture").arg(wanted);
        return;
    }
    if (!track) {
        plan.tracks.dropped << QStringLiteral("%1 not burned in: the source has none").arg(wanted);
        return;
    }
    if (track->picture) {
        plan.tracks.dropped
                << QStringLiteral("%1 not burned in: only text subtitles are drawn").arg(wanted);
        return;
    }
    burnTrack(tracks, place, plan);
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
