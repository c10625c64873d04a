/*
 * Turns a conversion's option texts into a typed target and tells where a source, or a finished
 * output, departs from it. ProfileTarget::from reads the texts once; videoMismatches and
 * audioMismatches then hold SourceFacts against the result and return readable reasons, so an
 * empty list means a fit. Check::Copy adds demands that matter only when packets are taken over
 * unchanged, while outputMismatches uses Check::Output and also compares the picture's turn with
 * the source's. A level, pixel format, channel count or sample rate left empty or at zero in the
 * target demands nothing.
 */
#include "engine/plan/ProfileTarget.h"

#include <cmath>

#include "engine/encoders/CodecArgs.h"
#include "engine/encoders/EncoderCatalogue.h"

namespace {

// "4.1", "41" and "4" all mean level 4.1 / 4.1 / 4.0 in tenths.
int levelTenths(const QString &text)
{
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || value <= 0)
        return 0;
    // A dot or a value below ten marks whole levels, so "4.1" gives 41 and "4" gives 40, while
    // "41" is already in tenths. The source's level is compared with this number directly, so it
    // has to be in tenths too.
    if (text.contains(QLatin1Char('.')) || value < 10)
        return int(std::lround(value * 10));
    return int(value);
}

// Reads a rate as encoder options write it: "2500k" and "2.5M" both give 2500000, and a bare
// number is taken as bits. Text that is no positive number gives 0, which callers take as no
// limit.
qint64 bitsPerSecond(const QString &text)
{
    if (text.isEmpty())
        return 0;
    QString t = text.trimmed().toLower();
    double scale = 1;
    if (t.endsWith(QLatin1Char('k'))) {
        scale = 1000;
        t.chop(1);
    } else if (t.endsWith(QLatin1Char('m'))) {
        scale = 1000000;
        t.chop(1);
    }
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok && value > 0 ? qint64(value * scale) : 0;
}

// The profiles a source may have under the one the target names, from the simplest up, since a
// player of High also plays Main and Baseline. An h264 profile other than baseline or main allows
// all up to High. The last entry is the one mismatch texts name, so the order matters; an empty
// list means the profile is not checked.
QStringList allowedProfiles(const QString &codec, const QString &profile)
{
    if (codec == QLatin1String("h264")) {
        QStringList list{QStringLiteral("Baseline"), QStringLiteral("Constrained Baseline")};
        if (profile == QLatin1String("baseline"))
            return list;
        list << QStringLiteral("Main");
        if (profile == QLatin1String("main"))
            return list;
        list << QStringLiteral("High");
        return list;
    }
    if (codec == QLatin1String("hevc")) {
        if (profile == QLatin1String("main10"))
            return {QStringLiteral("Main"), QStringLiteral("Main 10")};
        return {QStringLiteral("Main")};
    }
    return {};
}

QString levelText(int tenths)
{
    return tenths % 10 == 0 ? QString::number(tenths / 10) : QString::number(tenths / 10.0, 'f', 1);
}

QString rateText(double fps)
{
    const double rounded = std::round(fps);
    if (std::fabs(fps - rounded) < 0.005)
        return QString::number(int(rounded));
    return QString::number(fps, 'f', 2);
}

QString channelsText(int channels)
{
    switch (channels) {
    case 1: return QStringLiteral("mono");
    case 2: return QStringLiteral("stereo");
    case 6: return QStringLiteral("5.1");
    case 8: return QStringLiteral("7.1");
    default: return QStringLiteral("%1 channels").arg(channels);
    }
}

// Halves, rounds and doubles, so 405 gives 202.5, then 203, then 406. The result can exceed the
// value given, which fitWithin has to correct, and it is never below 2.
int evenNearest(double value)
{
    return std::max(2, 2 * int(std::lround(value / 2)));
}

QString containerName(const QString &format)
{
    if (format == QLatin1String("mkv"))
        return QStringLiteral("MKV");
    if (format == QLatin1String("webm"))
        return QStringLiteral("WebM");
    return format.toUpper();
}

