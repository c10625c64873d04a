#include "sources/RecordingDate.h"

#include <QFileInfo>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace {

QDateTime fromTags(const AVDictionary *tags)
{
    const AVDictionaryEntry *entry = av_dict_get(tags, "creation_time", nullptr, 0);
    if (!entry || !entry->value)
        return {};
    QDateTime when = QDateTime::fromString(QString::fromUtf8(entry->value), Qt::ISODateWithMs);
    // Muxers write a zero time when nobody set one.
    if (when.isValid() && when.toSecsSinceEpoch() <= 0)
        return {};
    return when;
}

} // namespace

QDateTime recordingDate(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    AVFormatContext *format = nullptr;
    AVDictionary *options = nullptr;
    // Only the file protocol, as the probe opens files: a name is never a URL.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const QByteArray url = QByteArrayLiteral("file:") + path.toUtf8();
    const int opened = avformat_open_input(&format, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return {};
    QDateTime when = fromTags(format->metadata);
    for (unsigned i = 0; !when.isValid() && i < format->nb_streams; ++i)
        when = fromTags(format->streams[i]->metadata);
    avformat_close_input(&format);
    return when;
}
