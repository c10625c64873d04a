#pragma once

#include <QString>

#include "engine/PictureMeasures.h"
#include "engine/SourceFacts.h"
#include "engine/plan/EncodePlan.h"
#include "engine/plan/PlanRequest.h"
#include "engine/plan/StreamValues.h"

/**
 * What of the stored picture a converted picture keeps: the rule of the crop, read by the
 * picture's stage (the filter, and the size that follows the picture kept), by the one rule of
 * what forces a conversion, and by the entry's note. Boxes are in pixels of the stored
 * picture, as measuring finds them and as the user types them.
 */
namespace PictureCrop {

/// What is cut off a converted picture: None nothing; Custom the user's four numbers, checked
/// against the picture (never beyond it, even); Automatic and Always the bars measured. Empty
/// for none, and where the picture's size is not known.
PictureMeasures::CropBox box(const PlanRequest &request);

/// Why a picture that could be copied is converted for its crop ("it is cropped"); empty when
/// it is not: Automatic crops only a picture converted anyway.
QString forcedReason(const PlanRequest &request);

/// The stored picture once cropped, as every filter after the crop sees it: its sample shape,
/// turn and the rest as they were.
SourceFacts::Video kept(const SourceFacts::Video &video, const PictureMeasures::CropBox &box);

/// The crop filter ("crop=w:h:x:y") in the frame the filters get, which the encoder has turned
/// upright first; none for an empty box.
FilterChain filter(const SourceFacts::Video &video, const PictureMeasures::CropBox &box);

/// The crop in a few words: "crop: 1920x800, bars 140/140" (the size kept, then the bars top
/// and bottom, or left and right); empty for an empty box.
QString text(const SourceFacts::Video &video, const PictureMeasures::CropBox &box);

/// What an entry's note says of its crop once planned: the crop of measured bars, or that the
/// bars were kept because the picture is copied; empty when there is nothing to say.
QString note(const PlanRequest &request, const EncodePlan &plan);

} // namespace PictureCrop