// A copy takes each packet's times from the source. AVI stores no presentation times, and a
// raw stream none at all: the copy would invent them, and B-frames come out of order.
QString untrustedTimes(const QString &container, bool video)
{
    // The container may be a comma-separated list of names, so whole names are compared rather
    // than the text searched. An empty answer means no objection.
    const QStringList names = container.split(QLatin1Char(','));
    if (names.contains(QLatin1String("avi")))
        return QStringLiteral("from an AVI, whose timestamps cannot be trusted for a copy");
    if (video && (names.contains(QLatin1String("h264")) || names.contains(QLatin1String("hevc"))))
        return QStringLiteral("from a raw stream without timestamps");
    return {};
}

// Whether the encoder's options ask for an interlaced picture, through the general flags or
// through x264's own parameter lists. If so, videoMismatches accepts an interlaced source.
bool makesFields(const QStringList &words)
{
    const QString flags = CodecArgs::value(words, {"-flags", "-flags:v"});
    if (flags.contains(QLatin1String("+ildct")) || flags.contains(QLatin1String("+ilme")))
        return true;
    for (const char *option : {"-x264opts", "-x264-params"}) {
        const QString list = CodecArgs::value(words, {option});
        for (const char *key : {"interlaced", "tff", "bff"}) {
            if (CodecArgs::parameter(list, QString::fromLatin1(key)) == QLatin1String("1"))
                return true;
        }
    }
    return false;
}

// The rate and channels an AAC profile of today names (48 kHz, or the source's) are what a
// conversion writes. The phones, tablets, TVs, consoles and sites such a file is made for
// play AAC-LC at the common rates in mono or stereo as it is, so a phone's mono 48 kHz or a
// 44.1 kHz recording is copied rather than converted and made stereo. The older devices'
// profiles (44.1 kHz) keep their exact rate, and 3GP its narrower phones.
bool playsAsItIs(const SourceFacts::Audio &a, const ProfileTarget &target)
{
    // The relaxed rule needs AAC on both sides, LC in the source, a target other than 3GP, and a
    // target rate of 48000 or none.
    const ProfileTarget::Audio &t = target.audio;
    if (t.codec != QLatin1String("aac") || a.codec != QLatin1String("aac") ||
        a.profile != QLatin1String("LC") || target.format == QLatin1String("3gp") ||
        (t.sampleRate != 0 && t.sampleRate != 48000))
        return false;
    const bool rate = a.sampleRate == 32000 || a.sampleRate == 44100 || a.sampleRate == 48000;
    // Fewer channels than the target's are accepted, more are not: a mono source passes for a
    // stereo target, but a stereo source fails for a mono one.
    const bool channels = (a.channels == 1 || a.channels == 2) && (t.channels == 0 || t.channels >= a.channels);
    return rate && channels;
}

// A square picture is not portrait; outputMismatches leaves squares out before it compares.
bool isPortrait(const QSize &size)
{
    return size.height() > size.width();
}

} // namespace

