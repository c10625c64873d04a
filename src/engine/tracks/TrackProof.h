#pragma once

#include <QStringList>

#include "engine/SourceFacts.h"
#include "engine/tracks/TrackPlan.h"

/// The proof that a written output carries the tracks, chapters and date its plan promised.
namespace TrackProof {

/// What the output lacks, one text each ("2 sound tracks promised, 1 written"); empty when it
/// carries all, or when the plan promised nothing of its own.
QStringList mismatches(const TrackPlan &promised, const SourceFacts &written);

} // namespace TrackProof
