/*
 * Holds one fixed table of the known encoders and answers questions about it by encoder id or by
 * kind of parameter list. Each row starts as picture() or sound() and passes by value through
 * helpers that fill in one group of fields each, so a row reads from the inside out. The table is
 * built on first use and never changed, and the lookups hand out pointers into it that the caller
 * must not delete. EncoderInfo's own methods turn a row's fields into option text.
 */
#include "engine/encoders/EncoderCatalogue.h"

#include <algorithm>
#include <vector>

namespace {

using K = EncoderInfo::Kind;
using P = EncoderInfo::Passes;
using X = EncoderInfo::Parameters;
using H = EncoderInfo::Hardware;

// Fields not named here keep EncoderInfo's defaults until a helper sets them; a row such as
// libaom-av1 stays that way.
EncoderInfo picture(const char *id, const char *codec)
{
    EncoderInfo e;
    e.id = id;
    e.codec = codec;
    return e;
}

EncoderInfo sound(const char *id, const char *codec)
{
    EncoderInfo e;
    e.id = id;
    e.codec = codec;
    e.kind = K::Sound;
    e.passes = P::None;
    return e;
}

EncoderInfo withSpeed(EncoderInfo e, const char *option, const char *faster, const char *smaller)
{
    e.speedOption = option;
    e.speedFaster = faster;
    e.speedSmaller = smaller;
    return e;
}

// The levels go from the finest picture to the smallest file, and on these scales a lower number
// is the better one, so best is below worst. The copy checks no length: the list has to fit
// qualityLevels, and qualityAt() reads three entries.
EncoderInfo withQuality(EncoderInfo e, const char *words, std::initializer_list<int> levels,
                        int best, int worst)
{
    e.qualityWords = words;
    std::copy(levels.begin(), levels.end(), e.qualityLevels);
    e.qualityBest = best;
    e.qualityWorst = worst;
    return e;
}

EncoderInfo withBits(EncoderInfo e, std::initializer_list<double> bits)
{
    std::copy(bits.begin(), bits.end(), e.bitsPerPixel);
    return e;
}

// Sets both fields at once, so a row that is only about its passes still has to name its
// parameters, as gif does with X::None.
EncoderInfo withPasses(EncoderInfo e, P passes, X parameters)
{
    e.passes = passes;
    e.parameters = parameters;
    return e;
}

// The fallback is the id of another row, not a codec. Both rows have to name the same codec:
// h264_nvenc and libx264 are both "h264". A new card encoder needs its software row in the table
// too.
EncoderInfo onCard(EncoderInfo e, H hardware, const char *fallback)
{
    e.hardware = hardware;
    e.fallback = fallback;
    return e;
}

// Speeds measured in bench/bench_speed.sh against each profile's own setting (Balanced);
// quality levels: standard is each encoder's own default where it has one.
const std::vector<EncoderInfo> &rows()
{
    // Static, so the rows keep their addresses until the program ends, and the language has it
    // built once even when several threads ask first. The order counts where a search can match
    // more than one row, as the first one is taken.
    static const std::vector<EncoderInfo> table = {
            withPasses(withBits(withQuality(withSpeed(picture("libx264", "h264"), "-preset", "veryfast", "slow"),
                                            "-crf %1", {20, 23, 28}, 0, 51),
                                {0.16, 0.10, 0.05}),
                       P::Standard, X::X264),
            withPasses(withBits(withQuality(withSpeed(picture("libx265", "hevc"), "-preset", "veryfast", "slow"),
                                            "-crf %1", {23, 27, 31}, 0, 51),
                                {0.09, 0.055, 0.03}),
                       P::OwnParameters, X::X265),
            withBits(withQuality(withSpeed(picture("libvpx-vp9", "vp9"), "-cpu-used", "6", "1"),
                                 "-crf %1 -b:v 0", {28, 33, 40}, 0, 63),
                     {0.10, 0.06, 0.03}),
            withPasses(withBits(withQuality(withSpeed(picture("libsvtav1", "av1"), "-preset", "10", "5"),
                                            "-crf %1", {28, 35, 43}, 1, 63),
                                {0.08, 0.05, 0.025}),
                       P::None, X::SvtAv1),
            picture("libaom-av1", "av1"),
            withBits(withQuality(picture("mpeg4", "mpeg4"), "-q:v %1", {3, 5, 9}, 1, 31),
                     {0.30, 0.18, 0.09}),
            withQuality(picture("libxvid", "mpeg4"), "-q:v %1", {3, 5, 9}, 1, 31),
            withBits(withQuality(picture("mpeg2video", "mpeg2video"), "-q:v %1", {3, 5, 9}, 1, 31),
                     {0.35, 0.22, 0.11}),
            withQuality(picture("h263", "h263"), "-q:v %1", {3, 5, 9}, 1, 31),
            withQuality(picture("flv", "flv1"), "-q:v %1", {3, 5, 9}, 1, 31),
            withBits(withPasses(picture("gif", "gif"), P::None, X::None), {2.0, 2.0, 2.0}),
            picture("libvpx", "vp8"),
            // On graphics cards: each stands in for a software encoder of the same stream.
            onCard(picture("h264_nvenc", "h264"), H::Nvidia, "libx264"),
            onCard(picture("hevc_nvenc", "hevc"), H::Nvidia, "libx265"),
            onCard(picture("av1_nvenc", "av1"), H::Nvidia, "libsvtav1"),
            onCard(picture("h264_vaapi", "h264"), H::Vaapi, "libx264"),
            onCard(picture("hevc_vaapi", "hevc"), H::Vaapi, "libx265"),
            onCard(picture("av1_vaapi", "av1"), H::Vaapi, "libsvtav1"),
            onCard(picture("h264_qsv", "h264"), H::QuickSync, "libx264"),
            onCard(picture("hevc_qsv", "hevc"), H::QuickSync, "libx265"),
            onCard(picture("av1_qsv", "av1"), H::QuickSync, "libsvtav1"),
            sound("aac", "aac"),
            sound("libmp3lame", "mp3"),
            sound("libopus", "opus"),
            sound("flac", "flac"),
            sound("ac3", "ac3"),
            sound("mp2", "mp2"),
            sound("libvorbis", "vorbis"),
            sound("alac", "alac"),
            sound("pcm_s16le", "pcm_s16le"),
    };
    return table;
}

} // namespace