// Reads the settings' texts into fields that can be compared. A text that does not parse falls
// back to a default value instead of failing, so the caller gets a target in any case.
ProfileTarget ProfileTarget::from(const ConversionSettings &s)
{
    ProfileTarget t;
    t.format = s.strFormat;

    const QStringList v = CodecArgs::split(s.strVideoCodecOptions);
    t.video.present = !CodecArgs::has(v, "-vn");
    t.video.encoder = CodecArgs::videoEncoder(v);
    // Source facts name codecs, not encoders, so the encoder is translated before anything is
    // compared with it.
    t.video.codec = EncoderCatalogue::codecOf(t.video.encoder);
    // Lower case here, because allowedProfiles compares with lower-case names.
    t.video.profile = CodecArgs::value(v, {"-profile:v", "-profile", "-vprofile"}).toLower();
    t.video.maxLevel = levelTenths(CodecArgs::value(v, {"-level:v", "-level"}));
    // x265 can be given its level inside its own parameter list, so that is looked at when the
    // general option gives none.
    if (t.video.maxLevel == 0)
        t.video.maxLevel = levelTenths(CodecArgs::parameter(CodecArgs::value(v, {"-x265-params"}),
                                                            QStringLiteral("level-idc")));
    t.video.pixelFormat = CodecArgs::value(v, {"-pix_fmt"});
    t.video.peakBitRate = bitsPerSecond(CodecArgs::value(v, {"-maxrate:v", "-maxrate"}));
    t.video.placesKeyFrames = CodecArgs::has(v, "-force_key_frames") || CodecArgs::has(v, "-g")
                              || CodecArgs::has(v, "-g:v");
    t.video.interlaced = makesFields(v);
    t.video.size = OptionValues::parseResolution(s.strResolution).value_or(OptionValues::Resolution{});
    t.video.rate = OptionValues::parseFrameRate(s.strFrameRate).value_or(OptionValues::FrameRate{});
    t.video.bitRate = OptionValues::parseVideoRate(s.strVideoBitrate).value_or(OptionValues::VideoRate{});

    const QStringList a = CodecArgs::split(s.strAudioCodecOptions);
    t.audio.present = !CodecArgs::has(a, "-an");
    t.audio.encoder = CodecArgs::audioEncoder(a);
    t.audio.codec = EncoderCatalogue::codecOf(t.audio.encoder);
    t.audio.channels = CodecArgs::value(a, {"-ac", "-ac:a"}).toInt();
    t.audio.sampleRate = OptionValues::parseSampleRate(s.strSampleRate).value_or(0);
    // The sample rate setting wins; the codec options are asked only when it names none. Text that
    // is no number becomes 0, which means any rate will do.
    if (t.audio.sampleRate == 0)
        t.audio.sampleRate = CodecArgs::value(a, {"-ar", "-ar:a"}).toInt();
    t.audio.kbps = OptionValues::parseAudioRate(s.strAudioBitrate).value_or(0);
    return t;
}

