/*
 * Supplies encoder arguments as plain text, a fixed tone-mapping chain and a quality lookup, with
 * no state beyond a constant table.
 */
#include "engine/plan/PictureWords.h"

#include <algorithm>

namespace EncodePlanner {

QString toneMapFilter()
{
    // Order matters: light is made linear in float RGB before the primaries change and the tone
    // curve, and only then gets the BT.709 transfer and 8-bit 4:2:0.
    return QStringLiteral(
            "zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,"
            "tonemap=tonemap=hable:desat=0,zscale=t=bt709:m=bt709:r=tv,format=yuv420p");
}

QString qualityArguments(const QString &encoder, int quality)
{
    // Per encoder: high, standard, low. Standard is each encoder's own default where it has one.
    struct Scale
    {
        const char *encoder;
        int levels[3];
        const char *format;
    };
    static const Scale scales[] = {
            {"libx264", {20, 23, 28}, "-crf %1"},
            {"libx265", {23, 27, 31}, "-crf %1"},
            {"libvpx-vp9", {28, 33, 40}, "-crf %1 -b:v 0"},
            {"libsvtav1", {28, 35, 43}, "-crf %1"},
            {"mpeg4", {3, 5, 9}, "-q:v %1"},
            {"libxvid", {3, 5, 9}, "-q:v %1"},
            {"mpeg2video", {3, 5, 9}, "-q:v %1"},
            {"flv", {3, 5, 9}, "-q:v %1"},
            {"h263", {3, 5, 9}, "-q:v %1"},
    };
    for (const Scale &s : scales) {
        // Quality indexes high, standard, low and is clamped: libx264 at 1 gives "-crf 23", at 7
        // "-crf 28".
        if (encoder == QLatin1String(s.encoder))
            return QString::fromLatin1(s.format).arg(s.levels[std::clamp(quality, 0, 2)]);
    }
    return {};
}

} // namespace EncodePlanner