// The bare name, without a dash; parametersOption() makes the option word of it, "-x265-params"
// for X265.
QString EncoderInfo::parametersName() const
{
    switch (parameters) {
    case Parameters::X264: return QStringLiteral("x264-params");
    case Parameters::X265: return QStringLiteral("x265-params");
    case Parameters::SvtAv1: return QStringLiteral("svtav1-params");
    case Parameters::None: break;
    }
    return {};
}

QString EncoderInfo::parametersOption() const
{
    const QString name = parametersName();
    // An empty name stays empty, so that no lone dash gets among the encoder's words.
    return name.isEmpty() ? name : QLatin1Char('-') + name;
}

QString EncoderInfo::qualityAt(int level) const
{
    if (!qualityWords)
        return {};
    // A level outside 0 to 2 is brought to the nearest end: -1 reads the first entry, 7 the last.
    // For libvpx-vp9 level 1 gives "-crf 33 -b:v 0".
    return QString::fromLatin1(qualityWords).arg(qualityLevels[std::clamp(level, 0, 2)]);
}

namespace EncoderCatalogue {

// Compares the id exactly, letter case included. An unknown id gives null, which the caller has to
// check for.
const EncoderInfo *find(const QString &id)
{
    for (const EncoderInfo &e : rows()) {
        if (id == QLatin1String(e.id))
            return &e;
    }
    return nullptr;
}

const EncoderInfo *takingParameters(EncoderInfo::Parameters parameters)
{
    // None marks rows without a parameter list, gif among them, so a search for it would return an
    // encoder that takes no such list.
    if (parameters == EncoderInfo::Parameters::None)
        return nullptr;
    for (const EncoderInfo &e : rows()) {
        if (e.parameters == parameters)
            return &e;
    }
    return nullptr;
}

const std::vector<EncoderInfo> &all()
{
    return rows();
}

QString codecOf(const QString &id)
{
    if (const EncoderInfo *e = find(id))
        return QString::fromLatin1(e->codec);
    // An id that is not in the table comes back unchanged, while "libx265" gives "hevc". The
    // result alone does not tell whether the encoder is known; find() does.
    return id;
}

} // namespace EncoderCatalogue
