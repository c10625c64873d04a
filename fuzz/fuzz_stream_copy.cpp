// The in-process stream copy on arbitrary bytes, as a source that already fits its profile:
// the bytes are a file, copied to another in the scratch folder by the command a plan would
// build for it. The first byte picks the source's extension (bits 0-1), the output's
// container (bits 2-3), the streams mapped (bits 4-6: picture, sound, subtitles; none set
// maps the picture) and whether subtitles are dropped (bit 7); the rest is the file. The copy
// must succeed or fail with a reason, and never take a stop it was not given.

#include <cstddef>
#include <cstdint>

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

    // The copy a plan builds for such a source: its streams mapped one by one, its tags kept.
    StreamCopyCommand command;
    command.inputs = {StreamCopyCommand::Input{source, {}, {}, 0}};
    command.output = output;
    command.muxer = QLatin1String(container.muxer);
    command.movflags = QLatin1String(container.movflags);
    const int kinds = (choice >> 4) & 0x07;
    if (kinds == 0 || (kinds & 1))
        command.maps << StreamCopyCommand::Map{'V', 0, 0};
    if (kinds & 2)
        command.maps << StreamCopyCommand::Map{'a', 0, 0};
    if (kinds & 4)
        command.maps << StreamCopyCommand::Map{'s', 0, 0};
    command.subtitlesOff = (choice & 0x80) != 0;

    RunFlags flags;
    StreamCopier copier(flags);
    const int result = copier.copy(command);
    FUZZ_CHECK(result == 0 || result == 1);
    if (result == 0)
        FUZZ_CHECK(!copier.error().isEmpty());
    else
        FUZZ_CHECK(QFileInfo(output).isFile());

    QFile::remove(output);
    QFile::remove(source);
    return 0;
}
