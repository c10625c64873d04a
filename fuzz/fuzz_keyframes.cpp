// The keyframes a copied cut runs between, read from arbitrary bytes as a source with a cut.
// The first byte picks the file name's extension (FFmpeg weighs it when it guesses the
// format) and the number of ranges; the next bytes, two per end, the ranges' ends in steps of
// 10 ms; the rest is the file. Whatever the file holds, every range placed must be one the
// plan can render: its ends in order, the copy within them, no negative frame counts.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>

extern "C" {
#include <libavutil/log.h>
}

#include "FuzzCheck.h"
#include "FuzzScratch.h"
#include "engine/CopyCutFacts.h"
#include "sources/CopyCutProbe.h"

namespace {

constexpr const char *kExtensions[] = {".mp4", ".mkv", ".ts", ".mov", ".m2ts", ".avi", ".flv", ""};
constexpr size_t kMaxRanges = 3;
constexpr qint64 kStepMs = 10;

bool wellPlaced(const CopyCutRange &r)
{
    if (r.inUs >= r.outUs || r.headFrames < 0 || r.tailFrames < 0)
        return false;
    if (r.copyFromUs < 0)
        return r.headFrames > 0; // encoded whole
    return r.inUs <= r.copyFromUs && r.copyFromUs <= r.copyToUs && r.copyToUs <= r.outUs;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // FFmpeg's complaints about broken input would bury libFuzzer's own output.
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzScratch scratch;
    if (size == 0)
        return 0;
    const size_t rangeCount = 1 + (data[0] >> 4) % kMaxRanges;
    const size_t header = 1 + 4 * rangeCount;
    if (size < header)
        return 0;

    // Ranges as the list keeps them: in order, each with its in before its out.
    CutRangeList ranges;
    qint64 atMs = 0;
    for (size_t i = 0; i < rangeCount; ++i) {
        const uint8_t *ends = data + 1 + 4 * i;
        const qint64 gap = (ends[0] << 8 | ends[1]) * kStepMs;
        const qint64 length = 1 + (ends[2] << 8 | ends[3]) * kStepMs;
        ranges.append(CutRange{atMs + gap, atMs + gap + length});
        atMs += gap + length;
    }

    const QString name = QStringLiteral("source") +
                         QLatin1String(kExtensions[(data[0] & 0x0f) % std::size(kExtensions)]);
    const QString path = scratch.write(
            name, QByteArrayView(reinterpret_cast<const char *>(data + header), qsizetype(size - header)));

    const std::optional<QList<CopyCutRange>> places = CopyCutProbe::keyframes(path, ranges);
    if (places) {
        FUZZ_CHECK(places->size() == ranges.size());
        for (const CopyCutRange &place : *places)
            FUZZ_CHECK(wellPlaced(place));
    }
    QFile::remove(path);
    return 0;
}
