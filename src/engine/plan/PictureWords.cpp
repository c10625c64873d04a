/*
 * Builds the tone-mapping chain as filter values and renders that same chain as text.
 */
#include "engine/plan/PictureWords.h"

#include "engine/plan/StreamWords.h"

namespace EncodePlanner {

FilterChain toneMapChain()
{
    const auto f = [](const char *name, const char *options) {
        return Filter{QLatin1String(name), QLatin1String(options), {}, {}};
    };
    // The tonemap filter works on linear light in float RGB, so the BT.709 curve and yuv420p
    // follow it.
    return {f("zscale", "t=linear:npl=100"), f("format", "gbrpf32le"), f("zscale", "p=bt709"),
            f("tonemap", "tonemap=hable:desat=0"), f("zscale", "t=bt709:m=bt709:r=tv"),
            f("format", "yuv420p")};
}

QString toneMapFilter()
{
    return StreamWords::filters(toneMapChain());
}

} // namespace EncodePlanner