namespace TargetFit {

QString codecName(const QString &codec)
{
    static const std::pair<const char *, const char *> table[] = {
            {"h264", "H.264"}, {"hevc", "H.265"}, {"vp9", "VP9"},     {"av1", "AV1"},
            {"vp8", "VP8"},    {"mpeg4", "MPEG-4"}, {"mpeg2video", "MPEG-2"}, {"h263", "H.263"},
            {"flv1", "Sorenson"}, {"gif", "GIF"}, {"aac", "AAC"},     {"mp3", "MP3"},
            {"opus", "Opus"},  {"flac", "FLAC"},  {"ac3", "AC-3"},    {"mp2", "MP2"},
            {"vorbis", "Vorbis"},
    };
    for (const auto &[name, shown] : table) {
        if (codec == QLatin1String(name))
            return QString::fromLatin1(shown);
    }
    return codec.toUpper();
}

// The size a viewer sees. The pixel aspect stretches the stored width, so it is applied before the
// sides are swapped: 720x576 with 16:15 pixels gives 768x576, and 576x768 when turned by 90. An
// aspect that is not positive counts as square, and only the values 90 and 270 swap the sides.
QSize displaySize(const SourceFacts::Video &video)
{
    double width = video.width;
    if (video.sarNum > 0 && video.sarDen > 0)
        width = width * video.sarNum / video.sarDen;
    QSize size(int(std::lround(width)), video.height);
    if (video.rotation == 90 || video.rotation == 270)
        size.transpose();
    return size;
}

// The stored pixels, turned but not stretched by the pixel aspect. An exact size is compared with
// this, as it counts pixels and not the shape shown.
QSize turnedSize(const SourceFacts::Video &video)
{
    QSize size(video.width, video.height);
    if (video.rotation == 90 || video.rotation == 270)
        size.transpose();
    return size;
}

QSize exactSize(const ProfileTarget &target)
{
    const OptionValues::Resolution &size = target.video.size;
    // GIF can have odd sides. Other sizes are made even, as pictures with halved colour planes
    // need, so 321x241 is asked for as 322x242.
    if (target.format == QLatin1String("gif") || target.video.encoder == QLatin1String("gif"))
        return {size.width, size.height};
    return {evenNearest(size.width), evenNearest(size.height)};
}

// Whether a copy into this format keeps its rotation mark. Elsewhere videoMismatches refuses to
// copy a turned picture.
bool keepsRotation(const QString &format)
{
    static const char *const kept[] = {"mp4", "mov", "m4a", "m4v", "3gp", "3g2"};
    for (const char *name : kept) {
        if (format.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The largest even size of the same shape within the box, never larger than the picture itself. An
// input without a positive width and height gives an invalid size, which matches no real picture.
QSize fitWithin(int displayWidth, int displayHeight, int boxWidth, int boxHeight)
{
    if (displayWidth <= 0 || displayHeight <= 0)
        return {};
    // A portrait picture turns a landscape box with it: 1080x1920 in 1280x720 is fitted to
    // 720x1280. A landscape picture does not turn a portrait box.
    if (displayHeight > displayWidth && boxWidth > boxHeight)
        std::swap(boxWidth, boxHeight);
    const double scale = std::min({1.0, double(boxWidth) / displayWidth, double(boxHeight) / displayHeight});
    // Rounding can go up, so a width of 853 becomes 854; in a box 853 wide the step below brings
    // it back to 852.
    int width = evenNearest(displayWidth * scale);
    int height = evenNearest(displayHeight * scale);
    // Rounding to even must not step outside the box.
    if (width > boxWidth)
        width -= 2;
    if (height > boxHeight)
        height -= 2;
    return {width, height};
}

// Collects the reasons why the picture does not meet the target, in words to show the user. Facts
// that are missing count as a mismatch wherever the target makes a demand, so an unknown level or
// rate leads to a conversion and not to a copy.
QStringList videoMismatches(const SourceFacts &facts, const ProfileTarget &target, Check check)
{
    const ProfileTarget::Video &t = target.video;
    const SourceFacts::Video &v = facts.video;
    if (!facts.known || !facts.hasVideo)
        return {QStringLiteral("no picture")};
    QStringList out;
    if (check == Check::Copy) {
        if (const QString times = untrustedTimes(facts.container, true); !times.isEmpty())
            out << times;
    }
    if (v.codec != t.codec)
        out << QStringLiteral("%1, not %2").arg(codecName(v.codec), codecName(t.codec));
    const QStringList profiles = allowedProfiles(t.codec, t.profile);
    if (!profiles.isEmpty() && !profiles.contains(v.profile))
        out << QStringLiteral("profile %1, not %2").arg(v.profile.isEmpty() ? QStringLiteral("unknown") : v.profile,
                                                         profiles.constLast());
    // Both levels are in tenths: 42 against a limit of 41 reads "level 4.2 is above 4.1".
    if (t.maxLevel > 0 && (v.level <= 0 || v.level > t.maxLevel))
        out << (v.level <= 0 ? QStringLiteral("level unknown")
                             : QStringLiteral("level %1 is above %2").arg(levelText(v.level), levelText(t.maxLevel)));
    if (!t.pixelFormat.isEmpty() && v.pixelFormat != t.pixelFormat)
        out << QStringLiteral("%1, not %2").arg(v.pixelFormat.isEmpty() ? QStringLiteral("pixel format unknown") : v.pixelFormat,
                                                 t.pixelFormat);
    // Asked apart from the pixel format, so a source that already is yuv420p but counts as HDR is
    // still reported.
    if (v.isHdr() && t.pixelFormat == QLatin1String("yuv420p"))
        out << QStringLiteral("HDR picture");
    if (v.interlaced && !t.interlaced)
        out << QStringLiteral("interlaced");
    if (check == Check::Copy && v.rotation != 0 && !keepsRotation(target.format))
        out << QStringLiteral("rotation would be lost in %1").arg(containerName(target.format));

    using R = OptionValues::Resolution;
    const QSize shown = displaySize(v);
    if (t.size.kind == R::Kind::Exact) {
        // Stored pixels are compared, so 720x576 with wide pixels matches an exact 720x576
        // although it is shown wider.
        const QSize made = turnedSize(v);
        const QSize asked = exactSize(target);
        if (made != asked)
            out << QStringLiteral("%1x%2, not %3x%4")
                            .arg(made.width())
                            .arg(made.height())
                            .arg(asked.width())
                            .arg(asked.height());
    }
    if (t.size.kind == R::Kind::FitWithin) {
        // A picture fits when fitting would leave it unchanged: 640x360 in 1280x720 stays as it
        // is, 1920x1080 would shrink and is reported. Pixels must be square as well, because the
        // shown size has already been stretched and no longer tells how the picture is stored.
        const bool square = v.sarNum <= 0 || v.sarDen <= 0 || v.sarNum == v.sarDen;
        if (fitWithin(shown.width(), shown.height(), t.size.width, t.size.height) != shown || !square
            || shown.width() % 2 || shown.height() % 2)
            out << QStringLiteral("%1x%2 does not fit %3x%4")
                           .arg(shown.width())
                           .arg(shown.height())
                           .arg(t.size.width)
                           .arg(t.size.height);
    }

    using F = OptionValues::FrameRate;
    const double fps = v.fps();
    // The margin of 0.01 absorbs rates kept as fractions: 30000/1001 meets an exact 29.97, but
    // misses an exact 30 by about 0.03. Under a cap of 30 it passes. An unknown rate matters only
    // when the target names one.
    if (t.rate.kind != F::Kind::Source && fps <= 0)
        out << QStringLiteral("frame rate unknown");
    else if (t.rate.kind == F::Kind::Cap && fps > t.rate.value + 0.01)
        out << QStringLiteral("%1 fps is above %2").arg(rateText(fps), rateText(t.rate.value));
    else if (t.rate.kind == F::Kind::Exact && std::fabs(fps - t.rate.value) > 0.01)
        out << QStringLiteral("%1 fps, not %2").arg(rateText(fps), rateText(t.rate.value));

    if (t.placesKeyFrames && check == Check::Copy)
        out << QStringLiteral("key frames not known to be where the profile puts them");

    using B = OptionValues::VideoRate;
    // A fixed rate comes before the encoder's peak rate, and a size target takes no ceiling from
    // the peak. Zero means there is none.
    qint64 ceiling = 0;
    if (t.bitRate.kind == B::Kind::Kbps)
        ceiling = qint64(t.bitRate.kbps) * 1000;
    else if (t.peakBitRate > 0 && t.bitRate.kind != B::Kind::TargetSize)
        ceiling = t.peakBitRate;
    // Only a copy is held to the ceiling: at 2500 kbps a source of 2600000 bits per second is
    // refused, and so is one whose rate is unknown.
    if (ceiling > 0 && check == Check::Copy) {
        if (v.bitRate <= 0)
            out << QStringLiteral("bit rate unknown");
        else if (v.bitRate > ceiling)
            out << QStringLiteral("%1 kbps is above %2").arg(v.bitRate / 1000).arg(ceiling / 1000);
    }
    return out;
}

// The counterpart for sound, with the same reading of an empty list. Rate and channels are waived
// where playsAsItIs allows it, for a finished output as well as for a copy.
QStringList audioMismatches(const SourceFacts &facts, const ProfileTarget &target, Check check)
{
    const ProfileTarget::Audio &t = target.audio;
    const SourceFacts::Audio &a = facts.audio;
    if (!facts.known || !facts.hasAudio)
        return {QStringLiteral("no sound")};
    QStringList out;
    if (check == Check::Copy) {
        if (const QString times = untrustedTimes(facts.container, false); !times.isEmpty())
            out << times;
    }
    // The AAC profile is looked at only when the codecs agree, so one wrong codec does not give
    // two reasons.
    if (a.codec != t.codec)
        out << QStringLiteral("%1, not %2").arg(codecName(a.codec), codecName(t.codec));
    else if (t.codec == QLatin1String("aac") && a.profile != QLatin1String("LC"))
        out << QStringLiteral("AAC %1, not LC").arg(a.profile.isEmpty() ? QStringLiteral("of unknown profile") : a.profile);
    const bool playedAsItIs = playsAsItIs(a, target);
    if (t.channels > 0 && a.channels != t.channels && !playedAsItIs)
        out << QStringLiteral("%1, not %2").arg(channelsText(a.channels), channelsText(t.channels));
    if (t.sampleRate > 0 && a.sampleRate != t.sampleRate && !playedAsItIs)
        out << QStringLiteral("%1 Hz, not %2").arg(a.sampleRate).arg(t.sampleRate);
    // A lossless target has no rate to keep below.
    if (t.kbps > 0 && t.codec != QLatin1String("flac") && check == Check::Copy) {
        // The factor of 1020 instead of 1000 leaves two per cent of room, as a stream seldom
        // averages exactly its nominal rate: for 128 kbps the limit is 130560 bits per second, so
        // 129000 passes and 131000 does not.
        if (a.bitRate <= 0)
            out << QStringLiteral("sound bit rate unknown");
        else if (a.bitRate > qint64(t.kbps) * 1020)
            out << QStringLiteral("sound at %1 kbps is above %2").arg(a.bitRate / 1000).arg(t.kbps);
    }
    return out;
}

// Checks the finished file against the target, but asks for a picture or sound only where the
// source had one and the profile keeps it. The caller must say whether the picture was copied, as
// that decides how its rotation is judged.
QStringList outputMismatches(const SourceFacts &source, const SourceFacts &output,
                             const ProfileTarget &target, bool videoCopied)
{
    QStringList out;
    if (target.video.present && source.known && source.hasVideo) {
        out << videoMismatches(output, target, Check::Output);
        if (output.known && output.hasVideo) {
            // A copy keeps the stored picture, so it must keep its turn too; an encoded
            // picture is stored upright and must show the way the source did.
            const int off =
                    videoCopied ? (output.video.rotation - source.video.rotation + 360) % 360 : 0;
            // For an encoded picture the difference in marks is left at 0 and the shapes decide:
            // landscape must not have become portrait. A square picture on either side tells
            // nothing and is skipped.
            const QSize was = displaySize(source.video);
            const QSize is = displaySize(output.video);
            // For a copy, a source marked 90 whose output is marked 0 gives (0 - 90 + 360) % 360 =
            // 270, which is reported as sideways.
            if (off == 180)
                out << QStringLiteral("rotation lost: the picture plays upside down");
            else if (off != 0 || (was.width() != was.height() && is.width() != is.height() &&
                                  isPortrait(was) != isPortrait(is)))
                out << QStringLiteral("rotation lost: the picture plays sideways");
        }
    }
    if (target.audio.present && source.known && source.hasAudio) {
        // An output that could not be read goes on to audioMismatches, which answers "no sound"
        // for it.
        if (output.known && !output.hasAudio)
            out << QStringLiteral("sound is missing");
        else
            out << audioMismatches(output, target, Check::Output);
    }
    return out;
}

// A short line for the user, such as "H.264 High 4.1, 1920x1080, 30 fps, AAC stereo". Parts that
// are unknown are left out, and a source with neither picture nor sound gives an empty text.
QString describe(const SourceFacts &facts)
{
    QStringList parts;
    if (facts.hasVideo) {
        const SourceFacts::Video &v = facts.video;
        QString codec = codecName(v.codec);
        if (!v.profile.isEmpty())
            codec += QLatin1Char(' ') + v.profile;
        // The level is shown for these two codecs only, as levelText reads it in tenths.
        if (v.level > 0 && (v.codec == QLatin1String("h264") || v.codec == QLatin1String("hevc")))
            codec += QLatin1Char(' ') + levelText(v.level);
        parts << codec;
        const QSize shown = displaySize(v);
        parts << QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height());
        if (v.fps() > 0)
            parts << QStringLiteral("%1 fps").arg(rateText(v.fps()));
    }
    if (facts.hasAudio)
        parts << QStringLiteral("%1 %2").arg(codecName(facts.audio.codec), channelsText(facts.audio.channels));
    return parts.join(QStringLiteral(", "));
}

} // namespace TargetFit
