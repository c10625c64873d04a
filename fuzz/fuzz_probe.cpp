// ProbeMediaFile on arbitrary bytes, as a source file dropped onto the list. The first byte of
// the input picks the file name's extension (FFmpeg weighs it when it guesses the format);
// the rest is the file. The thumbnail is asked for at the list's size.

#include <cstddef>
#include <cstdint>
#include <iterator>

extern "C" {
#include <libavutil/log.h>
}

#include "FuzzCheck.h"
#include "FuzzScratch.h"
#include "sources/ProbeMediaFile.h"

namespace {

constexpr const char *kExtensions[] = {
        "",     ".avi", ".mp4", ".mkv",  ".flv",  ".3gp",  ".mpg", ".vob", ".ts",  ".wmv", ".mov",
        ".mp3", ".wav", ".ogg", ".webm", ".m2ts", ".h264", ".m4v", ".png", ".jpg", ".ivf", ".y4m",
};
constexpr int kThumbnailWidth = 70;
constexpr int kThumbnailHeight = 52;

bool nothingLearned(const MediaInfo &info)
{
    return info.durationSeconds == 0 && info.width == 0 && info.height == 0 && info.bitRate == 0 &&
           info.frameRate == 0 && info.thumbnail.isNull();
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
    const QString name =
            QStringLiteral("source") + QLatin1String(kExtensions[data[0] % std::size(kExtensions)]);
    const QString path = scratch.write(
            name, QByteArrayView(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));

    MediaInfo info;
    info.width = 1; // a stale record must not survive
    const ProbeResult result = ProbeMediaFile(path, kThumbnailWidth, kThumbnailHeight, info);

    FUZZ_CHECK(info.durationSeconds >= 0 && info.width >= 0 && info.height >= 0 &&
               info.bitRate >= 0 && info.frameRate >= 0);
    switch (result) {
    case ProbeResult::CouldNotOpen:
        FUZZ_CHECK(nothingLearned(info) && !info.hasAudio);
        break;
    case ProbeResult::NoVideoStream:
        FUZZ_CHECK(nothingLearned(info));
        break;
    case ProbeResult::OutOfMemory:
        FUZZ_CHECK(info.thumbnail.isNull());
        break;
    case ProbeResult::Ok:
        FUZZ_CHECK(info.thumbnail.isNull() || (info.thumbnail.width() == kThumbnailWidth &&
                                               info.thumbnail.height() == kThumbnailHeight));
        break;
    }
    QFile::remove(path);
    return 0;
}
