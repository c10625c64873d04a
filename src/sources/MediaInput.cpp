/*
 * Turns away anything but a regular file, then opens the path through libavformat with a callback
 * that polls the caller's cancel flag, set beforehand so that it covers the opening too.
 */
#include "sources/MediaInput.h"

#include <QByteArray>
#include <QFileInfo>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

int interruptRequested(void *opaque)
{
    const auto *cancel = static_cast<const std::atomic<bool> *>(opaque);
    return cancel && cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

} // namespace

namespace MediaInput {

AVFormatContext *open(const QString &path, const std::atomic<bool> *cancel, AVDictionary **options)
{
    if (!QFileInfo(path).isFile())
        return nullptr;

    AVFormatContext *context = avformat_alloc_context();
    if (!context)
        return nullptr;
    context->interrupt_callback.callback = &interruptRequested;
    // The context keeps this pointer, so the flag must outlive the returned input; null means no
    // interruption.
    context->interrupt_callback.opaque = const_cast<std::atomic<bool> *>(cancel);

    AVDictionary *local = nullptr;
    AVDictionary **words = options ? options : &local;
    av_dict_set(words, "protocol_whitelist", "file", 0);
    const QByteArray url = QByteArrayLiteral("file:") + path.toUtf8(); // FFmpeg takes UTF-8
    const int opened = avformat_open_input(&context, url.constData(), nullptr, words);
    // Frees only the fallback dictionary; one passed by the caller stays theirs to free, even on
    // failure.
    av_dict_free(&local);
    if (opened < 0)
        return nullptr; // avformat_open_input freed the context
    return context;
}

} // namespace MediaInput
