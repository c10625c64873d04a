#pragma once

#include <QList>
#include <QStringList>

#include "engine/plan/PlanContext.h"
#include "engine/tracks/ContainerTracks.h"

/**
 * Which of the source's sound tracks the output keeps and which subtitle track it draws into
 * the picture, worked out alike for the copy decision (a kept track that differs from the one
 * checked, or a burned subtitle, asks for a conversion) and for the tracks' own stage.
 */
namespace KeptTracks {

struct Sound
{
    /// The source's sound tracks; the first alone when they were not all probed.
    QList<SourceTrack> tracks;
    QList<int> kept;     ///< their numbers, in output order
    QStringList dropped; ///< what the choice or the target leaves out, in plain words
};

/// Every device profile names the codec level its player decodes; no format profile does.
bool isDeviceProfile(const ProfileTarget &target);

/// The sound tracks kept of a source whose sound the output keeps.
Sound sound(const PlanContext &context, const ContainerTracks &holds);
/// A kept track differs from the first, against which a copy was checked.
bool differFromFirst(const Sound &sound);

/// The place among the source's subtitles of the track drawn into the picture; -1 for none, with
/// what was asked for and cannot be done added to `dropped`. `picture`: the output has one.
int burned(const PlanContext &context, const QList<int> &keptSound, bool picture, QStringList *dropped);

} // namespace KeptTracks
