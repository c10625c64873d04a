#include "engine/plan/PlanContext.h"

#include <algorithm>

#include "engine/cut/CutRanges.h"

namespace {

// A chain as the profile gives it ("volume=2,aresample=async=1"): filters apart at commas, each
// name apart from its options at its first "=". Laid out again, it is the same text.
FilterChain chainOf(const QString &text)
{
    FilterChain chain;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        chain.append(equals < 0 ? Filter{part, {}, {}, {}}
                                : Filter{part.left(equals), part.mid(equals + 1), {}, {}});
    }
    return chain;
}

// The first "-af" and the first "-filter:a", in that order, as the encoder was always given them.
FilterChain filtersOf(const CodecChoice &sound)
{
    FilterChain chain;
    for (const char *name : {"-af", "-filter:a"}) {
        if (const QString given = sound.value(QLatin1String(name)); !given.isEmpty())
            chain << chainOf(given);
    }
    return chain;
}

} // namespace

std::optional<PlanContext> PlanContext::from(const PlanRequest &request, QString *problem)
{
    const ConversionSettings &s = request.settings;
    const std::optional<OptionValues::Resolution> resolution =
            OptionValues::parseResolution(s.strResolution);
    const std::optional<OptionValues::VideoRate> videoRate =
            OptionValues::parseVideoRate(s.strVideoBitrate);
    const std::optional<OptionValues::FrameRate> frameRate =
            OptionValues::parseFrameRate(s.strFrameRate);
    const std::optional<int> audioKbps = OptionValues::parseAudioRate(s.strAudioBitrate);
    const std::optional<int> sampleRate = OptionValues::parseSampleRate(s.strSampleRate);
    if (!resolution || !videoRate || !frameRate || !audioKbps || !sampleRate) {
        // The Convert command refuses these before a run; a caller that skipped it learns here.
        *problem = QStringLiteral("an option cannot be used");
        return std::nullopt;
    }
    PlanContext c;
    c.request = request;
    c.target = ProfileTarget::from(s);
    c.resolution = *resolution;
    c.videoRate = *videoRate;
    c.frameRate = *frameRate;
    c.audioKbps = *audioKbps;
    c.sampleRate = *sampleRate;
    c.videoCodec = CodecChoice::readVideo(s.strVideoCodecOptions);
    c.audioCodec = CodecChoice::readAudio(s.strAudioCodecOptions);
    c.audioFilters = filtersOf(c.audioCodec);
    c.stretchCodec = CodecChoice::readVideo(request.copyCut.encoderWords);
    c.isGif = s.strFormat == QLatin1String("gif") || c.target.video.encoder == QLatin1String("gif");
    c.sizeTarget = c.videoRate.kind == OptionValues::VideoRate::Kind::TargetSize;
    // A cut's output lasts as long as its ranges: rates that fill a size are shared out over that.
    if (!request.cuts.isEmpty()) {
        const SourceFacts &source = request.source;
        const qint64 sourceMs = std::max(source.durationMs, source.fileDurationMs);
        c.request.source.durationMs = CutRanges::lengthMs(CutRanges::within(request.cuts, sourceMs));
    }
    return c;
}
