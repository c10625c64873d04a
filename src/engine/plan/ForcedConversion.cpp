#include "engine/plan/ForcedConversion.h"

#include <algorithm>

#include "engine/cut/CutSource.h"
#include "engine/plan/FieldTreatment.h"
#include "engine/plan/KeptTracks.h"
#include "engine/plan/PictureCrop.h"

namespace {

// A picture that fits is copied between the keyframes within each range, and only the frames
// on either side encoded, when those can be made to match the copy. Anything else copied would
// start at the keyframe before the in point, so it is converted; the sound always is, to end
// where the picture does.
void cutForces(const PlanContext &context, ForcedConversion &forced)
{
    const PlanRequest &request = context.request;
    const CutRangeList kept = keptRanges(request.cuts, request.source);
    if (kept.isEmpty())
        return; // nothing is made of it: the cut's stage says why
    const CopyCutFacts &copyCut = request.copyCut;
    const bool copiesSome = std::any_of(copyCut.ranges.begin(), copyCut.ranges.end(),
                                        [](const CopyCutRange &r) { return r.copies(); });
    forced.copiesCut = copyCut.joinable && copyCut.ranges.size() == kept.size() && copiesSome;
    forced.sound = QStringLiteral("it is cut");
    if (forced.copiesCut)
        return;
    // With no range running from one keyframe to the next there is nothing to copy, and the
    // cut is converted.
    QString why = QStringLiteral("no part of it runs from one keyframe to the next");
    if (!copyCut.joinable) {
        why = QStringLiteral("its picture cannot be joined to a copy");
        if (!copyCut.why.isEmpty() && copyCut.why != why)
            why += QStringLiteral(": ") + copyCut.why;
    }
    forced.picture = QStringLiteral("it is cut, and ") + why;
}

// "it is filtered (denoise, turned)": the filters the user asked for, in plain words.
QString filteredWhy(const PictureChoices &picture)
{
    QStringList names;
    if (picture.denoise != PictureChoices::Strength::Off)
        names << QStringLiteral("denoise");
    if (picture.sharpen != PictureChoices::Strength::Off)
        names << QStringLiteral("sharpen");
    if (picture.rotate != 0)
        names << QStringLiteral("turned");
    if (picture.flip != PictureChoices::Flip::None)
        names << QStringLiteral("mirrored");
    if (picture.grayscale)
        names << QStringLiteral("grey");
    return QStringLiteral("it is filtered (%1)").arg(names.join(QStringLiteral(", ")));
}

} // namespace

ForcedConversion ForcedConversion::of(const PlanContext &context)
{
    ForcedConversion forced;
    if (!context.request.cuts.isEmpty())
        cutForces(context, forced);
    // A filtered picture is made anew from end to end: no part of it can be a copy.
    if (context.request.settings.picture.filters()) {
        forced.copiesCut = false;
        if (forced.picture.isEmpty())
            forced.picture = filteredWhy(context.request.settings.picture);
    }
    const SourceFacts &source = context.source();
    // Tracks are chosen one by one only where the source is known.
    if (!source.known)
        return forced;
    const ContainerTracks holds = ContainerTracks::of(context.request.settings.strFormat);
    KeptTracks::Sound sound;
    if (context.target.audio.present && source.hasAudio)
        sound = KeptTracks::sound(context, holds);
    if (forced.sound.isEmpty() && !sound.kept.isEmpty() && KeptTracks::differFromFirst(sound))
        forced.sound = QStringLiteral("its sound tracks differ");
    // A picture whose fields are seen to is made anew, a cut's keyframe stretches too.
    if (const QString fields = FieldTreatment::of(context).forcesConversion();
        forced.picture.isEmpty() && source.hasVideo && !fields.isEmpty()) {
        forced.picture = fields;
        forced.copiesCut = false;
    }
    QStringList unused;
    if (forced.picture.isEmpty() && source.hasVideo &&
        KeptTracks::burned(context, sound.kept, true, &unused) >= 0)
        forced.picture = QStringLiteral("a subtitle is burned in");
    if (forced.picture.isEmpty() && source.hasVideo)
        forced.picture = PictureCrop::forcedReason(context.request);
    // A picture converted for any reason is converted whole: a cut's stretches copied between
    // its keyframes would come out without the burned subtitle or the crop the ends have.
    if (!forced.picture.isEmpty())
        forced.copiesCut = false;
    return forced;
}
