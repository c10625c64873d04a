// The in-process stream copy on arbitrary bytes, as a source that already fits its profile:
// the bytes are a file, copied to another in the scratch folder by the command the plan would
// render for it. The first byte picks the source's extension (bits 0-1), the output's
// container (bits 2-3), the streams mapped (bits 4-6: picture, sound, subtitles; none set
// maps the picture) and whether subtitles are dropped (bit 7); the rest is the file. The copy
// must succeed or fail with a reason, and never take a stop it was not given.

#include <cstddef>
#include <cstdint>
#include <optional>

extern "C" {
#include <libavutil/log.h>
}

#include <QFileInfo>

#include "FuzzCheck.h"
#include "FuzzScratch.h"
#include "engine/run/RunFlags.h"
#include "engine/run/StreamCopier.h"
#include "engine/plan/StreamCopyCommand.h"

namespace {

constexpr const char *kSourceExtensions[] = {".mp4", ".mkv", ".ts", ".mov"};

struct Container
{
    const char *extension;
    const char *muxer;
    const char *movflags; ///< empty for none
};
constexpr Container kContainers[] = {
        {".mp4", "mp4", "+faststart"},
        {".mkv", "matroska", ""},
        {".ts", "mpegts", ""},
        {".mov", "mov", ""},
};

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
    const uint8_t choice = data[0];
    const QString source = scratch.write(
            QStringLiteral("source") + QLatin1String(kSourceExtensions[choice & 0x03]),
            QByteArrayView(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
    const Container &container = kContainers[(choice >> 2) & 0x03];
    const QString output = scratch.folder() + QStringLiteral("/copy") + QLatin1String(container.extension);

    // The words the plan renders for a copy, read back as the runner reads them.
    QStringList words{QStringLiteral("vc"), QStringLiteral("-i"), source};
    const int kinds = (choice >> 4) & 0x07;
    if (kinds == 0 || (kinds & 1))
        words << QStringLiteral("-map") << QStringLiteral("0:V:0") << QStringLiteral("-vcodec")
              << QStringLiteral("copy");
    if (kinds & 2)
        words << QStringLiteral("-map") << QStringLiteral("0:a:0") << QStringLiteral("-acodec")
              << QStringLiteral("copy");
    if (kinds & 4)
        words << QStringLiteral("-map") << QStringLiteral("0:s:0") << QStringLiteral("-scodec")
              << QStringLiteral("copy");
    if (choice & 0x80)
        words << QStringLiteral("-sn");
    words << QStringLiteral("-map_metadata") << QStringLiteral("0") << QStringLiteral("-f")
          << QLatin1String(container.muxer);
    if (*container.movflags)
        words << QStringLiteral("-movflags") << QLatin1String(container.movflags);
    words << QStringLiteral("-y") << output;
    const std::optional<StreamCopyCommand> command = StreamCopyCommand::fromArguments(words);
    FUZZ_CHECK(command.has_value());

    RunFlags flags;
    StreamCopier copier(flags);
    const int result = copier.copy(*command);
    FUZZ_CHECK(result == 0 || result == 1);
    if (result == 0)
        FUZZ_CHECK(!copier.error().isEmpty());
    else
        FUZZ_CHECK(QFileInfo(output).isFile());

    QFile::remove(output);
    QFile::remove(source);
    return 0;
}
