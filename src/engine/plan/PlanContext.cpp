#include "engine/plan/PlanContext.h"

#include <algorithm>

#include "engine/encoders/CodecArgs.h"
#include "engine/cut/CutRanges.h"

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
    c.videoWords = CodecArgs::split(s.strVideoCodecOptions);
    c.audioWords = CodecArgs::split(s.strAudioCodecOptions);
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
