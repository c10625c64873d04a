/*
 * Works out how much of each side a converted picture loses, then derives the filter, the
 * remaining size and the wording from that one box. The box is rounded and limited in stored
 * pixels first, and only the filter turns it to the upright picture. The functions that take a box
 * do not check it again, so they should be given the result of box().
 */
#include "engine/plan/PictureCrop.h"

#include <algorithm>

namespace PictureCrop {

namespace {

using Crop = PictureChoices::Crop;
using CropBox = PictureMeasures::CropBox;

int evenDown(int value)
{
    return std::max(0, value) / 2 * 2;
}

// Each side even, none beyond the picture: at least two pixels of each side stay.
CropBox within(CropBox box, int width, int height)
{
    // The first side of each pair is limited first and the second gets what is left. With a height
    // of 1080, top 1000 and bottom 200 become 1000 and 78, which leaves 2 rows.
    box.top = std::min(evenDown(box.top), evenDown(height - 2));
    box.bottom = std::min(evenDown(box.bottom), evenDown(height - 2 - box.top));
    box.left = std::min(evenDown(box.left), evenDown(width - 2));
    box.right = std::min(evenDown(box.right), evenDown(width - 2 - box.left));
    return box;
}

bool knownPicture(const SourceFacts &source)
{
    return source.known && source.hasVideo && source.video.width > 0 && source.video.height > 0;
}

bool measuredCrop(Crop crop)
{
    return crop == Crop::Automatic || crop == Crop::Always;
}

// The box as the encoder's filters see the picture: turned upright (a counter-clockwise turn,
// as the file's display matrix gives it).
CropBox turned(const CropBox &box, int rotation)
{
    // The fields run top, bottom, left, right. After a quarter turn counter-clockwise the stored
    // right edge is on top and the stored top edge on the left. Any other rotation value leaves
    // the box unturned.
    switch (rotation) {
    case 90:
        return {box.right, box.left, box.top, box.bottom, box.measured};
    case 180:
        return {box.bottom, box.top, box.right, box.left, box.measured};
    case 270:
        return {box.left, box.right, box.bottom, box.top, box.measured};
    default:
        return box;
    }
}

} // namespace

CropBox box(const PlanRequest &request)
{
    const SourceFacts &source = request.source;
    const PictureChoices &picture = request.settings.picture;
    if (!knownPicture(source))
        return {};
    if (picture.crop == Crop::Custom) {
        CropBox typed{picture.cropTop, picture.cropBottom, picture.cropLeft, picture.cropRight, true};
        return within(typed, source.video.width, source.video.height);
    }
    // Without a finished measurement nothing is cut, even when the crop is set to Always.
    if (measuredCrop(picture.crop) && request.picture.bars.measured)
        return within(request.picture.bars, source.video.width, source.video.height);
    return {};
}

// Asks for the box after rounding and limiting, so a copy is given up only for a crop that would
// really be made.
QString forcedReason(const PlanRequest &request)
{
    if (request.settings.picture.crop == Crop::Automatic || box(request).empty())
        return {};
    return QStringLiteral("it is cropped");
}

SourceFacts::Video kept(const SourceFacts::Video &video, const CropBox &box)
{
    SourceFacts::Video cropped = video;
    cropped.width = video.width - box.left - box.right;
    cropped.height = video.height - box.top - box.bottom;
    return cropped;
}

FilterChain filter(const SourceFacts::Video &video, const CropBox &box)
{
    if (box.empty())
        return {};
    const CropBox upright = turned(box, video.rotation);
    // A quarter turn swaps the sides. A stored 1920x1080 picture turned by 90, with left 100 and
    // right 20, is 1080x1920 upright and loses 20 at the top and 100 at the bottom, giving
    // "1080:1800:0:20".
    const bool sideways = video.rotation == 90 || video.rotation == 270;
    const int width = (sideways ? video.height : video.width) - upright.left - upright.right;
    const int height = (sideways ? video.width : video.height) - upright.top - upright.bottom;
    return {{QStringLiteral("crop"),
             QStringLiteral("%1:%2:%3:%4").arg(width).arg(height).arg(upright.left).arg(upright.top),
             {},
             {}}};
}

// The numbers are those of the stored picture, not the upright one. With bars on all sides the top
// and bottom pair comes first, as in "bars 140/140, 20/20".
QString text(const SourceFacts::Video &video, const CropBox &box)
{
    if (box.empty())
        return {};
    const SourceFacts::Video cropped = kept(video, box);
    const bool letterbox = box.top || box.bottom;
    const bool pillarbox = box.left || box.right;
    QStringList bars;
    if (letterbox)
        bars << QStringLiteral("%1/%2").arg(box.top).arg(box.bottom);
    if (pillarbox)
        bars << QStringLiteral("%1/%2").arg(box.left).arg(box.right);
    return QStringLiteral("crop: %1x%2, bars %3")
            .arg(cropped.width)
            .arg(cropped.height)
            .arg(bars.join(QStringLiteral(", ")));
}

QString note(const PlanRequest &request, const EncodePlan &plan)
{
    const StreamPlan *video = plan.first(StreamPlan::Kind::Video);
    const PictureMeasures::CropBox bars = request.picture.bars;
    // Silent for a typed crop, and for a picture that does not come from a source stream.
    if (!video || video->sourceStream < 0 || !measuredCrop(request.settings.picture.crop) ||
        !bars.measured || bars.empty())
        return {};
    if (video->action == StreamPlan::Action::Copy)
        return QStringLiteral("bars kept: the picture is copied");
    if (video->action != StreamPlan::Action::Convert)
        return {};
    // Uses the limited box and not the raw bars, so the note gives the numbers the filter works
    // from.
    return text(request.source.video, box(request));
}

} // namespace PictureCrop
